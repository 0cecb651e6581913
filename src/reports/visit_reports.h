#pragma once

// The visit cycle's printouts: the trend across visits (sfqs.rav) and the nutrition
// prescription she takes home (yfcf.rav), and the trend's line chart, drawn for the trend
// window and saved as a picture for the report.

#include "reports/weight_gain_chart.h"
#include "visits/prescription.h"
#include "visits/visit_store.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace store {
class Database;
}

namespace reports {

// The percentages of reference of energy, protein, calcium and iron, one line each over
// the visits that kept a survey, with the 100 % line.
void drawVisitTrendChart(QPainter& painter, const QRectF& target, const QList<visits::TrendPoint>& points);
QImage visitTrendChartImage(const QList<visits::TrendPoint>& points);

// The weight-gain curve of her log with the visits marked on it.
WeightGainChart visitGainChart(store::Database& db, const visits::ClientFacts& facts,
                               const QList<visits::TrendPoint>& points, const QDate& today);

// The trend report: one row per visit and the two charts (written as lssfzz.bmp and
// lssfqs.bmp in the current folder). Throws ReportError.
void runTrendReport(QWidget* parent, store::Database& db, const QDate& today);

// What the dietitian chose for a prescription.
struct PrescriptionChoice {
    qint64 visitId = 0;
    QString sampleTitle;              // the menu or recipe named as the sample day
    QList<visits::SampleMeal> sample; // its meals
    QString advice;                   // free text, line breaks kept
};
// The prescription of one visit. Throws ReportError; nothing when the visit is gone.
void runPrescription(QWidget* parent, store::Database& db, const PrescriptionChoice& choice);

} // namespace reports
