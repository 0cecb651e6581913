#include "reports/report_document.h"

#include "common/private_files.h"
#include "reports/charts.h"
#include "reports/picture_handler.h"
#include "reports/report_runner.h"
#include "reports/template.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <QFontMetricsF>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

const QColor kRose(0xD9, 0x60, 0x7F);
const QColor kMuted(0x80, 0x80, 0x80);
const QColor kRule(0xDD, 0xDD, 0xDD);

// The size the template gives a picture (<img src="x" width="…" height="…">), used for the
// blank frame of a missing one.
QSize declaredSize(const QString& html, const QString& src) {
    static const QRegularExpression tag(QStringLiteral("<img\\b[^>]*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression width(QStringLiteral(R"(\bwidth\s*=\s*["']?(\d+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression height(QStringLiteral(R"(\bheight\s*=\s*["']?(\d+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QString t = it.next().captured(0);
        if (!t.contains(src))
            continue;
        const auto w = width.match(t);
        const auto h = height.match(t);
        if (w.hasMatch() && h.hasMatch())
            return {w.captured(1).toInt(), h.captured(1).toInt()};
    }
    return {240, 160};
}

QImage blankFrame(QSize size) {
    QImage frame(size.expandedTo(QSize(8, 8)), QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter p(&frame);
    p.setPen(QPen(QColor(0xBB, 0xBB, 0xBB), 1, Qt::DashLine));
    p.drawRect(frame.rect().adjusted(0, 0, -1, -1));
    return frame;
}

} // namespace

PictureHandler::PictureHandler(QTextDocument* document, QHash<QString, Drawing> drawings)
    : QObject(document), drawings_(std::move(drawings)) {}

QSizeF PictureHandler::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
    const QTextImageFormat picture = format.toImageFormat();
    const QImage image = doc->resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
    QSizeF size = image.isNull() ? QSizeF(16, 16) : QSizeF(image.size());
    // The template's width and height win; one of them alone keeps the proportions.
    const bool w = picture.hasProperty(QTextFormat::ImageWidth);
    const bool h = picture.hasProperty(QTextFormat::ImageHeight);
    if (w && h)
        return {picture.width(), picture.height()};
    if (w && size.width() > 0)
        return {picture.width(), size.height() * picture.width() / size.width()};
    if (h && size.height() > 0)
        return {size.width() * picture.height() / size.height(), picture.height()};
    return size;
}

void PictureHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                                const QTextFormat& format) {
    const QString name = format.toImageFormat().name();
    const auto drawing = drawings_.constFind(name);
    if (drawing != drawings_.constEnd()) {
        (*drawing)(*painter, rect);
        return;
    }
    const QImage image = doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, image);
    painter->restore();
}

QString runningText(const QString& text) {
    // A header is built like "体质测试报告 · <name>"; a part left empty (no name yet) must
    // not leave its separator dangling.
    static const QRegularExpression separator(QStringLiteral("\\s*·\\s*"));
    QStringList parts = text.split(separator);
    for (QString& part : parts)
        part = part.trimmed();
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

QFont reportFont() {
    QFont font(reportFontFamily());
    // Shaping gives figures after Latin letters ("cm 162") alternate glyphs that no
    // character maps to, and a PDF's text map then loses them; Chinese and figures need
    // no shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString reportFontFamily() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString& wanted :
             {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
              QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei")})
            if (families.contains(wanted))
                return wanted;
        for (const QString& f : families)
            if (QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese))
                return f;
        return QStringLiteral("Noto Sans CJK SC");
    }();
    return family;
}

ReportDocument::ReportDocument(const QString& html, const QString& pictureFolder,
                               const QString& fallbackTitle)
    : doc_(std::make_unique<QTextDocument>()) {
    QFont font = reportFont();
    font.setPointSizeF(10);
    doc_->setDefaultFont(font);
    // Design metrics keep the line breaks the same on the screen, a printer and a PDF.
    doc_->setUseDesignMetrics(true);
    doc_->setDocumentMargin(0);

    // Pictures are read here, not by the layout, so a missing one is a blank frame of its
    // size instead of a broken-image mark, and the rest of the report still prints.
    const QDir folder(pictureFolder);
    QHash<QString, std::function<void(QPainter&, const QRectF&)>> drawings;
    for (const QString& src : pictureSources(html)) {
        if (auto drawing = chartDrawing(folder.filePath(src)))
            drawings.insert(src, std::move(drawing));
        QImage image(folder.filePath(src));
        if (image.isNull()) {
            missing_.append(src);
            image = blankFrame(declaredSize(html, src));
        }
        doc_->addResource(QTextDocument::ImageResource, QUrl(src), image);
    }
    auto* pictures = new PictureHandler(doc_.get(), std::move(drawings));
    doc_->documentLayout()->registerHandler(QTextFormat::ImageObject, pictures);
    doc_->setHtml(html);
    landscape_ = metaContent(html, QStringLiteral("page"))
                     .trimmed()
                     .compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
    doc_->setPageSize(bodySize());
    placePageBreaks();

    title_ = doc_->metaInformation(QTextDocument::DocumentTitle).trimmed();
    if (title_.isEmpty())
        title_ = fallbackTitle;
    header_ = runningText(metaContent(html, QStringLiteral("header")));
    if (header_.isEmpty())
        header_ = title_;
    footer_ = runningText(metaContent(html, QStringLiteral("footer")));
    fileName_ = runningText(metaContent(html, QStringLiteral("file")))
                    .replace(QStringLiteral(" · "), QStringLiteral("-"));
    if (fileName_.isEmpty())
        fileName_ = title_;
}

ReportDocument::~ReportDocument() = default;

QSizeF ReportDocument::pageSize() const {
    return landscape_ ? QSizeF(kPageHeight, kPageWidth) : QSizeF(kPageWidth, kPageHeight);
}

QSizeF ReportDocument::bodySize() const {
    const QSizeF page = pageSize();
    return {page.width() - 2 * kMarginX, page.height() - 2 * kMarginY - 2 * kBandHeight};
}

namespace {

void appendFrameText(QTextFrame* frame, QString& out);

// A cell's text on one line: its paragraphs and line breaks become blanks.
QString cellText(const QTextTableCell& cell) {
    QString text;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            appendFrameText(child, text);
        else
            text += it.currentBlock().text() + QLatin1Char('\n');
    }
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// Paragraphs one a line; a table one row a line with its cells separated by tabs.
void appendFrameText(QTextFrame* frame, QString& out) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        QTextFrame* child = it.currentFrame();
        if (!child) {
            QString line = it.currentBlock().text();
            line.replace(QChar::LineSeparator, QLatin1Char('\n'));
            out += line + QLatin1Char('\n');
            continue;
        }
        auto* table = qobject_cast<QTextTable*>(child);
        if (!table) {
            appendFrameText(child, out);
            continue;
        }
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() == r && cell.column() == c) // a spanned cell counts once
                    cells << cellText(cell);
            }
            out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    }
}

} // namespace

