#include "layout.h"

#include "gui/theme.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <cmath>
#include <optional>

namespace sheets {

namespace {

using namespace gui::theme;

constexpr double kMargin = 14;
constexpr double kBandHeight = 38;
constexpr double kGap = 6;
constexpr double kPadding = 5;
constexpr double kGramsWidth = 50;
const QColor kSectionBorder{0xF0, 0xC9, 0xD3};
const QColor kWarningFill{0xFB, 0xE9, 0xE7};
const QColor kMuted{0x55, 0x55, 0x55};

QFont sheetFont(int pixelSize, bool bold) {
    QFont f(sheetFontFamily());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

constexpr int kWrap = Qt::TextWordWrap;

// The height a text takes when wrapped to `width`.
double heightOf(const QString& text, int pixelSize, bool bold, double width, int align = Qt::AlignLeft) {
    const QFontMetricsF fm(sheetFont(pixelSize, bold));
    return std::ceil(fm.boundingRect(QRectF(0, 0, width, 1e6), align | kWrap, text).height());
}

QString grams(double g) {
    return QLocale::c().toString(g, 'g', 6) + QStringLiteral(" 克");
}

// Entries [first, last) of a section drawn at (left, top) in a column `width` wide; a part
// that does not start the section is headed as its continuation. Appends what it draws
// and returns its height.
double placeSection(const Section& section, qsizetype first, qsizetype last, double left, double top,
                    double width, int f, Layout* out) {
    const double inner = width - 2 * kPadding;
    double y = top + kPadding;
    QList<TextBox> texts;
    const int headingSize = f + 1;
    const QString heading = first == 0 ? section.heading : section.heading + QStringLiteral("（续）");
    const double headingHeight = heightOf(heading, headingSize, true, inner);
    texts << TextBox{
        QRectF(left + kPadding, y, inner, headingHeight), heading, headingSize, true, kRose, Qt::AlignLeft};
    y += headingHeight + 2;
    QString dish;
    for (qsizetype i = first; i < last; ++i) {
        const Entry& e = section.entries.at(i);
        switch (e.kind) {
        case Entry::Kind::Dish: {
            // The dish's name stands at the left of its first food's row.
            if (i + 1 < last && section.entries.at(i + 1).kind == Entry::Kind::Food) {
                dish = e.text;
            } else {
                const double h = heightOf(e.text, f, true, inner);
                texts << TextBox{QRectF(left + kPadding, y, inner, h), e.text, f, true, kText, Qt::AlignLeft};
                y += h + 2;
            }
            break;
        }
        case Entry::Kind::Food: {
            const double dishWidth = 6 * f + 10;
            const double nameWidth = inner - dishWidth - kGramsWidth;
            double h = heightOf(e.text, f, false, nameWidth);
            texts << TextBox{
                QRectF(left + kPadding + dishWidth, y, nameWidth, h), e.text, f, false, kText, Qt::AlignLeft};
            const double gh = heightOf(grams(e.grams), f, false, kGramsWidth, Qt::AlignRight);
            texts << TextBox{QRectF(left + kPadding + inner - kGramsWidth, y, kGramsWidth, gh),
                             grams(e.grams),
                             f,
                             false,
                             kText,
                             Qt::AlignRight};
            h = std::max(h, gh);
            if (!dish.isEmpty()) {
                const double dh = heightOf(dish, f, true, dishWidth - 8);
                texts << TextBox{
                    QRectF(left + kPadding, y, dishWidth - 8, dh), dish, f, true, kRose, Qt::AlignLeft};
                h = std::max(h, dh);
                dish.clear();
            }
            y += h + 1;
            break;
        }
        case Entry::Kind::Paragraph: {
            const double h = heightOf(e.text, f, false, inner);
            texts << TextBox{QRectF(left + kPadding, y, inner, h), e.text, f, false, kText, Qt::AlignLeft};
            y += h + 3;
            break;
        }
        }
    }
    const double height = y - top + kPadding - 2;
    if (out) {
        out->boxes << FillBox{QRectF(left, top, width, height), Qt::white, kSectionBorder, 6};
        out->texts << texts;
    }
    return height;
}

// The whole sheet at body size `f` in `columns` columns, or nothing when it does not fit.
std::optional<Layout> tryLayout(const Sheet& sheet, const QString& mark, const QStringList& footer, int f,
                                int columns, bool allowSplit) {
    Layout layout;
    layout.pixelSize = f;
    layout.columns = columns;
    const double width = kSheetWidth - 2 * kMargin;

    // The title band.
    layout.boxes << FillBox{QRectF(0, 0, kSheetWidth, kBandHeight), kRose, QColor(), 0};
    const double markWidth = 210;
    layout.texts << TextBox{QRectF(kMargin, 0, width - markWidth - kGap, kBandHeight),
                            sheet.title,
                            20,
                            true,
                            Qt::white,
                            Qt::AlignLeft | Qt::AlignVCenter};
    layout.texts << TextBox{QRectF(kSheetWidth - kMargin - markWidth, 0, markWidth, kBandHeight),
                            mark,
                            12,
                            false,
                            Qt::white,
                            Qt::AlignRight | Qt::AlignVCenter};
    double y = kBandHeight + kGap;

    for (const QString& warning : sheet.warnings) {
        const double h = heightOf(warning, f + 1, true, width - 2 * kPadding);
        layout.boxes << FillBox{QRectF(kMargin, y, width, h + 2 * 5), kWarningFill, kRed, 4};
        layout.texts << TextBox{QRectF(kMargin + kPadding, y + 5, width - 2 * kPadding, h),
                                warning,
                                f + 1,
                                true,
                                kRed,
                                Qt::AlignLeft};
        y += h + 10 + 6;
    }
    for (const QString& paragraph : sheet.intro) {
        const double h = heightOf(paragraph, f, false, width);
        layout.texts << TextBox{QRectF(kMargin, y, width, h), paragraph, f, false, kText, Qt::AlignLeft};
        y += h + 4;
    }
    if (!sheet.intro.isEmpty())
        y += 2;

    if (!sheet.tableHeader.isEmpty()) {
        const int n = int(sheet.tableHeader.size());
        const double first = std::round(width * 0.26);
        const double other = (width - first) / (n - 1);
        auto cellLeft = [&](int c) { return kMargin + (c == 0 ? 0 : first + (c - 1) * other); };
        auto cellWidth = [&](int c) { return c == 0 ? first : other; };
        QList<QStringList> rows{sheet.tableHeader};
        rows << sheet.tableRows;
        for (int r = 0; r < rows.size(); ++r) {
            const bool header = r == 0;
            double rowHeight = 0;
            for (int c = 0; c < n; ++c)
                rowHeight = std::max(rowHeight, heightOf(rows[r][c], f, header || c == 0, cellWidth(c) - 10,
                                                         c == 0 ? Qt::AlignLeft : Qt::AlignHCenter));
            rowHeight += 4;
            if (header)
                layout.boxes << FillBox{QRectF(kMargin, y, width, rowHeight), kRose, QColor(), 0};
            else if (r % 2 == 0)
                layout.boxes << FillBox{QRectF(kMargin, y, width, rowHeight), kGridAlternate, QColor(), 0};
            for (int c = 0; c < n; ++c) {
                const int align = (c == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
                layout.texts << TextBox{QRectF(cellLeft(c) + 5, y + 2, cellWidth(c) - 10, rowHeight - 4),
                                        rows[r][c],
                                        f,
                                        header || c == 0,
                                        header ? Qt::white : kText,
                                        align};
            }
            y += rowHeight;
        }
        y += kGap;
    }

    // The foot, from the bottom up.
    const int footSize = std::max(kSmallestPixelSize, f - 1);
    double footHeight = 0;
    QList<double> footHeights;
    for (const QString& line : footer) {
        footHeights << heightOf(line, footSize, false, width);
        footHeight += footHeights.last() + 2;
    }
    double footTop = kSheetHeight - 8 - footHeight;
    {
        double fy = footTop;
        for (int i = 0; i < footer.size(); ++i) {
            layout.texts << TextBox{QRectF(kMargin, fy, width, footHeights[i]),
                                    footer[i],
                                    footSize,
                                    false,
                                    kMuted,
                                    Qt::AlignLeft};
            fy += footHeights[i] + 2;
        }
    }
    const double bottom = footer.isEmpty() ? kSheetHeight - kMargin : footTop - 6;
    if (y > bottom)
        return std::nullopt;

    // The sections, flowing down the columns in order. A section that does not fit in what
    // is left of a column goes on in the next one, broken before a dish or a paragraph,
    // never between a dish and its foods.
    if (sheet.sections.isEmpty())
        return layout;
    const double columnWidth = (width - (columns - 1) * kGap) / columns;
    auto flow = [&](double limit, Layout* out) {
        int column = 0;
        double top = y;
        for (const Section& section : sheet.sections) {
            const qsizetype count = section.entries.size();
            qsizetype start = 0;
            do {
                qsizetype best = -1;
                double bestHeight = 0;
                for (qsizetype end = count; end >= start + (count > 0 ? 1 : 0); --end) {
                    if (end < count && (!allowSplit || section.entries.at(end).kind == Entry::Kind::Food))
                        continue;
                    const double h = placeSection(section, start, end, 0, 0, columnWidth, f, nullptr);
                    if (top + h <= limit) {
                        best = end;
                        bestHeight = h;
                        break;
                    }
                }
                if (best < 0) {
                    if (top == y || ++column >= columns)
                        return false;
                    top = y;
                    continue;
                }
                if (out)
                    placeSection(section, start, best, kMargin + column * (columnWidth + kGap), top,
                                 columnWidth, f, out);
                top += bestHeight + kGap;
                start = best;
            } while (start < count);
        }
        return true;
    };
    if (!flow(bottom, nullptr))
        return std::nullopt;
    // The lowest column bottom at which everything still fits, so that the columns come out
    // about even instead of the last one standing half empty.
    double low = y, high = bottom;
    while (high - low > 1) {
        const double middle = (low + high) / 2;
        (flow(middle, nullptr) ? high : low) = middle;
    }
    flow(high, &layout);
    return layout;
}

QString number(double v) {
    return QString::number(std::lround(v));
}

} // namespace

QString sheetFontFamily() {
    return chineseFontFamily();
}

Layout layoutSheet(const Sheet& sheet, const FoodValues* day) {
    QStringList footer;
    QString mark = QStringLiteral("Nurelle · 推荐食谱");
    if (day) {
        double light = 0, moderate = 0;
        for (const StageEnergy& s : stageEnergies()) {
            if (s.stage == sheet.stage) {
                light = s.light;
                moderate = s.moderate;
            }
        }
        footer << QStringLiteral("全天合计：能量约 %1 千卡，蛋白质 %2 克，脂肪 %3 克，碳水化合物 %4 克。"
                                 "重量均为可食部生重。")
                      .arg(number(day->energy), number(day->protein), number(day->fat),
                           number(day->carbohydrate));
        mark = QStringLiteral("%1参考能量 %2～%3 千卡").arg(sheet.stage, number(light), number(moderate));
    }
    footer << sheet.footer;

    QList<int> columnChoices;
    if (sheet.columns > 0)
        columnChoices << sheet.columns;
    else
        columnChoices << 2 << 3 << 1;
    // A menu's meals are long and may go on in the next column; a remedy or a note reads
    // better whole, so it is broken only when nothing else fits.
    const QList<bool> splitChoices = sheet.isMenu() ? QList<bool>{true} : QList<bool>{false, true};
    for (bool allowSplit : splitChoices) {
        for (int f = 14; f >= kSmallestPixelSize; --f) {
            for (int columns : columnChoices) {
                if (auto layout = tryLayout(sheet, mark, footer, f, columns, allowSplit))
                    return *layout;
            }
        }
    }
    throw SheetError(sheet.source +
                     QStringLiteral(": “%1”的文字在 %2 × %3 的图片上放不下，即使用 %4 像素的字")
                         .arg(sheet.title)
                         .arg(kSheetWidth)
                         .arg(kSheetHeight)
                         .arg(kSmallestPixelSize));
}

QStringList checkLayout(const Layout& layout) {
    QStringList problems;
    const QRectF picture(0, 0, kSheetWidth, kSheetHeight);
    for (const TextBox& t : layout.texts) {
        const QFontMetricsF fm(sheetFont(t.pixelSize, t.bold));
        const QRectF needed = fm.boundingRect(t.rect, t.align | kWrap, t.text);
        if (needed.width() > t.rect.width() + 0.5 || needed.height() > t.rect.height() + 0.5)
            problems << QStringLiteral("“%1”超出它的位置").arg(t.text);
        if (!picture.contains(t.rect))
            problems << QStringLiteral("“%1”超出图片").arg(t.text);
        if (t.pixelSize < kSmallestPixelSize)
            problems << QStringLiteral("“%1”的字小于 %2 像素").arg(t.text).arg(kSmallestPixelSize);
    }
    for (int i = 0; i < layout.texts.size(); ++i) {
        for (int j = i + 1; j < layout.texts.size(); ++j) {
            const QRectF overlap = layout.texts[i].rect.intersected(layout.texts[j].rect);
            if (overlap.width() > 0.5 && overlap.height() > 0.5)
                problems << QStringLiteral("“%1”与“%2”重叠").arg(layout.texts[i].text, layout.texts[j].text);
        }
    }
    for (const FillBox& b : layout.boxes) {
        if (!picture.contains(b.rect))
            problems << QStringLiteral("有一个框超出图片");
    }
    return problems;
}

QImage renderLayout(const Layout& layout) {
    QImage image(kSheetWidth, kSheetHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(p, QRectF(image.rect()));
    for (const FillBox& b : layout.boxes) {
        p.setPen(b.border.isValid() ? QPen(b.border, 1) : QPen(Qt::NoPen));
        p.setBrush(b.fill);
        if (b.radius > 0)
            p.drawRoundedRect(b.rect.adjusted(0.5, 0.5, -0.5, -0.5), b.radius, b.radius);
        else
            p.drawRect(b.rect);
    }
    for (const TextBox& t : layout.texts) {
        p.setPen(t.color);
        p.setFont(sheetFont(t.pixelSize, t.bold));
        p.drawText(t.rect, t.align | kWrap, t.text);
    }
    return image;
}

} // namespace sheets
