// The part of a report run that needs the printer and the preview (the rest of the run, up
// to the filled template, is in report_runner.cpp).

#include "reports/preview_dialog.h"
#include "reports/report_document.h"
#include "reports/report_runner.h"
#include "reports/runner_state.h"

#include <QDir>
#include <QMessageBox>
#include <QPrinter>
#include <QSaveFile>
#include <QTimer>

namespace reports {

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    // Private also where it replaces a file others could read (see ReportDocument::writePdf).
    if (written)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    written = written && file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        throw ReportError(
            QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace

void presentReport(const ReportRunner& runner, const QString& html, const QString& baseName) {
    const ReportDocument document(html, QDir::currentPath(), baseName);

    RunnerState& state = runnerState();
    if (state.recording) {
        ReportRunner::RecordedRun run;
        run.project = runner.project_;
        run.printJobTitle = runner.printJobTitle_;
        run.parameters = runner.parameters_;
        run.connections = runner.connections_.keys();
        run.text = document.plainText();
        run.title = document.title();
        run.fileName = document.fileName();
        run.header = document.header();
        run.pageCount = document.pageCount();
        run.missingPictures = document.missingPictures();
        run.html = html;
        for (const auto& action : runner.previewActions_)
            run.previewActions.append(action.first);
        for (const ReportRunner::CsvExport& e : runner.csvExports_) {
            run.previewActions.append(e.label);
            run.exports.insert(e.label, csvBytes(runner.connections_.value(e.connection), e.headers));
        }
        if (!state.pdfFolder.isEmpty()) {
            QDir().mkpath(state.pdfFolder);
            run.pdfPath = QDir(state.pdfFolder).filePath(baseName + QStringLiteral(".pdf"));
            document.writePdf(run.pdfPath);
        }
        state.runs.append(run);
        return;
    }

    const QtChineseTexts chinese;
    QPrinter printer(QPrinter::HighResolution);
    PreviewDialog preview(document, &printer, runner.printJobTitle_, runner.parent_);
    for (const auto& action : runner.previewActions_) {
        auto call = action.second;
        preview.addToolAction(action.first, [call, &preview] { call(&preview); });
    }
    for (const ReportRunner::CsvExport& e : runner.csvExports_) {
        const QByteArray bytes = csvBytes(runner.connections_.value(e.connection), e.headers);
        const QString name = document.fileName();
        preview.addToolAction(e.label, [bytes, name, label = e.label, &preview] {
            const QString path =
                chooseSaveFile(&preview, label, suggestedExportPath(name, QStringLiteral("csv")),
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
    if (state.previewHook) {
        auto hook = state.previewHook;
        QTimer::singleShot(0, &preview, [hook, &preview] { hook(&preview); });
    }
    preview.exec();
}

} // namespace reports