namespace {

// One part of the page flow (a paragraph or a table of the document's top level), with
// where the layout put it.
struct FlowItem {
    QTextBlock block;            // a paragraph, or
    QTextTable* table = nullptr; // a table (other frames are treated as one part too)
    QTextFrame* frame = nullptr;
    double top = 0;
    double bottom = 0;
    int heading = 0; // 1 for <h1>, 2 for <h2>, …; 0 for anything else
    bool picture = false;
    bool empty = false; // an empty paragraph the layout gives no room
};

bool holdsPicture(QTextDocument* doc, int first, int last) {
    for (QTextBlock b = doc->findBlock(first); b.isValid() && b.position() <= last; b = b.next())
        if (b.text().contains(QChar::ObjectReplacementCharacter))
            return true;
    return false;
}

QList<FlowItem> flowItems(QTextDocument* doc) {
    QList<FlowItem> items;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        FlowItem item;
        if (QTextFrame* frame = it.currentFrame()) {
            item.frame = frame;
            item.table = qobject_cast<QTextTable*>(frame);
            const QRectF r = layout->frameBoundingRect(frame);
            item.top = r.top();
            item.bottom = r.bottom();
            item.picture = holdsPicture(doc, frame->firstPosition(), frame->lastPosition());
        } else {
            item.block = it.currentBlock();
            const QRectF r = layout->blockBoundingRect(item.block);
            item.top = r.top();
            item.bottom = r.bottom();
            item.heading = item.block.blockFormat().headingLevel();
            item.picture = item.block.text().contains(QChar::ObjectReplacementCharacter);
            item.empty = item.block.text().trimmed().isEmpty() && !item.picture;
        }
        items.append(item);
    }
    return items;
}

} // namespace

int pageOfTop(double y, double pageHeight) {
    return static_cast<int>(std::floor((y + 0.5) / pageHeight));
}

