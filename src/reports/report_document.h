#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QTextDocument;

namespace reports {

// A filled report laid out as A4 pages: the body from the template, a running header
// (the template's <meta name="header">, else its <title>) and a footer (its
// <meta name="footer"> on the left, "第 n 页 / 共 m 页" on the right). It paints the same
// pages on the preview, a printer and a PDF file.
class ReportDocument {
public:
    // Layout units are pixels at 96 per inch, as the templates give widths.
    static constexpr double kDpi = 96.0;
    static constexpr double kPageWidth = 210.0 / 25.4 * kDpi;  // A4
    static constexpr double kPageHeight = 297.0 / 25.4 * kDpi; // A4
    static constexpr double kMarginX = 17.0 / 25.4 * kDpi;
    static constexpr double kMarginY = 12.0 / 25.4 * kDpi;
    static constexpr double kBandHeight = 26.0; // header and footer bands

    // `html` is a filled template; its pictures are read from `pictureFolder`. A picture
    // that cannot be read becomes a blank frame of its size. `fallbackTitle` names the
    // report when the template has no <title>.
    ReportDocument(const QString& html, const QString& pictureFolder, const QString& fallbackTitle);
    ~ReportDocument();
    ReportDocument(const ReportDocument&) = delete;
    ReportDocument& operator=(const ReportDocument&) = delete;

    QString title() const { return title_; }
    // What an export of the report is named after: the parts of the template's
    // <meta name="file"> joined by "-" ("李娜-膳食营养分析"), blank parts left out; the
    // title when it has none or all its parts are blank.
    QString fileName() const { return fileName_; }
    // The running header as every page prints it.
    QString header() const { return header_; }
    // <meta name="page" content="landscape"> turns the A4 sheet on its side.
    bool isLandscape() const { return landscape_; }
    QSizeF pageSize() const;
    QString plainText() const;
    int pageCount() const;
    // The pictures that were missing or unreadable, as named in the template.
    const QStringList& missingPictures() const { return missing_; }

    // Paints pages first..last (1-based, inclusive) on an open painter of `device`, one
    // device page each, scaled to fit the device's paper.
    void paint(QPainter& painter, QPagedPaintDevice& device, int first, int last) const;
    // Prints on a printer set up by the print dialog: its page range and copies.
    void print(QPrinter& printer) const;
    // Writes every page to a PDF file; throws ReportError when it cannot be written.
    void writePdf(const QString& path) const;

private:
    void paintPage(QPainter& painter, int page, int pages) const;
    // Every character the pages show, for mending the text layer of a PDF of them.
    QString printedCharacters() const;
    // Mends the text layer of a PDF the print dialog wrote to a file, in place.
    void mendPdfFile(const QString& path) const;
    QSizeF bodySize() const;
    // Moves parts to the next page where the layout's own breaks would leave a reader
    // looking for what belongs together (keepTogetherBreak); repeated until none is left.
    void placePageBreaks();

    std::unique_ptr<QTextDocument> doc_;
    QString title_;
    QString header_;
    QString footer_;
    QString fileName_;
    QStringList missing_;
    bool landscape_ = false;
};

// One part of a report's page flow as the page-break rules see it: where it lies (in
// layout units from the top of the first page), whether it is a heading (its level) or
// holds a picture, and for a table its body rows: how many, and the page of the first,
// the one before the last and the last.
struct KeepItem {
    double top = 0;
    double bottom = 0;
    int heading = 0;
    bool picture = false;
    bool empty = false; // an empty paragraph, which takes no room
    int rows = 0;
    int firstRowPage = 0;
    int beforeLastRowPage = 0;
    int lastRowPage = 0;
};

// The page (0-based) a part starting at `y` begins on, and one ending at `y` ends on.
int pageOfTop(double y, double pageHeight);
int pageOfBottom(double y, double pageHeight);

// Where the pages as laid out break what a reader expects together, the part that should
// begin a new page instead (the first such place), or none. In this order: a heading
// left at the foot of a page apart from what follows it; a section (a heading and the
// parts up to the next heading of its level) that holds a picture and fits on a page
// but runs over two; a table whose last row stands alone at the top of a page, when the
// table fits on a page; a last page holding less than `shortPage` of height, when the
// parts before it can join it on that page. A part already first on its page is never
// chosen.
std::optional<int> keepTogetherBreak(const QList<KeepItem>& items, double pageHeight, double shortPage);

// The pages to print, in order: `from`..`to` of `pages` (0 for either: from the first, to
// the last), `copies` times, each copy whole (collated) or each page `copies` times.
QList<int> printSequence(int pages, int from, int to, int copies, bool collate);

// A running header or footer as printed: its parts separated by "·", with blank parts
// and their separators left out ("体质测试报告 · " prints "体质测试报告").
QString runningText(const QString& text);

// The report face (reportFontFamily) set up as every report text uses it.
QFont reportFont();

// The face that Chinese is set in: "Noto Sans CJK SC", or another Simplified Chinese
// face when it is missing.
QString reportFontFamily();

} // namespace reports
