#include "reports/weight_gain_chart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace reports {

namespace wg = profile::weightgain;

namespace {
constexpr int kLastWeek = 40;
const QColor kBand{0xFB, 0xE3, 0xEA};
const QColor kBandEdge{0xE9, 0x8A, 0xA3};
const QColor kLine{0xD9, 0x60, 0x7F};
const QColor kToday{0x5F, 0xB4, 0x9C};
const QColor kAxis{0x77, 0x77, 0x77};
} // namespace

QList<QPointF> bandLower(const wg::GainClassRow& row) {
    QList<QPointF> out;
    for (int w = 0; w <= kLastWeek; ++w)
        out.append({double(w), wg::bandAt(row, w).lowerG / 1000.0});
    return out;
}

QList<QPointF> bandUpper(const wg::GainClassRow& row) {
    QList<QPointF> out;
    for (int w = 0; w <= kLastWeek; ++w)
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
    for (const QPointF& g : chart.gains) {
        top = std::max(top, g.y());
        bottom = std::min(bottom, g.y());
    }
    top = std::ceil(top + 1);
    bottom = std::floor(bottom);
    const double xMax = std::max<double>(kLastWeek, chart.gains.isEmpty() ? 0 : chart.gains.last().x());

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
    p.restore();
}

QImage weightGainChartImage(const WeightGainChart& chart) {
    QImage image(480, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawWeightGainChart(p, QRectF(0, 0, image.width(), image.height()), chart);
    return image;
}

} // namespace reports