int pageOfBottom(double y, double pageHeight) {
    return static_cast<int>(std::floor((y - 0.5) / pageHeight));
}

std::optional<int> keepTogetherBreak(const QList<KeepItem>& items, double pageHeight, double shortPage) {
    const auto first = [&](int i) {
        // The first part on its page: nothing before it, or what comes before ends on an
        // earlier page. A break before it would only add an empty page.
        return i == 0 || pageOfBottom(items[i - 1].bottom, pageHeight) < pageOfTop(items[i].top, pageHeight);
    };
    const auto fitsFrom = [&](int from, int to) { // parts from..to on one page
        return items[to].bottom - items[from].top <= pageHeight - 1;
    };
    const int n = static_cast<int>(items.size());
    // A heading stays with what follows it.
    for (int i = 0; i + 1 < n; ++i) {
        if (items[i].heading == 0 || first(i))
            continue;
        int next = i + 1;
        while (next + 1 < n && items[next].empty)
            ++next;
        if (pageOfTop(items[next].top, pageHeight) > pageOfBottom(items[i].bottom, pageHeight) ||
            (items[next].rows > 0 && items[next].firstRowPage > pageOfBottom(items[i].bottom, pageHeight)))
            return i;
    }
    // A section with a picture (a chart and what it shows) is kept on one page when it
    // fits on one.
    for (int i = 0; i < n; ++i) {
        if (items[i].heading == 0 || first(i))
            continue;
        int end = i + 1;
        bool picture = false;
        while (end < n && (items[end].heading == 0 || items[end].heading > items[i].heading)) {
            picture = picture || items[end].picture;
            ++end;
        }
        const int last = end - 1;
        if (picture && last > i && fitsFrom(i, last) &&
            pageOfBottom(items[last].bottom, pageHeight) > pageOfTop(items[i].top, pageHeight))
            return i;
    }
    // A table's last row (a day's total) never stands alone at the top of a page: the
    // table goes to the next page whole when it fits on one.
    for (int i = 0; i < n; ++i) {
        if (items[i].rows < 2 || first(i) || !fitsFrom(i, i))
            continue;
        if (items[i].lastRowPage > items[i].beforeLastRowPage)
            return i;
    }
    // No last page holds only a line or two: the parts before go with them, as many as
    // it takes, as long as they fit on that page.
    if (n > 1) {
        const int lastPage = pageOfBottom(items[n - 1].bottom, pageHeight);
        int from = n - 1;
        while (from > 0 && pageOfTop(items[from - 1].top, pageHeight) >= lastPage)
            --from;
        const double startOfPage = lastPage * pageHeight;
        if (lastPage > 0 && items[n - 1].bottom - std::max(items[from].top, startOfPage) < shortPage) {
            for (int k = from - 1; k >= 0; --k) {
                if (!fitsFrom(k, n - 1))
                    break;
                if (items[k].empty)
                    continue;
                if (pageOfTop(items[k].top, pageHeight) < lastPage && !first(k) &&
                    items[n - 1].bottom - items[k].top >= shortPage)
                    return k;
            }
        }
    }
    return std::nullopt;
}

void ReportDocument::placePageBreaks() {
    const double pageHeight = bodySize().height();
    // About three lines of body text: less than that alone on the last page looks lost.
    const double shortPage = 3 * QFontMetricsF(doc_->defaultFont()).lineSpacing();
    QAbstractTextDocumentLayout* layout = doc_->documentLayout();
    for (int pass = 0; pass < 64; ++pass) {
        const QList<FlowItem> flow = flowItems(doc_.get());
        QList<KeepItem> items;
        for (const FlowItem& f : flow) {
            KeepItem k{f.top, f.bottom, f.heading, f.picture, f.empty, 0, 0, 0, 0};
            if (f.table && f.table->rows() > 0) {
                const QTextTableFormat format = f.table->format();
                const int head = std::clamp(format.headerRowCount(), 0, f.table->rows());
                k.rows = f.table->rows() - head;
                const auto rowTop = [&](int r) {
                    return layout->blockBoundingRect(f.table->cellAt(r, 0).firstCursorPosition().block())
                        .top();
                };
                if (k.rows > 0) {
                    k.firstRowPage = pageOfTop(rowTop(head), pageHeight);
                    k.lastRowPage = pageOfTop(rowTop(f.table->rows() - 1), pageHeight);
                    k.beforeLastRowPage =
                        k.rows > 1 ? pageOfTop(rowTop(f.table->rows() - 2), pageHeight) : k.lastRowPage;
                }
            }
            items.append(k);
        }
        const std::optional<int> at = keepTogetherBreak(items, pageHeight, shortPage);
        if (!at)
            return;
        const FlowItem& f = flow[*at];
        if (f.frame) {
            QTextFrameFormat format = f.frame->frameFormat();
            format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            f.frame->setFrameFormat(format);
        } else {
            QTextCursor cursor(f.block);
            QTextBlockFormat format = f.block.blockFormat();
            format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            cursor.setBlockFormat(format);
        }
    }
}

