#pragma once

#include "reports/report_runner.h"

#include <QMap>
#include <QString>

namespace reports {

// What a report template is filled from: the named data connections and the text
// parameters of one run.
struct TemplateData {
    QMap<QString, ConnectionRows> connections;
    QMap<QString, QString> parameters;
};

// Fills a report template (an HTML subset with {{…}} tags, described in the README) and
// returns the HTML to lay out. Every value is HTML-escaped. A malformed template, an
// unknown connection or an unknown field throws ReportError; `source` (the project file
// name) goes into its message so the user knows which file to mend.
QString fillTemplate(const QString& templateText, const TemplateData& data, const QString& source = {});

// The picture files a filled template shows (<img src="…">), in order of first use.
QStringList pictureSources(const QString& html);

// The text of <meta name="…" content="…"> in a filled template, HTML entities resolved;
// empty when there is none. The runner reads "header" and "footer" from it.
QString metaContent(const QString& html, const QString& name);

} // namespace reports
