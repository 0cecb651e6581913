#include "reports/food_guide_chart.h"

#include "reports/template.h"
#include "store/query.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace reports {

namespace fg = analysis::foodguide;

namespace {
const QColor kBand{0xDC, 0xF0, 0xE8};
const QColor kBandEdge{0x9F, 0xD3, 0xC1};
const QColor kWithin{0x5F, 0xB4, 0x9C};
const QColor kShort{0xE0, 0xA0, 0x30};
const QColor kOver{0xC8, 0x45, 0x3C};
const QColor kUnjudged{0xB8, 0xB8, 0xB8};
const QColor kAxis{0x77, 0x77, 0x77};

QColor colourOf(fg::Verdict verdict) {
    switch (verdict) {
    case fg::Verdict::Short:
        return kShort;
    case fg::Verdict::Over:
        return kOver;
    case fg::Verdict::Within:
        return kWithin;
    case fg::Verdict::NotJudged:
        break;
    }
    return kUnjudged;
}

QString classOf(fg::Verdict verdict) {
    switch (verdict) {
    case fg::Verdict::Short:
        return QStringLiteral("low");
    case fg::Verdict::Over:
        return QStringLiteral("high");
    case fg::Verdict::Within:
        return QStringLiteral("ok");
    case fg::Verdict::NotJudged:
        break;
    }
    return QStringLiteral("none");
}

QString gramsText(double grams) {
    return roundedFigure(grams, 1);
}
} // namespace

FoodGuideBar foodGuideBar(const fg::LayerLine& line) {
    FoodGuideBar bar;
    if (!line.amount || line.verdict == fg::Verdict::NotJudged || !(line.amount->high > 0)) {
        bar.barPercent = 0;
        return bar;
    }
    const double figure = line.amount->high;
    bar.barPercent = line.grams / figure * 100;
    const fg::Band band = fg::bandOf(*line.amount, line.reading);
    bar.bandFrom = band.lower ? *band.lower / figure * 100 : 0.0;
    if (band.upper)
        bar.bandTo = *band.upper / figure * 100;
    return bar;
}