QString ReportDocument::plainText() const {
    QString out;
    appendFrameText(doc_->rootFrame(), out);
    out.replace(QChar::Nbsp, QLatin1Char(' '));
    return out;
}

int ReportDocument::pageCount() const {
    return std::max(1, doc_->pageCount());
}

void ReportDocument::paintPage(QPainter& painter, int page, int pages) const {
    const QSizeF body = bodySize();
    const double left = kMarginX;
    const double right = pageSize().width() - kMarginX;
    const double bandTop = kMarginY;
    const double bodyTop = kMarginY + kBandHeight;
    const double footTop = bodyTop + body.height();

    QFont small = reportFont();
    small.setPixelSize(11); // layout units: the painter is already scaled to the device
    painter.setFont(small);

    // Header: the report's running title over a thin rose rule.
    painter.setPen(kMuted);
    painter.drawText(QRectF(left, bandTop, right - left, kBandHeight - 8), Qt::AlignLeft | Qt::AlignBottom,
                     header_);
    painter.setPen(QPen(kRose, 0.8));
    painter.drawLine(QPointF(left, bandTop + kBandHeight - 5), QPointF(right, bandTop + kBandHeight - 5));

    // Body: the slice of the laid-out document that falls on this page.
    painter.save();
    painter.translate(left, bodyTop - (page - 1) * body.height());
    const QRectF slice(0, (page - 1) * body.height(), body.width(), body.height());
    painter.setClipRect(slice);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = slice;
    context.palette.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
    doc_->documentLayout()->draw(&painter, context);
    painter.restore();

    // Footer: a grey rule, the template's footer text and the page number.
    painter.setPen(QPen(kRule, 0.8));
    painter.drawLine(QPointF(left, footTop + 5), QPointF(right, footTop + 5));
    painter.setPen(kMuted);
    const QRectF foot(left, footTop + 8, right - left, kBandHeight - 8);
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignTop, footer_);
    painter.drawText(foot, Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
}

void ReportDocument::paint(QPainter& painter, QPagedPaintDevice& device, int first, int last) const {
    const int pages = pageCount();
    first = std::clamp(first, 1, pages);
    last = std::clamp(last, first, pages);
    // Fit the A4 layout on whatever paper the device has, keeping its proportions.
    const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    const double scale = std::min(paper.width() / pageSize().width(), paper.height() / pageSize().height());
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, page, pages);
        painter.restore();
    }
}

QList<int> printSequence(int pages, int from, int to, int copies, bool collate) {
    const int first = std::clamp(from > 0 ? from : 1, 1, std::max(1, pages));
    const int last = std::clamp(to > 0 ? to : pages, first, std::max(1, pages));
    QList<int> sequence;
    copies = std::max(1, copies);
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int page = first; page <= last; ++page)
                sequence.append(page);
    } else {
        for (int page = first; page <= last; ++page)
            for (int c = 0; c < copies; ++c)
                sequence.append(page);
    }
    return sequence;
}

void ReportDocument::print(QPrinter& printer) const {
    printer.setFullPage(true);
    const bool range = printer.printRange() == QPrinter::PageRange;
    // A printer that makes copies itself gets one set; otherwise the copies are painted
    // here, collated or not as the user chose.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    const QList<int> sequence = printSequence(pageCount(), range ? printer.fromPage() : 0,
                                              range ? printer.toPage() : 0, copies, printer.collateCopies());
    // "Print to file" makes a PDF: private like an export. The printer keeps the mode of
    // a file it overwrites, so one others could read is closed before a page goes in.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (toFile && QFileInfo::exists(printer.outputFileName()))
        common::makeFilePrivate(printer.outputFileName());
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("无法开始打印：打印机不可用"));
    for (int i = 0; i < sequence.size(); ++i) {
        if (i > 0)
            printer.newPage();
        paint(painter, printer, sequence[i], sequence[i]);
    }
    painter.end();
    // A new one is private whatever the umask; its text layer gets an export's mending.
    if (toFile) {
        common::makeFilePrivate(printer.outputFileName());
        mendPdfFile(printer.outputFileName());
    }
}

