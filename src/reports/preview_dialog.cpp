#include "reports/preview_dialog.h"

#include "common/clock.h"
#include "common/paths.h"
#include "reports/report_document.h"
#include "reports/report_runner.h"
#include "reports/runner_state.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include <algorithm>
#include <cmath>

namespace reports {

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter) {
    // The file dialog's own overwrite question is off: the application asks in its own
    // words, the same whether the name was typed or picked.
    const QString path = saveFileNameProvider()
                             ? saveFileNameProvider()(suggested)
                             : QFileDialog::getSaveFileName(parent, caption, suggested, filter, nullptr,
                                                            QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return path;
    // Replacing the store, a client's store or a kept copy with a report would lose her
    // record: such a file is never a place to save to.
    if (common::isOwnDataFile(path, common::dataDir())) {
        auto* box = new QMessageBox(
            QMessageBox::Warning, QStringLiteral("提示"),
            QStringLiteral("“%1”是本程序自己的数据文件或备份，报表不能保存到那里。请另选一个文件夹或文件名。")
                .arg(QDir::toNativeSeparators(path)),
            QMessageBox::Ok, parent);
        box->setObjectName(QStringLiteral("exportRefused"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return {};
    }
    if (!QFileInfo::exists(path))
        return path;
    return askToReplace(parent, path) ? path : QString();
}

QString exportFileName(const QString& name, const QString& extension) {
    // Control characters (C0, DEL and C1), path separators and what Windows refuses.
    static const QRegularExpression unfit(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f\x7f-\x9f])"));
    QString base = name;
    base.remove(unfit);
    base = base.simplified();
    // Dots and blanks together: ". .x" must not come out as the hidden ".x".
    while (!base.isEmpty() && (base.front() == QLatin1Char('.') || base.front().isSpace()))
        base.remove(0, 1);
    if (base.isEmpty())
        base = QStringLiteral("报表");
    return base + QLatin1Char('-') + common::today().toString(QStringLiteral("yyyy-MM-dd")) +
           QLatin1Char('.') + extension;
}

QString suggestedExportPath(const QString& name, const QString& extension) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(exportFileName(name, extension));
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
    // The whole of the screen it opens on: maximised where a window manager does that, and
    // the screen's free area where none does, so the tool bar never runs off the edge.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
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
    setZoom(std::clamp(next, kZoomStep, 10.0));
}

void PreviewDialog::setZoom(double factor) {
    auto* widget = findChild<QPrintPreviewWidget*>();
    if (!widget)
        return;
    // A zoom of our own ends fitting the page to the window: otherwise the next resize
    // would fit it again, and the fit buttons would stay pressed.
    widget->setZoomMode(QPrintPreviewWidget::CustomZoom);
    const QString fitWidth = QCoreApplication::translate("QPrintPreviewDialog", "Fit width");
    const QString fitPage = QCoreApplication::translate("QPrintPreviewDialog", "Fit page");
    for (QAction* action : findChildren<QAction*>()) {
        if (action->isCheckable() && (action->text() == fitWidth || action->text() == fitPage)) {
            QActionGroup* group = action->actionGroup();
            const bool exclusive = group && group->isExclusive();
            if (group)
                group->setExclusive(false);
            action->setChecked(false);
            if (group)
                group->setExclusive(exclusive);
        }
    }
    widget->setZoomFactor(factor);
    // Setting the factor alone does not tell the dialog; this signal makes its zoom box
    // and page number read what is shown.
    emit widget->previewChanged();
}

void PreviewDialog::showTopOfFirstPage() {
    auto* widget = findChild<QPrintPreviewWidget*>();
    if (!widget)
        return;
    widget->setCurrentPage(1);
    if (auto* view = widget->findChild<QGraphicsView*>()) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        QScrollBar* across = view->horizontalScrollBar();
        across->setValue((across->minimum() + across->maximum()) / 2);
    }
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
    const QString path = chooseSaveFile(this, QStringLiteral("导出PDF"),
                                        suggestedExportPath(document_.fileName(), QStringLiteral("pdf")),
                                        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return false;
    try {
        document_.writePdf(path);
    } catch (const ReportError& e) {
        QMessageBox::warning(this, QStringLiteral("提示"), e.message());
        return false;
    }
    announceExport(this, path);
    return true;
}

void announceExport(QWidget* parent, const QString& path) {
    // Shown without waiting for an answer: the user reads where the file went and goes on
    // in the preview.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("exportDone"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->open();
}

void PreviewDialog::showEvent(QShowEvent* event) {
    QPrintPreviewDialog::showEvent(event);
    // The dialog fits the page to its window when it opens; the report opens at 100 %,
    // showing the top of the first page. Once more after the window has its final size
    // (a window manager maximises it later), as a resize may move the view.
    if (!zoomSet_) {
        zoomSet_ = true;
        setZoom(1.0);
        showTopOfFirstPage();
        QTimer::singleShot(0, this, [this] { showTopOfFirstPage(); });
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
