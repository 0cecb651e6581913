#pragma once

// The day against the food guide in the analysis report: a horizontal bar per layer, its
// mean grams per day against the guide's range shaded, and the table rows beside it.

#include "analysis/food_guide.h"
#include "analysis/intake_analysis.h"
#include "reports/report_runner.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace store {
class Database;
}

namespace reports {

// Each bar is drawn against its own layer's amount, as a share of the guide's (upper)
// figure, so that 5 g of salt and 500 g of vegetables read alike; the axis runs from 0 to
// this share (percent), and a longer bar is cut at the edge with an arrow.
inline constexpr double kFoodGuideAxisPercent = 200;

// Where a bar ends and its range lies on the axis, in percent of the layer's figure.
struct FoodGuideBar {
    double barPercent = 0;          // may exceed the axis
    std::optional<double> bandFrom; // none: not judged
    std::optional<double> bandTo;   // none with bandFrom: open to the right
};
FoodGuideBar foodGuideBar(const analysis::foodguide::LayerLine& line);

void drawFoodGuideChart(QPainter& painter, const QRectF& target,
                        const std::vector<analysis::foodguide::LayerLine>& lines);
QImage foodGuideChartImage(const std::vector<analysis::foodguide::LayerLine>& lines);
// Written whole or not at all, as the other report pictures; throws ReportError.
void saveFoodGuideChart(const std::vector<analysis::foodguide::LayerLine>& lines,
                        const QString& path = QStringLiteral("lsbmp2.bmp"));

// The food-guide section of the analysis report for the stored profile: the chart saved
// to `chartPath`, and the rows of its table: layer, grams (one decimal), range (the
// guide's amount, "—" where not judged), verdict (不足/适宜/过多/—), cls (low/ok/high/none,
// the report's colour classes), advice and guide (columnTitle on every row); columnTitle names the guide's
// column used (empty where her stage has none, and then no layer is judged).
struct FoodGuideSection {
    ConnectionRows rows;
    QString columnTitle;
};
FoodGuideSection prepareFoodGuideSection(store::Database& db, const analysis::IntakeAnalysis& result,
                                         const QString& chartPath = QStringLiteral("lsbmp2.bmp"));

// The days left out of the means as rows of one field, text: one row saying which
// (analysis::emptyDaysText), none when every day has an entry.
ConnectionRows emptyDaysRows(const QList<int>& days);

} // namespace reports
