#include "reports/preview_dialog.h"

#include "common/clock.h"
#include "reports/report_document.h"
#include "reports/report_runner.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QTranslator>

#include <algorithm>
#include <cmath>

namespace reports {

std::function<QString(const QString&)>& saveFileNameProvider() {
    static std::function<QString(const QString&)> provider;
    return provider;
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter) {
    if (saveFileNameProvider())
        return saveFileNameProvider()(suggested);
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString suggestedExportPath(const QString& title, const QString& extension) {
    static const QRegularExpression unfit(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])"));
    QString name = title.trimmed();
    name.replace(unfit, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("报表");
    name += QLatin1Char(' ') + common::today().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('.') +
            extension;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

QtChineseTexts::QtChineseTexts() {
    // Qt's own dialogs (the preview's tool bar, the print and page set-up dialogs) speak
    // Chinese like the rest of the application, unless the application already made them.
    if (QCoreApplication::translate("QPrintPreviewDialog", "Print") != QLatin1String("Print"))
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        translator_ = std::move(translator);
}

QtChineseTexts::~QtChineseTexts() {
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

PreviewDialog::PreviewDialog(const ReportDocument& document, QPrinter* printer, const QString& printJobTitle,
                             QWidget* parent)
    : QPrintPreviewDialog(printer, parent), document_(document) {
    printer->setDocName(printJobTitle.isEmpty() ? document.title() : printJobTitle);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(document.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setFullPage(true);
    setWindowTitle(QStringLiteral("预览"));
    resize(600, 800);
    setWindowState(windowState() | Qt::WindowMaximized);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &PreviewDialog::paintPages);
    addToolAction(QStringLiteral("导出PDF"), [this] { exportPdf(); });

    // Zooming goes in steps of 20 percentage points rather than the dialog's own factor.
    const QString zoomIn = QCoreApplication::translate("QPrintPreviewDialog", "Zoom in");
    const QString zoomOut = QCoreApplication::translate("QPrintPreviewDialog", "Zoom out");
    for (QAction* action : findChildren<QAction*>()) {
        const bool in = action->text() == zoomIn;
        if (!in && action->text() != zoomOut)
            continue;
        action->setObjectName(in ? QStringLiteral("zoomIn") : QStringLiteral("zoomOut"));
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this, in] { stepZoom(in ? kZoomStep : -kZoomStep); });
    }
}

void PreviewDialog::stepZoom(double step) {
    auto* widget = findChild<QPrintPreviewWidget*>();
    if (!widget)
        return;
    // Round to the step so that 100 % stays reachable after fitting the page.
    const double next = std::round((widget->zoomFactor() + step) / kZoomStep) * kZoomStep;
    widget->setZoomFactor(std::clamp(next, kZoomStep, 10.0));
}

void PreviewDialog::addToolAction(const QString& label, std::function<void()> action) {
    QToolBar* bar = findChild<QToolBar*>();
    QAction* item = new QAction(label, this);
    item->setObjectName(label);
    connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
    if (bar) {
        if (bar->actions().isEmpty() || !bar->actions().constLast()->property("reportExtra").toBool())
            bar->addSeparator();
        item->setProperty("reportExtra", true);
        bar->addAction(item);
    } else {
        addAction(item);
    }
}

bool PreviewDialog::exportPdf() {
    const QString path =
        chooseSaveFile(this, QStringLiteral("导出PDF"), suggestedExportPath(document_.title(), "pdf"),
                       QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return false;
    try {
        document_.writePdf(path);
    } catch (const ReportError& e) {
        QMessageBox::warning(this, QStringLiteral("提示"), e.message());
        return false;
    }
    return true;
}

void PreviewDialog::showEvent(QShowEvent* event) {
    QPrintPreviewDialog::showEvent(event);
    // The dialog fits the page to its window when it opens; the report opens at 100 %.
    if (!zoomSet_) {
        zoomSet_ = true;
        if (auto* widget = findChild<QPrintPreviewWidget*>())
            widget->setZoomFactor(1.0);
    }
}

void PreviewDialog::paintPages(QPrinter* printer) {
    try {
        // The preview draws each page once; a real print honours the page range and
        // copies chosen in the print dialog.
        if (printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture) {
            QPainter painter(printer);
            document_.paint(painter, *printer, 1, document_.pageCount());
        } else {
            document_.print(*printer);
        }
    } catch (const ReportError& e) {
        QMessageBox::warning(this, QStringLiteral("提示"), e.message());
    }
}

} // namespace reports
