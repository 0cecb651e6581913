#include "reports/visit_reports.h"

#include "profile/rules.h"
#include "profile/weight_log.h"
#include "reports/report_runner.h"
#include "reports/template.h"
#include "store/schema.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace reports {

namespace wg = profile::weightgain;

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

struct Series {
    int id;
    const char* name;
    QColor color;
};
const Series kSeries[] = {
    {visits::kEnergyId, "能量", QColor(0xD9, 0x60, 0x7F)},
    {visits::kProteinId, "蛋白质", QColor(0x5F, 0xB4, 0x9C)},
    {visits::kCalciumId, "钙", QColor(0xE0, 0xA0, 0x30)},
    {visits::kIronId, "铁", QColor(0x4A, 0x7F, 0xC1)},
};

QString number(double value, int decimals) {
    return roundedFigure(value, decimals);
}

QString percentText(const std::optional<double>& value) {
    return value ? number(*value, 1) : QStringLiteral("—");
}

void writePicture(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "BMP") || !file.commit())
        throw ReportError(QStringLiteral("无法写入图片 %1").arg(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

void drawVisitTrendChart(QPainter& p, const QRectF& target, const QList<visits::TrendPoint>& all) {
    QList<const visits::TrendPoint*> points;
    for (const visits::TrendPoint& t : all)
        if (t.hasSurvey)
            points << &t;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(target, Qt::white);
    QFont font = p.font();
    font.setPixelSize(std::max(9, int(target.height() / 24)));
    p.setFont(font);
    const QFontMetricsF fm(font);

    double top = 150;
    for (const auto* t : std::as_const(points))
        for (const Series& s : kSeries)
            if (const auto v = t->percent[size_t(s.id - 1)])
                top = std::max(top, *v);
    top = std::ceil(top / 50.0) * 50.0;
    const QRectF plot = target.adjusted(fm.horizontalAdvance(QStringLiteral("000 %")) + 10,
                                        3 * fm.height() + 6, -14, -(2 * fm.height() + 6));
    const int n = int(points.size());
    auto x = [&](int i) { return n <= 1 ? plot.center().x() : plot.left() + plot.width() * i / (n - 1); };
    auto y = [&](double percent) { return plot.bottom() - plot.height() * percent / top; };

    const QColor axis(0x77, 0x77, 0x77);
    for (int v = 0; v <= int(top); v += 50) {
        p.setPen(QPen(v == 100 ? QColor(0x99, 0x99, 0x99) : QColor(0xEE, 0xEE, 0xEE), 1,
                      v == 100 ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
        p.setPen(axis);
        p.drawText(
            QRectF(target.left(), y(v) - fm.height() / 2, plot.left() - target.left() - 6, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 %").arg(v));
    }
    p.setPen(axis);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    for (int i = 0; i < n; ++i)
        p.drawText(QRectF(x(i) - 40, plot.bottom() + 2, 80, fm.height()), Qt::AlignCenter,
                   points[i]->visit.date.toString(QStringLiteral("MM-dd")));
    p.drawText(QRectF(plot.left(), plot.bottom() + fm.height() + 4, plot.width(), fm.height()),
               Qt::AlignCenter,
               n == 0 ? QStringLiteral("尚无已结束并含膳食调查的随访") : QStringLiteral("随访日期"));
    p.drawText(QRectF(target.left() + 2, fm.height() * 1.6, plot.width(), fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("占参考摄入量 %"));

    // The legend across the top.
    double lx = plot.left();
    for (const Series& s : kSeries) {
        p.setPen(QPen(s.color, 2.5));
        p.drawLine(QPointF(lx, fm.height() * 0.8), QPointF(lx + 18, fm.height() * 0.8));
        p.setPen(axis);
        const QString label = QString::fromUtf8(s.name);
        p.drawText(QRectF(lx + 22, 0, fm.horizontalAdvance(label) + 4, fm.height() * 1.6),
                   Qt::AlignLeft | Qt::AlignVCenter, label);
        lx += 22 + fm.horizontalAdvance(label) + 16;
    }

    for (const Series& s : kSeries) {
        QPolygonF line;
        for (int i = 0; i < n; ++i)
            if (const auto v = points[i]->percent[size_t(s.id - 1)])
                line << QPointF(x(i), y(*v));
        p.setPen(QPen(s.color, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        p.setBrush(s.color);
        for (const QPointF& pt : std::as_const(line))
            p.drawEllipse(pt, 3.5, 3.5);
    }
    p.restore();
}

QImage visitTrendChartImage(const QList<visits::TrendPoint>& points) {
    QImage image(560, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawVisitTrendChart(p, QRectF(0, 0, image.width(), image.height()), points);
    return image;
}

WeightGainChart visitGainChart(store::Database& db, const visits::ClientFacts& facts,
                               const QList<visits::TrendPoint>& points, const QDate& today) {
    WeightGainChart chart;
    if (const wg::GainClassRow* row = visits::gainClassOf(facts))
        chart.row = *row;
    else
        chart.row = wg::standard().classes.front();
    if (!facts.lastPeriod.isValid())
        return chart;
    for (const profile::LoggedWeight& e : profile::loggedWeights(db))
        chart.gains.append({wg::calendarDays(facts.lastPeriod, e.date) / 7.0,
                            (wg::grams(e.weightKg) - wg::grams(facts.prePregnancyKg)) / 1000.0});
    for (const visits::TrendPoint& t : points)
        if (t.judged)
            chart.visits.append({t.pregnancyDay / 7.0, t.gainG / 1000.0});
    chart.todayWeek = wg::calendarDays(facts.lastPeriod, today) / 7.0;
    return chart;
}

void runTrendReport(QWidget* parent, store::Database& db, const QDate& today) {
    const visits::ClientFacts facts = visits::clientFacts(db);
    const QList<visits::TrendPoint> points = visits::trend(db);
    writePicture(weightGainChartImage(visitGainChart(db, facts, points, today)),
                 QStringLiteral("lssfzz.bmp"));
    writePicture(visitTrendChartImage(points), QStringLiteral("lssfqs.bmp"));

    ConnectionRows rows;
    rows.columns = {QStringLiteral("no"),      QStringLiteral("rq"),     QStringLiteral("week"),
                    QStringLiteral("tz"),      QStringLiteral("gain"),   QStringLiteral("band"),
                    QStringLiteral("verdict"), QStringLiteral("energy"), QStringLiteral("protein"),
                    QStringLiteral("ca"),      QStringLiteral("fe"),     QStringLiteral("shares"),
                    QStringLiteral("layers"),  QStringLiteral("survey")};
    ConnectionRows others;
    others.columns = {QStringLiteral("rq")};
    QList<int> otherIds;
    for (const store::schema::Nutrient& nutrient : store::schema::kNutrients)
        if (nutrient.id != visits::kEnergyId && nutrient.id != visits::kProteinId &&
            nutrient.id != visits::kCalciumId && nutrient.id != visits::kIronId) {
            otherIds << nutrient.id;
            others.columns << QStringLiteral("n%1").arg(nutrient.id);
        }
    int no = 0;
    for (const visits::TrendPoint& t : points) {
        const wg::GainBand& band = t.verdict.band;
        rows.rows.append(
            {++no, t.visit.date.toString(kDateFormat), t.week, number(t.visit.weightKg, 2),
             t.judged ? wg::kilograms(t.gainG, 1) : QStringLiteral("—"),
             t.judged
                 ? QStringLiteral("%1–%2").arg(wg::kilograms(band.lowerG, 1), wg::kilograms(band.upperG, 1))
                 : QStringLiteral("—"),
             t.judged ? wg::verdictText(t.verdict) : QStringLiteral("—"),
             t.hasSurvey ? percentText(t.percent[visits::kEnergyId - 1]) : QStringLiteral("—"),
             t.hasSurvey ? percentText(t.percent[visits::kProteinId - 1]) : QStringLiteral("—"),
             t.hasSurvey ? percentText(t.percent[visits::kCalciumId - 1]) : QStringLiteral("—"),
             t.hasSurvey ? percentText(t.percent[visits::kIronId - 1]) : QStringLiteral("—"),
             t.hasSurvey ? QStringLiteral("%1 / %2 / %3")
                               .arg(number(t.shares[0], 1), number(t.shares[1], 1), number(t.shares[2], 1))
                         : QStringLiteral("—"),
             t.hasSurvey && t.layersJudged > 0
                 ? QStringLiteral("%1 / %2").arg(t.layersMet).arg(t.layersJudged)
                 : QStringLiteral("—"),
             t.hasSurvey ? 1 : 0});
        if (t.hasSurvey) {
            QVector<QVariant> row{t.visit.date.toString(kDateFormat)};
            for (int id : std::as_const(otherIds))
                row << percentText(t.percent[size_t(id - 1)]);
            others.rows.append(row);
        }
    }
    ConnectionRows person;
    person.columns = {QStringLiteral("name"), QStringLiteral("stage"), QStringLiteral("cls")};
    const wg::GainClassRow* row = visits::gainClassOf(facts);
    person.rows.append(
        {facts.name, facts.storedStage,
         row && visits::pregnancyJudged(facts)
             ? row->name + QStringLiteral("（") + wg::bandDerivationText(*row) + QStringLiteral("）")
             : QString()});
    ReportRunner runner(parent);
    runner.setProjectFile(QStringLiteral("sfqs.rav"));
    runner.setPrintJobTitle(QStringLiteral("随访趋势"));
    runner.addConnection(QStringLiteral("RvDataSetConnection1"), person);
    runner.addConnection(QStringLiteral("RvDataSetConnection2"), rows);
    runner.addConnection(QStringLiteral("RvDataSetConnection3"), others);
    runner.execute();
}

void runPrescription(QWidget* parent, store::Database& db, const PrescriptionChoice& choice) {
    const visits::ClientFacts facts = visits::clientFacts(db);
    std::optional<visits::Visit> found;
    for (const visits::Visit& v : visits::visitList(db))
        if (v.id == choice.visitId)
            found = v;
    if (!found)
        return;
    const visits::Visit& visit = *found;
    const QDate delivery = visits::storedDelivery(db);

    // The pregnancy period at the visit, by the profile's own count, picks the guide's column.
    QString period = facts.storedPeriod;
    if (visits::pregnancyJudged(facts))
        period = store::schema::storedText(
            profile::pregnancyPeriod(profile::pregnancyDayCount(facts.lastPeriod, visit.date)));

    QString verdict = QStringLiteral("—");
    QString aim = QStringLiteral("—");
    const wg::GainClassRow* row = visits::gainClassOf(facts);
    if (row && visits::pregnancyJudged(facts)) {
        const int day = wg::calendarDays(facts.lastPeriod, visit.date);
        const qint64 gain = wg::grams(visit.weightKg) - wg::grams(facts.prePregnancyKg);
        const wg::GainVerdict v = wg::verdictOnDay(*row, day, gain);
        verdict = QStringLiteral("%1（较孕前增重 %2 kg，推荐 %3–%4 kg；孕前 %5）")
                      .arg(wg::verdictText(v), wg::kilograms(gain, 1), wg::kilograms(v.band.lowerG, 1),
                           wg::kilograms(v.band.upperG, 1), row->name);
        const int target = visit.nextVisit.isValid() ? wg::calendarDays(facts.lastPeriod, visit.nextVisit)
                                                     : day + visits::kDefaultAimDays;
        if (const auto a = visits::gainAim(*row, day, gain, std::min(target, wg::kTermWeek * 7)))
            aim = visits::gainAimText(*a, visit.nextVisit);
    }

    ConnectionRows head;
    head.columns = {QStringLiteral("name"),       QStringLiteral("rq"),     QStringLiteral("stage"),
                    QStringLiteral("week"),       QStringLiteral("zd"),     QStringLiteral("verdict"),
                    QStringLiteral("aim"),        QStringLiteral("energy"), QStringLiteral("next"),
                    QStringLiteral("flags"),      QStringLiteral("column"), QStringLiteral("sample"),
                    QStringLiteral("mealsource"), QStringLiteral("gdm")};
    head.rows.append({facts.name, visit.date.toString(kDateFormat), facts.storedStage,
                      visits::visitWeekText(facts.storedStage, facts.lastPeriod, delivery, visit.date),
                      visit.diagnosis.isEmpty() ? QStringLiteral("—") : visit.diagnosis, verdict, aim,
                      visit.energyTargetKcal
                          ? QStringLiteral("%1 kcal/天").arg(number(*visit.energyTargetKcal, 0))
                          : QStringLiteral("—"),
                      visit.nextVisit.isValid() ? visit.nextVisit.toString(kDateFormat) : QStringLiteral("—"),
                      visits::flagsText(visit), visits::guideColumnTitle(facts.storedStage, period),
                      choice.sampleTitle, visits::mealShareSource(), visit.hyperglycaemia ? 1 : 0});
    ConnectionRows guide;
    guide.columns = {QStringLiteral("name"), QStringLiteral("amount")};
    for (const visits::GuideAmountLine& line : visits::guideAmounts(facts.storedStage, period))
        guide.rows.append({line.name, line.amount});
    ConnectionRows meals;
    meals.columns = {QStringLiteral("meal"), QStringLiteral("share")};
    for (const visits::MealShareLine& line : visits::mealShares(visit.hyperglycaemia))
        meals.rows.append({line.meal, line.share});
    ConnectionRows sample;
    sample.columns = {QStringLiteral("meal"), QStringLiteral("dishes")};
    for (const visits::SampleMeal& meal : choice.sample)
        sample.rows.append({meal.meal, meal.dishes});
    ConnectionRows advice;
    advice.columns = {QStringLiteral("line")};
    for (const QString& line : choice.advice.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            advice.rows.append({line.trimmed()});

    ReportRunner runner(parent);
    runner.setProjectFile(QStringLiteral("yfcf.rav"));
    runner.setPrintJobTitle(QStringLiteral("营养处方"));
    runner.addConnection(QStringLiteral("RvDataSetConnection1"), head);
    runner.addConnection(QStringLiteral("RvDataSetConnection2"), guide);
    runner.addConnection(QStringLiteral("RvDataSetConnection3"), meals);
    runner.addConnection(QStringLiteral("RvDataSetConnection4"), sample);
    runner.addConnection(QStringLiteral("RvDataSetConnection5"), advice);
    runner.execute();
}

} // namespace reports
