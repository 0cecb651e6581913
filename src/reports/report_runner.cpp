#include "reports/report_runner.h"

#include "common/clock.h"
#include "common/paths.h"
#include "reports/preview_dialog.h"
#include "reports/report_document.h"
#include "reports/template.h"
#include "store/field.h"
#include "store/query.h"
#include "store/row_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QSaveFile>
#include <QTimer>

namespace reports {

namespace {
struct Recorder {
    bool on = false;
    QString pdfFolder;
    QList<ReportRunner::RecordedRun> runs;
    std::function<void(QDialog*)> previewHook;
};
Recorder& recorder() {
    static Recorder r;
    return r;
}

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

void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError(
            QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}
} // namespace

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
    const ReportDocument document(html, QDir::currentPath(), file.completeBaseName());

    if (recorder().on) {
        RecordedRun run;
        run.project = project_;
        run.printJobTitle = printJobTitle_;
        run.parameters = parameters_;
        run.connections = connections_.keys();
        run.text = document.plainText();
        run.title = document.title();
        run.pageCount = document.pageCount();
        run.missingPictures = document.missingPictures();
        run.html = html;
        for (const auto& action : previewActions_)
            run.previewActions.append(action.first);
        for (const CsvExport& e : csvExports_) {
            run.previewActions.append(e.label);
            run.exports.insert(e.label, csvBytes(connections_.value(e.connection), e.headers));
        }
        if (!recorder().pdfFolder.isEmpty()) {
            QDir().mkpath(recorder().pdfFolder);
            run.pdfPath =
                QDir(recorder().pdfFolder).filePath(file.completeBaseName() + QStringLiteral(".pdf"));
            document.writePdf(run.pdfPath);
        }
        recorder().runs.append(run);
        return;
    }

    const QtChineseTexts chinese;
    QPrinter printer(QPrinter::HighResolution);
    PreviewDialog preview(document, &printer, printJobTitle_, parent_);
    for (const auto& action : previewActions_) {
        auto call = action.second;
        preview.addToolAction(action.first, [call, &preview] { call(&preview); });
    }
    for (const CsvExport& e : csvExports_) {
        const QByteArray bytes = csvBytes(connections_.value(e.connection), e.headers);
        const QString title = document.title();
        preview.addToolAction(e.label, [bytes, title, label = e.label, &preview] {
            const QString path =
                chooseSaveFile(&preview, label, suggestedExportPath(title, QStringLiteral("csv")),
                               QStringLiteral("CSV 文件 (*.csv)"));
            if (path.isEmpty())
                return;
            try {
                writeFile(path, bytes);
            } catch (const ReportError& error) {
                QMessageBox::warning(&preview, QStringLiteral("提示"), error.message());
                return;
            }
            announceExport(&preview, path);
        });
    }
    if (recorder().previewHook) {
        auto hook = recorder().previewHook;
        QTimer::singleShot(0, &preview, [hook, &preview] { hook(&preview); });
    }
    preview.exec();
}

void ReportRunner::setRecording(bool on, const QString& pdfFolder) {
    recorder().on = on;
    recorder().pdfFolder = pdfFolder;
}
bool ReportRunner::isRecording() {
    return recorder().on;
}
const QList<ReportRunner::RecordedRun>& ReportRunner::recorded() {
    return recorder().runs;
}
void ReportRunner::clearRecord() {
    recorder().runs.clear();
}

void ReportRunner::setPreviewHook(std::function<void(QDialog*)> hook) {
    recorder().previewHook = std::move(hook);
}

void ReportRunner::setSaveFileNameProvider(std::function<QString(const QString&)> provider) {
    saveFileNameProvider() = std::move(provider);
}

} // namespace reports
