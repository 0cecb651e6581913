/*
 * Shows how the stored visits develop over time in a dialog that is filled once, in its
 * constructor, and not refreshed afterwards. visits::trend gives one point per visit, and from
 * these the constructor builds the main table, a second table for the remaining nutrients, and two
 * charts. A visit without a diet survey still gets its row in the main table, with dashes for the
 * figures it lacks, but no row in the nutrient table. Printing goes through the report code, which
 * is handed the database and not the points held here.
 */
#include "gui/visits/visit_trend_window.h"

#include "common/clock.h"
#include "gui/error_guard.h"
#include "gui/widgets/list_table.h"
#include "gui/widgets/weight_gain_chart_widget.h"
#include "reports/template.h"
#include "reports/visit_reports.h"
#include "store/schema.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Passed to gui::openModal by VisitWindow::TrendButtonClick; null until then.
VisitTrendWindow* FormVisitTrend = nullptr;

namespace wg = profile::weightgain;

namespace {

// Draws the percentage lines with the report's own chart function, so screen and page share one
// drawing routine. The widget keeps its own list of points, which must be set before it is first
// painted.
class PercentChartWidget : public QWidget {
public:
    using QWidget::QWidget;
    QList<visits::TrendPoint> points;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The current widget rectangle is passed on each paint, so the chart follows the size the
        // layout gives it.
        reports::drawVisitTrendChart(p, QRectF(rect()), points);
    }
};

// Figures are rounded as the printed trend rounds them (the decimal they stand for, half
// away from zero), so the window and the page never differ in the last digit.
QString figure(double value, int decimals) {
    return reports::roundedFigure(value, decimals);
}

// Nutrient ids count from 1 while the percent array counts from 0, so id 1 reads element 0; an id
// of 0 would index far outside the array. A missing survey and a single missing percentage both
// give a dash, so an absent value can't be mistaken for 0.0.
QString percent(const visits::TrendPoint& t, int id) {
    if (!t.hasSurvey || !t.percent[size_t(id - 1)])
        return QStringLiteral("—");
    return figure(*t.percent[size_t(id - 1)], 1);
}

} // namespace