void drawFoodGuideChart(QPainter& p, const QRectF& target, const std::vector<fg::LayerLine>& lines) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(target, Qt::white);
    QFont font = p.font();
    font.setPixelSize(std::max(9, int(target.height() / 24)));
    p.setFont(font);
    const QFontMetricsF fm(font);

    // Names on the left, the grams at the right of each bar.
    double nameWidth = 0;
    for (const fg::LayerLine& line : lines)
        nameWidth = std::max(nameWidth, fm.horizontalAdvance(fg::layerName(line.layer)));
    const double gramsWidth = fm.horizontalAdvance(QStringLiteral("0000.0 g")) + 6;
    const QRectF plot = target.adjusted(nameWidth + 12, fm.height() + 8, -gramsWidth, -(fm.height() + 8));
    const int count = std::max<int>(1, int(lines.size()));
    const double rowHeight = plot.height() / count;
    auto x = [&](double percent) {
        return plot.left() +
               plot.width() * std::clamp(percent, 0.0, kFoodGuideAxisPercent) / kFoodGuideAxisPercent;
    };

    p.setPen(kAxis);
    p.drawText(QRectF(target.left() + 2, target.top() + 2, target.width(), fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("日均摄入量（按推荐量的比例；绿色底为推荐范围）"));
    // Grid every 50 % of the figure, labelled below.
    for (int percent = 0; percent <= int(kFoodGuideAxisPercent); percent += 50) {
        p.setPen(QPen(percent == 100 ? QColor(0xCC, 0xCC, 0xCC) : QColor(0xEE, 0xEE, 0xEE), 1));
        p.drawLine(QPointF(x(percent), plot.top()), QPointF(x(percent), plot.bottom()));
        p.setPen(kAxis);
        p.drawText(QRectF(x(percent) - 30, plot.bottom() + 3, 60, fm.height()), Qt::AlignCenter,
                   QStringLiteral("%1%").arg(percent));
    }

    for (int i = 0; i < int(lines.size()); ++i) {
        const fg::LayerLine& line = lines[static_cast<size_t>(i)];
        const FoodGuideBar bar = foodGuideBar(line);
        const double top = plot.top() + rowHeight * i;
        const QRectF row(plot.left(), top, plot.width(), rowHeight);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(QRectF(target.left(), top, nameWidth + 6, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   fg::layerName(line.layer));
        if (bar.bandFrom) {
            const double to = bar.bandTo ? *bar.bandTo : kFoodGuideAxisPercent;
            const QRectF band(QPointF(x(*bar.bandFrom), top + rowHeight * 0.1),
                              QPointF(x(to), top + rowHeight * 0.9));
            p.setPen(QPen(kBandEdge, 1));
            p.setBrush(kBand);
            p.drawRect(band);
        }
        const double barTop = top + rowHeight * 0.28;
        const double barHeight = rowHeight * 0.44;
        const double end = x(bar.barPercent);
        p.setPen(Qt::NoPen);
        p.setBrush(colourOf(line.verdict));
        if (line.verdict != fg::Verdict::NotJudged && end > plot.left())
            p.drawRect(QRectF(plot.left(), barTop, end - plot.left(), barHeight));
        // Cut at the edge: an arrow says it goes on.
        if (bar.barPercent > kFoodGuideAxisPercent) {
            QPainterPath arrow;
            arrow.moveTo(end, barTop - 2);
            arrow.lineTo(end + 7, barTop + barHeight / 2);
            arrow.lineTo(end, barTop + barHeight + 2);
            arrow.closeSubpath();
            p.drawPath(arrow);
        }
        p.setPen(line.verdict == fg::Verdict::NotJudged ? kAxis : colourOf(line.verdict));
        const double labelLeft =
            line.verdict == fg::Verdict::NotJudged ? plot.left() : std::min(end, plot.right());
        p.drawText(QRectF(labelLeft + (bar.barPercent > kFoodGuideAxisPercent ? 10 : 4), top,
                          gramsWidth + plot.width(), rowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   gramsText(line.grams) + QStringLiteral(" g") +
                       (line.verdict == fg::Verdict::NotJudged ? QStringLiteral("（不评价）") : QString()));
    }
    p.setPen(kAxis);
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.restore();
}

QImage foodGuideChartImage(const std::vector<fg::LayerLine>& lines) {
    QImage image(560, 330, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawFoodGuideChart(p, QRectF(0, 0, image.width(), image.height()), lines);
    return image;
}

FoodGuideSection prepareFoodGuideSection(store::Database& db, const analysis::IntakeAnalysis& result,
                                         const QString& chartPath) {
    store::Query profile(db);
    profile.setSql(QStringLiteral("select csjd, yq_jd from personinf"));
    profile.open();
    QString stage, period;
    if (!profile.eof()) {
        stage = profile.field(QStringLiteral("csjd")).asString();
        period = profile.field(QStringLiteral("yq_jd")).asString();
    }
    const auto column = fg::columnFor(stage, period);
    const std::vector<fg::LayerLine> lines =
        fg::compare(fg::foodGuide(), result.layerSums, std::max(1, result.days), column);
    saveFoodGuideChart(lines, chartPath);

    FoodGuideSection section;
    section.columnTitle = column ? fg::columnTitle(*column) : QString();
    section.rows.columns = {QStringLiteral("layer"),   QStringLiteral("grams"), QStringLiteral("range"),
                            QStringLiteral("verdict"), QStringLiteral("cls"),   QStringLiteral("advice"),
                            QStringLiteral("guide")};
    for (const fg::LayerLine& line : lines)
        section.rows.rows.append(
            {fg::layerName(line.layer), gramsText(line.grams),
             line.amount ? fg::amountText(*line.amount, line.reading) : QStringLiteral("—"),
             fg::verdictText(line.verdict), classOf(line.verdict), line.advice, section.columnTitle});
    return section;
}

ConnectionRows emptyDaysRows(const QList<int>& days) {
    ConnectionRows rows;
    rows.columns = {QStringLiteral("text")};
    if (!days.isEmpty())
        rows.rows.append({analysis::emptyDaysText(days)});
    return rows;
}

} // namespace reports
