#pragma once

// The weight-gain curve: the recommended band over weeks 0–40 shaded, the woman's weighings
// joined, today's week marked. Drawn by the weight-gain window and saved as a picture for
// the pregnant physique report.

#include "profile/weight_gain.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace store {
class Database;
class Query;
} // namespace store

namespace reports {

struct WeightGainChart {
    profile::weightgain::GainClassRow row;
    QList<QPointF> gains;  // (week of pregnancy, may be fractional; gain in kg), by date
    double todayWeek = -1; // not marked when outside 0–40
    // Visits, marked on the curve with their number (1 for the first): (week, gain in kg).
    QList<QPointF> visits;
};

// The band's corners, week by week from 0 to term (kg).
QList<QPointF> bandLower(const profile::weightgain::GainClassRow& row);
QList<QPointF> bandUpper(const profile::weightgain::GainClassRow& row);

void drawWeightGainChart(QPainter& painter, const QRectF& target, const WeightGainChart& chart);
QImage weightGainChartImage(const WeightGainChart& chart);
// Written whole or not at all, as the other report pictures; throws ReportError.
void saveWeightGainChart(const WeightGainChart& chart, const QString& path = QStringLiteral("lszzbmp.bmp"));

// The weight-gain section of the pregnant physique report, from the saved profile and the
// weight log as of `today`: the chart picture written to `chartPath`, and `texts` opened on
// one row of fields cls (class and index), rec (recommended gains), verdict (at the latest
// weighing, its week by the calendar), rate and note (the source and how the band is derived).
void prepareWeightGainSection(store::Database& db, const QDate& today, store::Query& texts,
                              const QString& chartPath = QStringLiteral("lszzbmp.bmp"));

} // namespace reports