VisitTrendWindow::VisitTrendWindow(QWidget* opener, store::Database& db) : QDialog(opener), db_(db) {
    setObjectName(QStringLiteral("VisitTrendWindow"));
    setWindowTitle(QStringLiteral("随访趋势"));
    resize(1040, 700);

    TrendTable = gui::listTable(this, "TrendTable",
                                {QStringLiteral("日期"), QStringLiteral("孕周/产后"), QStringLiteral("体重"),
                                 QStringLiteral("增重"), QStringLiteral("推荐"), QStringLiteral("体重评价"),
                                 QStringLiteral("能量 %"), QStringLiteral("蛋白质 %"), QStringLiteral("钙 %"),
                                 QStringLiteral("铁 %"), QStringLiteral("供能比 蛋白/脂肪/碳水"),
                                 QStringLiteral("宝塔达标")});
    QStringList otherHeaders{QStringLiteral("日期")};
    // otherIds and otherHeaders grow together, but the headers start with the date, so the
    // nutrient at otherIds[i] belongs in column i + 1. The four nutrients left out already have
    // columns in the main table.
    QList<int> otherIds;
    for (const store::schema::Nutrient& n : store::schema::kNutrients)
        if (n.id != visits::kEnergyId && n.id != visits::kProteinId && n.id != visits::kCalciumId &&
            n.id != visits::kIronId) {
            otherIds << n.id;
            otherHeaders << QString::fromUtf8(n.name) + QStringLiteral(" %");
        }
    NutrientTable = gui::listTable(this, "NutrientTable", otherHeaders);
    // The local pointers keep the concrete chart types: the members are plain QWidget pointers,
    // and the chart data is set through the locals at the end of the constructor.
    auto* gain = new gui::WeightGainChartWidget(this);
    GainChart = gain;
    GainChart->setObjectName(QStringLiteral("GainChart"));
    GainChart->setMinimumSize(420, 260);
    auto* lines = new PercentChartWidget(this);
    PercentChart = lines;
    PercentChart->setObjectName(QStringLiteral("PercentChart"));
    PercentChart->setMinimumSize(480, 260);
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    NoteLabel->setStyleSheet(QStringLiteral("color: #777777;"));
    PrintButton = new QPushButton(QStringLiteral("打印"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    // Without this, QDialog could treat the button as its default and click it on Enter.
    PrintButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("关闭"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);

    auto* charts = new QHBoxLayout;
    charts->addWidget(GainChart, 1);
    charts->addWidget(PercentChart, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NoteLabel, 1);
    buttons->addWidget(PrintButton);
    buttons->addWidget(CloseButton);
    auto* page = new QVBoxLayout(this);
    page->addWidget(TrendTable, 2);
    page->addLayout(charts, 3);
    page->addWidget(NutrientTable, 1);
    page->addLayout(buttons);

    gui::connectGuarded(PrintButton, &QPushButton::clicked, this, &VisitTrendWindow::PrintButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    const visits::ClientFacts facts = visits::clientFacts(db_);
    points_ = visits::trend(db_);
    TrendTable->setRowCount(int(points_.size()));
    // Counts the rows filled in NutrientTable, which run apart from r. With three visits of which
    // the first and third have surveys, r goes 0, 1, 2 while the surveyed rows are 0 and 1.
    int surveyed = 0;
    for (int r = 0; r < points_.size(); ++r) {
        const visits::TrendPoint& t = points_[r];
        // The order must match the headers given to TrendTable, as cells are placed by position.
        // The gain, band and verdict depend on judged, the diet figures on hasSurvey, so either
        // group can be dashes without the other.
        const QStringList cells{
            t.visit.date.toString(QStringLiteral("yyyy-MM-dd")),
            t.week,
            figure(t.visit.weightKg, 2),
            t.judged ? wg::kilograms(t.gainG, 1) : QStringLiteral("—"),
            t.judged ? QStringLiteral("%1–%2").arg(wg::kilograms(t.verdict.band.lowerG, 1),
                                                   wg::kilograms(t.verdict.band.upperG, 1))
                     : QStringLiteral("—"),
            t.judged ? wg::verdictText(t.verdict) : QStringLiteral("—"),
            percent(t, visits::kEnergyId),
            percent(t, visits::kProteinId),
            percent(t, visits::kCalciumId),
            percent(t, visits::kIronId),
            t.hasSurvey ? QStringLiteral("%1 / %2 / %3")
                              .arg(figure(t.shares[0], 1), figure(t.shares[1], 1), figure(t.shares[2], 1))
                        : QStringLiteral("—"),
            t.hasSurvey && t.layersJudged > 0 ? QStringLiteral("%1 / %2").arg(t.layersMet).arg(t.layersJudged)
                                              : QStringLiteral("—")};
        for (int c = 0; c < cells.size(); ++c)
            TrendTable->setItem(r, c, new QTableWidgetItem(cells[c]));
        if (t.hasSurvey) {
            NutrientTable->setRowCount(surveyed + 1);
            NutrientTable->setItem(surveyed, 0, new QTableWidgetItem(cells[0]));
            for (int i = 0; i < otherIds.size(); ++i)
                NutrientTable->setItem(surveyed, i + 1, new QTableWidgetItem(percent(t, otherIds[i])));
            ++surveyed;
        }
    }
    TrendTable->resizeColumnsToContents();
    NutrientTable->resizeColumnsToContents();
    // Both charts get their data before the window is first painted, so no update call is needed.
    // Filling them later would need one.
    gain->chart = reports::visitGainChart(db_, facts, points_, common::today());
    lines->points = points_;
    const wg::GainClassRow* row = visits::gainClassOf(facts);
    // The sentence on the weight band appears only when a gain class was found and the pregnancy
    // is judged. Testing row first also guards the dereferences in that branch.
    NoteLabel->setText((row && visits::pregnancyJudged(facts)
                            ? QStringLiteral("孕前 %1。标准未给出逐周范围，图中%2。")
                                  .arg(row->name, wg::bandDerivationText(*row))
                            : QString()) +
                       QStringLiteral("百分比取自各次随访结束时保存的膳食调查；圆圈为各次随访。"));
}

void VisitTrendWindow::PrintButtonClick() {
    reports::runTrendReport(this, db_, common::today());
}
