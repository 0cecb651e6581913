#pragma once

#include "reports/weight_gain_chart.h"
#include "visits/visit_store.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace store {
class Database;
}

// 随访趋势: per visit the weight gain against the recommended band (the weight-gain curve
// with the visits marked), the percentages of reference of energy, protein, calcium and
// iron (the other nutrients in a second table), the energy shares and the food-guide
// layers met, with a line chart over the visits. 打印 prints the same as a report page.
class VisitTrendWindow : public QDialog {
    Q_OBJECT
public:
    VisitTrendWindow(QWidget* opener, store::Database& db);

private:
    QTableWidget* TrendTable;
    QTableWidget* NutrientTable;
    QWidget* GainChart;
    QWidget* PercentChart;
    QLabel* NoteLabel;
    QPushButton* PrintButton; // 打印
    QPushButton* CloseButton;

public:
    void PrintButtonClick();
    const QList<visits::TrendPoint>& points() const { return points_; }

private:
    store::Database& db_;
    QList<visits::TrendPoint> points_;
};

extern VisitTrendWindow* FormVisitTrend;
