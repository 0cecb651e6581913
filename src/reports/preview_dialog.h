#pragma once

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <functional>
#include <memory>

class QTranslator;

namespace reports {

class ReportDocument;

// While it lives, Qt's own dialogs are in Simplified Chinese (when the application has
// not installed a translation of them itself).
class QtChineseTexts {
public:
    QtChineseTexts();
    ~QtChineseTexts();
    QtChineseTexts(const QtChineseTexts&) = delete;
    QtChineseTexts& operator=(const QtChineseTexts&) = delete;

private:
    std::unique_ptr<QTranslator> translator_;
};

// The modal print preview of one report: filling its screen, at 100 % from the top of the
// first page, titled "预览". Its tool
// bar prints with the usual print dialog (printer, copies, collation, duplex, print to
// file) and has "导出PDF" plus any extra actions of the run.
class PreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // `printer` outlives the dialog; it gets the job title and A4 paper here.
    PreviewDialog(const ReportDocument& document, QPrinter* printer, const QString& printJobTitle,
                  QWidget* parent = nullptr);

    static constexpr double kZoomStep = 0.2;

    void addToolAction(const QString& label, std::function<void()> action);
    // Writes the report as a PDF to a file the user picks; false when cancelled or failed
    // (a failure is shown in a message box).
    bool exportPdf();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintPages(QPrinter* printer);
    void stepZoom(double step);
    // Shows the pages at `factor` (1 is 100 %), the dialog's zoom box and buttons agreeing.
    void setZoom(double factor);
    void showTopOfFirstPage();

    const ReportDocument& document_;
    bool zoomSet_ = false;
};

// Tells the user where an export was written ("已导出到 …") in a box that does not block.
void announceExport(QWidget* parent, const QString& path);

// The file a user saves an export to: the save dialog with `suggested` (or the test
// provider); empty when cancelled. A file that exists is replaced only when the user
// says so to the replace question (ReportRunner::setReplaceQuestion); otherwise the
// export is cancelled.
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter);
// The name of an export of a report: "<name>-<date>.<ext>" ("李娜-膳食营养分析-2027-01-01.pdf"),
// where `name` (ReportDocument::fileName) loses what a file name cannot hold: path
// separators, control characters and the characters other systems refuse are dropped,
// and so are leading dots, so it never names another folder or a hidden file.
QString exportFileName(const QString& name, const QString& extension);
// That name in the user's documents folder (the home folder when there is none).
QString suggestedExportPath(const QString& name, const QString& extension);

} // namespace reports
