#include "reports/weight_gain_chart.h"

#include "profile/rules.h"
#include "profile/weight_log.h"
#include "store/query.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace reports {

namespace wg = profile::weightgain;

namespace {
const QColor kBand{0xFB, 0xE3, 0xEA};
const QColor kBandEdge{0xE9, 0x8A, 0xA3};
const QColor kLine{0xD9, 0x60, 0x7F};
const QColor kToday{0x5F, 0xB4, 0x9C};
const QColor kAxis{0x77, 0x77, 0x77};
} // namespace

QList<QPointF> bandLower(const wg::GainClassRow& row) {
    QList<QPointF> out;
    for (int w = 0; w <= wg::kTermWeek; ++w)
        out.append({double(w), wg::bandAt(row, w).lowerG / 1000.0});
    return out;
}

QList<QPointF> bandUpper(const wg::GainClassRow& row) {
    QList<QPointF> out;
    for (int w = 0; w <= wg::kTermWeek; ++w)
        out.append({double(w), wg::bandAt(row, w).upperG / 1000.0});
    return out;
}

void drawWeightGainChart(QPainter& p, const QRectF& target, const WeightGainChart& chart) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(target, Qt::white);
    const QList<QPointF> lower = bandLower(chart.row);
    const QList<QPointF> upper = bandUpper(chart.row);

    // Whole kilograms around the band and every weighing, with 0 always on the axis.
    double top = upper.last().y();
    double bottom = 0;
    for (const QList<QPointF>* points : {&chart.gains, &chart.visits})
        for (const QPointF& g : *points) {
            top = std::max(top, g.y());
            bottom = std::min(bottom, g.y());
        }
    top = std::ceil(top + 1);
    bottom = std::floor(bottom);
    const double xMax = std::max<double>(wg::kTermWeek, chart.gains.isEmpty() ? 0 : chart.gains.last().x());

    QFont font = p.font();
    font.setPixelSize(std::max(9, int(target.height() / 26)));
    p.setFont(font);
    const QFontMetricsF fm(font);
    const QRectF plot = target.adjusted(fm.horizontalAdvance(QStringLiteral("-00")) + 14, fm.height() + 6,
                                        -10, -(2 * fm.height() + 8));
    auto at = [&](double week, double kg) {
        return QPointF(plot.left() + plot.width() * week / xMax,
                       plot.bottom() - plot.height() * (kg - bottom) / (top - bottom));
    };

    // Grid and axes.
    p.setPen(QPen(QColor(0xEE, 0xEE, 0xEE), 1));
    const int step = top - bottom > 12 ? 2 : 1;
    for (int kg = int(bottom); kg <= int(top); kg += step) {
        p.drawLine(at(0, kg), at(xMax, kg));
    }
    p.setPen(kAxis);
    for (int kg = int(bottom); kg <= int(top); kg += step)
        p.drawText(QRectF(target.left(), at(0, kg).y() - fm.height() / 2, plot.left() - target.left() - 6,
                          fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(kg));
    for (int w = 0; w <= int(xMax); w += 4)
        p.drawText(QRectF(at(w, bottom).x() - 20, plot.bottom() + 2, 40, fm.height()), Qt::AlignCenter,
                   QString::number(w));
    p.drawText(QRectF(plot.left(), plot.bottom() + fm.height() + 4, plot.width(), fm.height()),
               Qt::AlignCenter, QStringLiteral("孕周"));
    p.drawText(QRectF(target.left() + 2, target.top(), plot.width(), fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("增重（kg）"));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    // The band: upper edge forward, lower edge back.
    QPainterPath band;
    band.moveTo(at(upper.first().x(), upper.first().y()));
    for (const QPointF& u : upper)
        band.lineTo(at(u.x(), u.y()));
    for (auto it = lower.crbegin(); it != lower.crend(); ++it)
        band.lineTo(at(it->x(), it->y()));
    band.closeSubpath();
    p.setPen(QPen(kBandEdge, 1));
    p.setBrush(kBand);
    p.drawPath(band);

    // Today's week.
    if (chart.todayWeek >= 0 && chart.todayWeek <= xMax) {
        p.setPen(QPen(kToday, 1.5, Qt::DashLine));
        p.drawLine(at(chart.todayWeek, bottom), at(chart.todayWeek, top));
        p.drawText(QRectF(at(chart.todayWeek, top).x() + 3, plot.top(), 80, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("今天"));
    }

    // Her weighings, joined.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kLine, 2));
    QPolygonF line;
    for (const QPointF& g : chart.gains)
        line << at(g.x(), g.y());
    p.drawPolyline(line);
    p.setBrush(kLine);
    for (const QPointF& point : std::as_const(line))
        p.drawEllipse(point, 3, 3);

    // The visits: a hollow ring on the curve with the visit's number above it.
    for (int i = 0; i < chart.visits.size(); ++i) {
        const QPointF point = at(chart.visits[i].x(), chart.visits[i].y());
        p.setBrush(Qt::white);
        p.setPen(QPen(kToday, 2));
        p.drawEllipse(point, 5.5, 5.5);
        p.drawText(QRectF(point.x() - 15, point.y() - 7 - fm.height(), 30, fm.height()), Qt::AlignCenter,
                   QString::number(i + 1));
    }
    p.restore();
}

QImage weightGainChartImage(const WeightGainChart& chart) {
    QImage image(480, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawWeightGainChart(p, QRectF(0, 0, image.width(), image.height()), chart);
    return image;
}

void prepareWeightGainSection(store::Database& db, const QDate& today, store::Query& texts,
                              const QString& chartPath) {
    store::Query profileQuery(db);
    profileQuery.setSql(QStringLiteral("select high, yltz, mcyjrq from personinf"));
    profileQuery.open();
    double before = 0;
    double bmi = 0;
    QDate lastPeriod;
    if (!profileQuery.eof()) {
        before = profileQuery.field(QStringLiteral("yltz")).asDouble();
        lastPeriod = QDate::fromString(profileQuery.field(QStringLiteral("mcyjrq")).asString(),
                                       QStringLiteral("yyyy-MM-dd"));
        const auto index = profile::bodyMassIndex(
            profile::Fixed4::fromDouble(before),
            profile::Fixed4::fromDouble(profileQuery.field(QStringLiteral("high")).asDouble()));
        if (index)
            bmi = profile::storedValue(*index);
    }
    const QList<profile::LoggedWeight> log = profile::loggedWeights(db);
    QList<wg::WeightEntry> entries;
    WeightGainChart chart;
    for (const profile::LoggedWeight& e : log) {
        entries.append({e.date, e.weightKg});
        chart.gains.append({wg::calendarDays(lastPeriod, e.date) / 7.0,
                            (wg::grams(e.weightKg) - wg::grams(before)) / 1000.0});
    }
    const wg::Assessment a = wg::assess(wg::standard(), bmi, before, lastPeriod, entries);
    chart.row = *a.row;
    chart.todayWeek = wg::calendarDays(lastPeriod, today) / 7.0;
    saveWeightGainChart(chart, chartPath);

    const QString verdict =
        a.hasEntry
            ? QStringLiteral("%1（%2 孕 %3 周，较孕前增重 %4 kg，推荐 %5–%6 kg）")
                  .arg(wg::verdictText(a.verdict), a.latest.date.toString(QStringLiteral("yyyy-MM-dd")),
                       wg::calendarWeekText(a.latestDay))
                  .arg(wg::kilograms(a.gainG, 1), wg::kilograms(a.verdict.band.lowerG, 1),
                       wg::kilograms(a.verdict.band.upperG, 1))
            : QStringLiteral("尚无体重记录，无法评价");
    QString source = wg::standard().source;
    if (source.endsWith(QStringLiteral("。")))
        source.chop(1);
    texts.close();
    texts.setSql(
        QStringLiteral("select :cls as cls, :rec as rec, :verdict as verdict, :rate as rate, :note as note"));
    texts.bind(QStringLiteral("cls"),
               QStringLiteral("%1（孕前体质指数 %2）").arg(a.row->name, QString::number(bmi, 'f', 2)));
    texts.bind(QStringLiteral("rec"), wg::recommendationText(*a.row));
    texts.bind(QStringLiteral("verdict"), verdict);
    texts.bind(QStringLiteral("rate"), wg::weeklyRateText(*a.row, a.rate));
    texts.bind(
        QStringLiteral("note"),
        QStringLiteral("%1。标准未给出逐周范围，图中%2。").arg(source, wg::bandDerivationText(*a.row)));
    texts.open();
}

} // namespace reports
