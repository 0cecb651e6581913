// The two chart pictures, drawn with Qt Charts.

#include "reports/charts.h"
#include "reports/report_document.h"
#include "reports/template.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

const QColor kRose(0xD9, 0x60, 0x7F);
const QColor kMint(0x5F, 0xB4, 0x9C);
const QColor kAmber(0xE0, 0xA0, 0x30);
const QColor kRed(0xC8, 0x45, 0x3C);
const QColor kText(0x33, 0x33, 0x33);

QFont chartFont(int pixelSize, bool bold = false) {
    QFont font = reportFont();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A chart with no frame, margins, legend or animation, on white, as the pictures are
// small and printed.
void prepare(QChart& chart, const QString& title, const QSize& size) {
    chart.setAnimationOptions(QChart::NoAnimation);
    chart.setBackgroundBrush(Qt::white);
    chart.setBackgroundRoundness(0);
    chart.setBackgroundPen(Qt::NoPen);
    chart.setMargins(QMargins(2, 0, 2, 2));
    chart.layout()->setContentsMargins(0, 0, 0, 0);
    chart.legend()->hide();
    chart.setTitle(title);
    chart.setTitleFont(chartFont(12, true));
    chart.setTitleBrush(kText);
    chart.setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
}

// Draws the chart, laid out at `size`, into `target` of any painter: a bitmap, or a PDF or
// printer page, where it stays vector graphics.
void draw(QPainter& painter, const QRectF& target, QChart* chart, const QSize& size,
          const std::function<void(QPainter&)>& extra = {}) {
    QGraphicsScene scene;
    scene.addItem(chart); // the scene owns the chart from here on
    scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    // Lay the chart out now: it would otherwise wait for the event loop, and the axes
    // would be missing from the picture.
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    chart->layout()->activate();
    // The axes measure their labels on the first pass; a second one gives them the room.
    chart->layout()->invalidate();
    chart->layout()->activate();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), Qt::white);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), scene.sceneRect());
    if (extra)
        extra(painter);
    painter.restore();
}

} // namespace

void drawEnergyPie(QPainter& painter, const QRectF& target, const QList<QPair<QString, double>>& slices) {
    const QSize size(kEnergyPieSize);
    auto* chart = new QChart;
    prepare(*chart, QStringLiteral("三大热能营养素实际摄入占总热比例"), size);
    auto* series = new QPieSeries;
    series->setPieSize(0.58);
    series->setHorizontalPosition(0.5);
    series->setVerticalPosition(0.54);
    const QColor colours[] = {kRose, kAmber, kMint};
    double total = 0;
    for (const auto& s : slices)
        total += std::max(0.0, s.second);
    int i = 0;
    for (const auto& s : slices) {
        auto* slice = series->append(s.first, std::max(0.0, s.second));
        const double share = total > 0 ? std::max(0.0, s.second) / total * 100.0 : 0.0;
        slice->setLabel(QStringLiteral("%1 %2%").arg(s.first, roundedFigure(share, 1)));
        slice->setLabelVisible(share > 0);
        slice->setLabelFont(chartFont(10));
        slice->setLabelBrush(kText);
        slice->setLabelArmLengthFactor(0.08);
        slice->setBrush(colours[i++ % 3]);
        slice->setPen(QPen(Qt::white, 1));
    }
    chart->addSeries(series);
    draw(painter, target, chart, size, [total, size](QPainter& p) {
        if (total > 0)
            return;
        // Nothing eaten yet that gives energy: say so instead of an empty picture.
        p.setFont(chartFont(12));
        p.setPen(QColor(0x88, 0x88, 0x88));
        p.drawText(QRect(QPoint(0, 20), size - QSize(0, 20)), Qt::AlignCenter,
                   QStringLiteral("暂无摄入数据"));
    });
}

void drawBmiBars(QPainter& painter, const QRectF& target, const QList<double>& values,
                 const QString& classWord) {
    const QSize size(kBmiBarsSize);
    auto* chart = new QChart;
    prepare(*chart, QStringLiteral("体质指数"), size);
    auto* set = new QBarSet(QStringLiteral("体质指数"));
    set->setColor(kRed);
    set->setBorderColor(kRed.darker(115));
    for (double v : values)
        set->append(v);
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.45);
    // The marks are drawn below, where each can be placed where it stays readable.
    series->setLabelsVisible(false);
    chart->addSeries(series);

    // The axis runs to 35, or further to the next step of 5 above a higher index, so that
    // every bar shows its top.
    const double top = bmiAxisTop(values);
    auto* axisY = new QValueAxis;
    axisY->setRange(0, top);
    axisY->setTickCount(static_cast<int>(top / 5) + 1); // 0, 5, … top
    // Qt Charts elides these labels at this height; they are drawn below instead.
    axisY->setLabelsVisible(false);
    axisY->setGridLineColor(QColor(0xE4, 0xE4, 0xE4));
    axisY->setLinePenColor(QColor(0xAA, 0xAA, 0xAA));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    auto* axisX = new QBarCategoryAxis;
    QStringList categories;
    for (int i = 0; i < values.size(); ++i)
        categories.append(QString::number(i + 1));
    axisX->append(categories);
    axisX->setGridLineVisible(false);
    axisX->setLinePenColor(QColor(0xAA, 0xAA, 0xAA));
    axisX->setLabelsFont(chartFont(10));
    axisX->setLabelsVisible(values.size() > 1); // one bar needs no number under it
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    chart->setMargins(QMargins(18, 0, 6, values.size() > 1 ? 0 : 4));
    draw(painter, target, chart, size, [chart, series, values, classWord, top](QPainter& p) {
        p.setFont(chartFont(10));
        p.setPen(kText);
        const QRectF plot = chart->plotArea();
        for (int v = 0; v <= top; v += 5) {
            const double y = plot.bottom() - plot.height() * v / top;
            p.drawText(QRectF(0, y - 7, plot.left() - 3, 14), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(v));
        }
        // Each bar's mark: its value and the class word, above the bar in dark text while
        // there is room, else inside the bar's top in white (never dark on the red).
        const QFont markFont = chartFont(11, true);
        p.setFont(markFont);
        const double markHeight = QFontMetricsF(markFont).height();
        const double slot = values.isEmpty() ? 0 : plot.width() / values.size();
        for (int i = 0; i < values.size(); ++i) {
            const double v = std::clamp(std::isfinite(values[i]) ? values[i] : 0.0, 0.0, top);
            const double barTop = chart->mapToPosition(QPointF(i, v), series).y();
            const QString mark = QString::number(values[i], 'g', 4) + QLatin1Char(' ') + classWord;
            const double left = plot.left() + slot * i - 20;
            const double width = slot + 40;
            if (barTop - plot.top() >= markHeight + 2) {
                p.setPen(kText);
                p.drawText(QRectF(left, barTop - markHeight - 2, width, markHeight), Qt::AlignCenter, mark);
            } else {
                p.setPen(Qt::white);
                p.drawText(QRectF(left, barTop + 2, width, markHeight), Qt::AlignCenter, mark);
            }
        }
    });
}

} // namespace reports