namespace {

// Code points that share their glyph with a character a report really prints, and come
// before it: the PDF's text map names the lowest code point that gives a glyph, so 白
// would read back as the Kangxi radical ⽩ and a space as a tab.
bool poorCodePoint(uint uc) {
    return uc < 0x20 || (uc >= 0x2E80 && uc <= 0x2FDF) || (uc >= 0x31C0 && uc <= 0x31EF);
}

// For each such code point of the report faces, the character that shares its glyph: a
// unified ideograph where there is one, else the lowest other code point.
const QHash<uint, uint>& preferredCodePoints() {
    static const QHash<uint, uint> preferred = [] {
        QHash<uint, uint> out;
        for (const bool bold : {false, true}) {
            QFont font(reportFontFamily());
            font.setBold(bold);
            const QRawFont raw = QRawFont::fromFont(font);
            if (!raw.isValid())
                continue;
            QString all;
            QList<uint> codes;
            for (uint uc = 1; uc < 0x10000; ++uc) {
                if (QChar::isSurrogate(uc))
                    continue;
                all.append(QChar(char16_t(uc)));
                codes.append(uc);
            }
            const QList<quint32> glyphs = raw.glyphIndexesForString(all);
            if (glyphs.size() != codes.size())
                continue;
            QHash<quint32, uint> owner; // glyph -> the character it stands for
            const auto claim = [&](qsizetype i) {
                if (glyphs[i] != 0 && !poorCodePoint(codes[i]) && !owner.contains(glyphs[i]))
                    owner.insert(glyphs[i], codes[i]);
            };
            for (qsizetype i = 0; i < codes.size(); ++i)
                if (codes[i] >= 0x4E00 && codes[i] <= 0x9FFF)
                    claim(i);
            for (qsizetype i = 0; i < codes.size(); ++i)
                claim(i);
            for (qsizetype i = 0; i < codes.size(); ++i)
                if (poorCodePoint(codes[i]) && glyphs[i] != 0 && owner.contains(glyphs[i]) &&
                    !out.contains(codes[i]))
                    out.insert(codes[i], owner.value(glyphs[i]));
        }
        return out;
    }();
    return preferred;
}

// What each code point of a text map should read as. The text map names, for a glyph,
// the lowest code point that gives it; where a character the report prints shares that
// glyph, it is that character (～ rather than the wave dash 〜 before it), else a
// character that is not a radical, a stroke or a control.
class TextMapMender {
public:
    explicit TextMapMender(const QString& printed) {
        for (const QChar c : printed)
            if (!c.isSurrogate())
                printed_.insert(c.unicode());
        QString chars;
        for (const uint uc : printed_)
            chars.append(QChar(char16_t(uc)));
        for (const bool bold : {false, true}) {
            QFont font = reportFont();
            font.setBold(bold);
            Face face{QRawFont::fromFont(font), {}};
            if (!face.raw.isValid())
                continue;
            const QList<quint32> glyphs = face.raw.glyphIndexesForString(chars);
            for (qsizetype i = 0; i < glyphs.size() && i < chars.size(); ++i)
                if (glyphs[i] != 0 && !face.owner.contains(glyphs[i]))
                    face.owner.insert(glyphs[i], chars.at(i).unicode());
            faces_.append(face);
        }
    }

    uint mended(uint uc) const {
        if (printed_.contains(uc) || QChar::isSurrogate(uc))
            return uc;
        const QString one{QChar(char16_t(uc))};
        for (const Face& face : faces_) {
            const QList<quint32> glyph = face.raw.glyphIndexesForString(one);
            if (!glyph.isEmpty() && glyph.front() != 0 && face.owner.contains(glyph.front()))
                return face.owner.value(glyph.front());
        }
        return preferredCodePoints().value(uc, uc);
    }

