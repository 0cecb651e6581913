#include "reports/charts.h"
#include "reports/weight_gain_chart.h"

#include "reports/report_document.h"
#include "reports/report_runner.h"
#include "store/database.h"
#include "store/field.h"
#include "store/query.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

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

QImage bitmapOf(const QSize& size, const std::function<void(QPainter&, const QRectF&)>& drawing) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawing(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

// What each chart picture written by this process shows, so a printed report can draw it
// again as vectors. Keyed by the file's absolute path; valid while the file holds the very
// bytes written (another picture saved there by anyone prints as itself).
struct WrittenChart {
    QByteArray bytes; // a chart picture is a few hundred kilobytes at most
    std::function<void(QPainter&, const QRectF&)> drawing;
};
QHash<QString, WrittenChart>& writtenCharts() {
    static QHash<QString, WrittenChart> charts;
    return charts;
}

// Windows bitmap, written whole or not at all, replacing an earlier file; remembers how
// to draw it again. Written beside its place and renamed over it, but not forced to the
// disk: the picture is drawn anew by every run that prints it, so a copy lost with a
// power cut costs nothing, while a forced write costs more than drawing it.
void saveBitmap(const QImage& image, const QString& path,
                std::function<void(QPainter&, const QRectF&)> drawing) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString part = target + QStringLiteral(".part");
    QFile file(part);
    QString failure;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        failure = file.errorString();
    file.close();
    std::error_code renamed;
    if (failure.isEmpty())
        std::filesystem::rename(QFile::encodeName(part).toStdString(),
                                QFile::encodeName(target).toStdString(), renamed);
    if (failure.isEmpty() && renamed)
        failure = QString::fromLocal8Bit(renamed.message());
    if (!failure.isEmpty()) {
        QFile::remove(part);
        throw ReportError(
            QStringLiteral("无法写入图片文件 %1：%2").arg(QDir::toNativeSeparators(target), failure));
    }
    writtenCharts().insert(target, {std::move(bytes), std::move(drawing)});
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
        slice->setLabel(QStringLiteral("%1 %2%").arg(s.first, QString::number(share, 'f', 1)));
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

double bmiAxisTop(const QList<double>& values) {
    double top = 35;
    for (double v : values)
        if (std::isfinite(v) && v > top)
            top = std::ceil(v / 5.0) * 5.0;
    return top;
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

QImage energyPieImage(const QList<QPair<QString, double>>& slices) {
    return bitmapOf(kEnergyPieSize, [&](QPainter& p, const QRectF& r) { drawEnergyPie(p, r, slices); });
}

QImage bmiBarsImage(const QList<double>& values, const QString& classWord) {
    return bitmapOf(kBmiBarsSize,
                    [&](QPainter& p, const QRectF& r) { drawBmiBars(p, r, values, classWord); });
}

std::function<void(QPainter&, const QRectF&)> chartDrawing(const QString& path) {
    const auto it = writtenCharts().constFind(QFileInfo(path).absoluteFilePath());
    if (it == writtenCharts().constEnd())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != it->bytes.size() || file.readAll() != it->bytes)
        return {};
    return it->drawing;
}

void saveEnergyPie(store::Database& db, const QString& path) {
    store::Query query(db);
    query.setSql(QStringLiteral("select * from sdrn"));
    query.open();
    QList<QPair<QString, double>> slices;
    for (query.first(); !query.eof(); query.next())
        slices.append({query.field(QStringLiteral("yyname")).asString(),
                       query.field(QStringLiteral("value1")).asDouble()});
    saveBitmap(energyPieImage(slices), path,
               [slices](QPainter& p, const QRectF& r) { drawEnergyPie(p, r, slices); });
}

void saveBmiBars(store::Database& db, const QString& classWord, const QString& path) {
    store::Query query(db);
    query.setSql(QStringLiteral("select y from lstzpj;"));
    query.open();
    QList<double> values;
    for (query.first(); !query.eof(); query.next())
        values.append(query.field(QStringLiteral("y")).asDouble());
    saveBitmap(bmiBarsImage(values, classWord), path,
               [values, classWord](QPainter& p, const QRectF& r) { drawBmiBars(p, r, values, classWord); });
}

void saveWeightGainChart(const WeightGainChart& chart, const QString& path) {
    saveBitmap(weightGainChartImage(chart), path,
               [chart](QPainter& p, const QRectF& r) { drawWeightGainChart(p, r, chart); });
}

} // namespace reports
