#include "reports/report_document.h"

#include "reports/charts.h"
#include "reports/picture_handler.h"
#include "reports/report_runner.h"
#include "reports/template.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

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
    QFont font(reportFontFamily());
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

    title_ = doc_->metaInformation(QTextDocument::DocumentTitle).trimmed();
    if (title_.isEmpty())
        title_ = fallbackTitle;
    header_ = metaContent(html, QStringLiteral("header"));
    if (header_.isEmpty())
        header_ = title_;
    footer_ = metaContent(html, QStringLiteral("footer"));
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

    QFont small(reportFontFamily());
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
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("无法开始打印：打印机不可用"));
    for (int i = 0; i < sequence.size(); ++i) {
        if (i > 0)
            printer.newPage();
        paint(painter, printer, sequence[i], sequence[i]);
    }
    painter.end();
}

void ReportDocument::writePdf(const QString& path) const {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    writer.setTitle(title_);
    writer.setCreator(QStringLiteral("Nurelle"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("无法写入 PDF 文件 %1").arg(QDir::toNativeSeparators(path)));
    paint(painter, writer, 1, pageCount());
    if (!painter.end() || !QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        throw ReportError(QStringLiteral("无法写入 PDF 文件 %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace reports
