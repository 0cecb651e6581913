#pragma once

// The weight-gain curve as a widget: the chart it is given, drawn to its whole area by the
// same code that draws it for the reports. Shown by the weight-gain and visit-trend windows.

#include "reports/weight_gain_chart.h"

#include <QPainter>
#include <QWidget>

namespace gui {

class WeightGainChartWidget : public QWidget {
public:
    using QWidget::QWidget;
    reports::WeightGainChart chart;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        reports::drawWeightGainChart(p, QRectF(rect()), chart);
    }
};

} // namespace gui
