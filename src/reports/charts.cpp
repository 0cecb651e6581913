#include "reports/charts.h"
#include "reports/food_guide_chart.h"
#include "reports/weight_gain_chart.h"

#include "reports/report_runner.h"
#include "store/database.h"
#include "store/field.h"
#include "store/query.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace reports {

namespace {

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
    // The picture shows her figures: hers alone, like every file of the program.
    const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, own) || !file.setPermissions(own) ||
        file.write(bytes) != bytes.size() || !file.flush())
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

double bmiAxisTop(const QList<double>& values) {
    double top = 35;
    for (double v : values)
        if (std::isfinite(v) && v > top)
            top = std::ceil(v / 5.0) * 5.0;
    return top;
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

void saveFoodGuideChart(const std::vector<analysis::foodguide::LayerLine>& lines, const QString& path) {
    saveBitmap(foodGuideChartImage(lines), path,
               [lines](QPainter& p, const QRectF& r) { drawFoodGuideChart(p, r, lines); });
}

} // namespace reports
