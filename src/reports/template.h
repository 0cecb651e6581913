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

// `value` with `decimals` decimals (0 to 6), rounded half away from zero as the decimal it
// stands for (read at 15 significant digits), so a stored 1.15 prints 1.2 as 1.25 prints
// 1.3; a figure that rounds to zero prints without a minus sign.
QString roundedFigure(double value, int decimals);

// `value` with `decimals` decimals (roundedFigure), or more where that would print it the same as one of
// `bounds` that it is not equal to: 0.285714 next to the bound 0.29 prints "0.286", so a
// figure never seems to contradict the class it was given against that bound.
QString numberApart(double value, int decimals, const QList<double>& bounds);

// The picture files a filled template shows (<img src="…">), in order of first use.
QStringList pictureSources(const QString& html);

// The text of <meta name="…" content="…"> in a filled template, HTML entities resolved;
// empty when there is none. The runner reads "header" and "footer" from it.
QString metaContent(const QString& html, const QString& name);

} // namespace reports
