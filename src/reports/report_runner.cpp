#include "reports/report_runner.h"

#include "common/clock.h"
#include "common/paths.h"
#include "reports/runner_state.h"
#include "reports/template.h"
#include "store/field.h"
#include "store/query.h"
#include "store/row_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace reports {

namespace {
// A text a spreadsheet would read as a formula (=, +, - or @ first) gets a leading
// apostrophe, so an entry named "=HYPERLINK(…)" opens as the text it is. Numbers the store
// holds as numbers are never formulas and stay numbers.
QByteArray csvField(const QVariant& value) {
    QString out = store::Field(value).asString();
    const bool number = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
                        value.typeId() == QMetaType::Double || value.typeId() == QMetaType::UInt ||
                        value.typeId() == QMetaType::ULongLong;
    if (!number && !out.isEmpty() && QStringView(u"=+-@").contains(out.front()))
        out.prepend(QLatin1Char('\''));
    if (out.contains(QLatin1Char(',')) || out.contains(QLatin1Char('"')) || out.contains(QLatin1Char('\n')) ||
        out.contains(QLatin1Char('\r'))) {
        out.replace(QLatin1Char('"'), QLatin1String("\"\""));
        out = QLatin1Char('"') + out + QLatin1Char('"');
    }
    return out.toUtf8();
}
} // namespace

RunnerState& runnerState() {
    static RunnerState state;
    return state;
}

std::function<QString(const QString&)>& saveFileNameProvider() {
    static std::function<QString(const QString&)> provider;
    return provider;
}

namespace {
std::function<bool(QWidget*, const QString&)>& replaceQuestion() {
    static std::function<bool(QWidget*, const QString&)> question;
    return question;
}
} // namespace

void ReportRunner::setReplaceQuestion(std::function<bool(QWidget*, const QString&)> question) {
    replaceQuestion() = std::move(question);
}

QString ReportRunner::replaceQuestionText(const QString& path) {
    return QStringLiteral("文件 %1 已经存在。\n要用这次导出的内容替换它吗？")
        .arg(QDir::toNativeSeparators(path));
}

bool askToReplace(QWidget* parent, const QString& path) {
    if (replaceQuestion())
        return replaceQuestion()(parent, path);
    return QMessageBox::question(parent, QStringLiteral("提示"), ReportRunner::replaceQuestionText(path),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

ReportError::ReportError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QByteArray csvBytes(const ConnectionRows& rows, const QStringList& headers) {
    QByteArray out("\xEF\xBB\xBF");
    auto line = [&out](const QVector<QVariant>& cells) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += ',';
            out += csvField(cells[i]);
        }
        out += "\r\n";
    };
    QVector<QVariant> head;
    for (const QString& h : headers.isEmpty() ? rows.columns : headers)
        head.append(h);
    line(head);
    for (const QVector<QVariant>& row : rows.rows)
        line(row);
    return out;
}

ReportRunner::ReportRunner(QWidget* parent) : parent_(parent) {}

void ReportRunner::setProjectFile(const QString& fileName) {
    project_ = fileName;
}
void ReportRunner::setPrintJobTitle(const QString& title) {
    printJobTitle_ = title;
}
void ReportRunner::setParameter(const QString& name, const QString& value) {
    parameters_.insert(name, value);
}

void ReportRunner::addConnection(const QString& name, const store::Query& query) {
    ConnectionRows c;
    c.columns = query.rows().columns();
    for (int r = 0; r < query.recordCount(); ++r)
        c.rows.append(query.rows().row(r));
    connections_.insert(name, c);
}

void ReportRunner::addConnection(const QString& name, const ConnectionRows& rows) {
    connections_.insert(name, rows);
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

void ReportRunner::addPreviewAction(const QString& label, std::function<void(QWidget*)> action) {
    previewActions_.append({label, std::move(action)});
}

void ReportRunner::addCsvExport(const QString& label, const QString& connection, const QStringList& headers) {
    csvExports_.append({label, connection, headers});
}

void ReportRunner::execute() {
    const QFileInfo file(common::resourceFile(project_));
    if (!file.isFile())
        throw ReportError(QStringLiteral("找不到报表文件 %1（应在文件夹 %2 中）")
                              .arg(project_, QDir::toNativeSeparators(file.absolutePath())));
    QFile source(file.filePath());
    if (!source.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("无法读取报表文件 %1：%2").arg(project_, source.errorString()));
    const QString templateText = QString::fromUtf8(source.readAll());

    TemplateData data;
    data.connections = connections_;
    data.parameters = parameters_;
    // The date a report is printed on, from the one clock of the application.
    if (!data.parameters.contains(QStringLiteral("today")))
        data.parameters.insert(QStringLiteral("today"),
                               common::today().toString(QStringLiteral("yyyy-MM-dd")));
    for (const CsvExport& e : csvExports_)
        if (!connections_.contains(e.connection))
            throw ReportError(QStringLiteral("报表 %1 的导出没有数据连接 %2").arg(project_, e.connection));

    const QString html = fillTemplate(templateText, data, project_);
    presentReport(*this, html, file.completeBaseName());
}

void ReportRunner::setRecording(bool on, const QString& pdfFolder) {
    runnerState().recording = on;
    runnerState().pdfFolder = pdfFolder;
}
bool ReportRunner::isRecording() {
    return runnerState().recording;
}
const QList<ReportRunner::RecordedRun>& ReportRunner::recorded() {
    return runnerState().runs;
}
void ReportRunner::clearRecord() {
    runnerState().runs.clear();
}

void ReportRunner::setPreviewHook(std::function<void(QDialog*)> hook) {
    runnerState().previewHook = std::move(hook);
}

void ReportRunner::setSaveFileNameProvider(std::function<QString(const QString&)> provider) {
    saveFileNameProvider() = std::move(provider);
}

} // namespace reports
