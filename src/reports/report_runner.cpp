// Interim runner: records runs and checks the project file; the renderer and preview
// replace the body of execute().
#include "reports/report_runner.h"

#include "store/query.h"
#include "store/row_set.h"

#include <QFileInfo>

namespace reports {

namespace {
struct Recorder {
    bool on = false;
    QString pdfFolder;
    QList<ReportRunner::RecordedRun> runs;
};
Recorder& recorder() {
    static Recorder r;
    return r;
}
} // namespace

ReportError::ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

ReportRunner::ReportRunner(QWidget* parent) : parent_(parent) {}

void ReportRunner::setProjectFile(const QString& fileName) { project_ = fileName; }
void ReportRunner::setPrintJobTitle(const QString& title) { printJobTitle_ = title; }
void ReportRunner::setParameter(const QString& name, const QString& value) { parameters_.insert(name, value); }

void ReportRunner::addConnection(const QString& name, const store::Query& query) {
    ConnectionRows c;
    c.columns = query.rows().columns();
    for (int r = 0; r < query.recordCount(); ++r)
        c.rows.append(query.rows().row(r));
    connections_.insert(name, c);
}

void ReportRunner::addConnection(const QString& name, const store::RowSet& rows) {
    ConnectionRows c;
    c.columns = rows.fieldNames();
    for (int r = 0; r < rows.recordCount(); ++r) {
        QVector<QVariant> row;
        for (const QString& f : c.columns)
            row.append(rows.fieldAt(r, f).variant());
        c.rows.append(row);
    }
    connections_.insert(name, c);
}

void ReportRunner::execute() {
    if (!QFileInfo(project_).isFile())
        throw ReportError(QStringLiteral("找不到报表文件 %1").arg(project_));
    if (!recorder().on)
        throw ReportError(QStringLiteral("报表预览尚未提供"));
    RecordedRun run;
    run.project = project_;
    run.printJobTitle = printJobTitle_;
    run.parameters = parameters_;
    run.connections = connections_.keys();
    recorder().runs.append(run);
}

void ReportRunner::setRecording(bool on, const QString& pdfFolder) {
    recorder().on = on;
    recorder().pdfFolder = pdfFolder;
}
bool ReportRunner::isRecording() { return recorder().on; }
const QList<ReportRunner::RecordedRun>& ReportRunner::recorded() { return recorder().runs; }
void ReportRunner::clearRecord() { recorder().runs.clear(); }

} // namespace reports