    // Rewrites one "<XXXX>" target of a text map in place. Both are four hex digits, so
    // no offset in the file moves.
    void mendTarget(QByteArray& pdf, qsizetype at) const {
        if (at < 0 || at + 5 >= pdf.size() || pdf.at(at) != '<' || pdf.at(at + 5) != '>')
            return;
        bool ok = false;
        const uint uc = pdf.mid(at + 1, 4).toUInt(&ok, 16);
        if (!ok)
            return;
        const uint better = mended(uc);
        if (better != uc)
            pdf.replace(at + 1, 4, QByteArray::number(better, 16).toUpper().rightJustified(4, '0'));
    }

private:
    struct Face {
        QRawFont raw;
        QHash<quint32, uint> owner; // glyph -> the printed character it shows
    };
    QSet<uint> printed_;
    QList<Face> faces_;
};

// Mends the text maps (ToUnicode) of the fonts in a PDF, so that copying or searching
// the text gives the characters printed.
void mendTextMaps(QByteArray& pdf, const QString& printed) {
    const TextMapMender mender(printed);
    static const QRegularExpression reference(QStringLiteral(R"(/ToUnicode (\d+) 0 R)"));
    const QString latin = QString::fromLatin1(pdf);
    QSet<QString> seen;
    for (auto it = reference.globalMatch(latin); it.hasNext();) {
        const QString number = it.next().captured(1);
        if (seen.contains(number))
            continue;
        seen.insert(number);
        const qsizetype object = pdf.indexOf("\n" + number.toLatin1() + " 0 obj");
        const qsizetype begin = object < 0 ? -1 : pdf.indexOf("stream\n", object);
        const qsizetype end = begin < 0 ? -1 : pdf.indexOf("endstream", begin);
        if (end < 0)
            continue;
        bool ranges = false;
        bool chars = false;
        for (qsizetype line = begin + 7; line < end;) {
            qsizetype next = pdf.indexOf('\n', line);
            if (next < 0 || next > end)
                next = end;
            const QByteArray text = pdf.mid(line, next - line).trimmed();
            if (text.endsWith("beginbfrange")) {
                ranges = true;
            } else if (text == "endbfrange") {
                ranges = false;
            } else if (text.endsWith("beginbfchar")) {
                chars = true;
            } else if (text == "endbfchar") {
                chars = false;
            } else if (ranges || chars) {
                // "<src> <dst>", "<first> <last> <dst>" or "<first> <last> [<dst> …]"
                const qsizetype first = pdf.indexOf('<', line);
                const qsizetype second = first < 0 ? -1 : pdf.indexOf('<', first + 1);
                if (second < 0 || second >= next) {
                    // not a mapping
                } else if (chars) {
                    mender.mendTarget(pdf, second);
                } else {
                    const qsizetype after = second + 6;
                    const qsizetype list = pdf.indexOf('[', after);
                    if (list >= 0 && list < next) {
                        for (qsizetype t = pdf.indexOf('<', list); t >= 0 && t < next;
                             t = pdf.indexOf('<', t + 1))
                            mender.mendTarget(pdf, t);
                    } else if (pdf.mid(first, 6) == pdf.mid(second, 6)) {
                        // A run of consecutive code points starts elsewhere; only a single
                        // mapping can be changed on its own.
                        mender.mendTarget(pdf, pdf.indexOf('<', after));
                    }
                }
            }
            line = next + 1;
        }
    }
}

} // namespace

void ReportDocument::mendPdfFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray pdf = file.readAll();
    file.close();
    const QByteArray before = pdf;
    mendTextMaps(pdf, printedCharacters());
    if (pdf == before)
        return;
    QSaveFile mended(path);
    if (mended.open(QIODevice::WriteOnly) && mended.write(pdf) == pdf.size())
        mended.commit();
}

QString ReportDocument::printedCharacters() const {
    return plainText() + header_ + footer_ + QStringLiteral("第页共/0123456789 ");
}

void ReportDocument::writePdf(const QString& path) const {
    const auto failed = [&path](const QString& why) {
        return ReportError(
            QStringLiteral("无法写入 PDF 文件 %1：%2").arg(QDir::toNativeSeparators(path), why));
    };
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("Nurelle"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw failed(QStringLiteral("无法生成页面"));
        paint(painter, writer, 1, pageCount());
        if (!painter.end())
            throw failed(QStringLiteral("无法生成页面"));
    }
    mendTextMaps(pdf, printedCharacters());
    // The pages go to a temporary file beside the target, which replaces the target only
    // when it is complete: a failed export leaves no half a file, and an earlier one intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    // Her report is hers alone, also where it replaces a file others could read (the
    // temporary file takes the old one's mode). A disk that keeps no modes (a USB
    // stick) refuses this, and the export goes on.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(pdf) != pdf.size() || !file.commit())
        throw failed(file.errorString());
}

} // namespace reports
