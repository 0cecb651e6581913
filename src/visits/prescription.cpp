/*
 * Turns a visit's figures and stored stage texts into the lines of a take-home advice page: a
 * weekly weight-gain aim, food-guide amounts, each meal's share of the day and a sample day's
 * dishes. The parts are independent and can be called in any order, except that the gain wording
 * needs an aim already worked out. The two meal-share functions read one resource text, loaded
 * once and then kept. When an input has no match, the result is an empty list, string or optional,
 * so the caller can leave that part out.
 */
#include "visits/prescription.h"

#include "analysis/food_guide.h"
#include "store/schema.h"

#include <QFile>
#include <QRegularExpression>

namespace visits {

namespace wg = profile::weightgain;
namespace fg = analysis::foodguide;

// Spreads the gap between the present gain and the target day's band evenly over the weeks left.
// With 8000 g gained, a band of 9000 to 11000 g and 14 days to go, weeks is 2 and the aim is 500
// to 1500 g a week.
std::optional<GainAim> gainAim(const wg::GainClassRow& row, int day, qint64 gainG, int targetDay) {
    // Keeps weeks above zero, so the division below is defined.
    if (targetDay <= day)
        return std::nullopt;
    const wg::GainBand band = wg::bandOnDay(row, targetDay);
    const double weeks = (targetDay - day) / 7.0;
    auto perWeek = [&](qint64 edgeG) { return qint64(std::llround(double(edgeG - gainG) / weeks)); };
    GainAim aim;
    // An edge already passed gives 0, since a negative rate would advise losing weight. Inside the
    // band only the low rate becomes 0; above it both do.
    aim.highGPerWeek = std::max<qint64>(0, perWeek(band.upperG));
    aim.lowGPerWeek = std::max<qint64>(0, perWeek(band.lowerG));
    // Strict: a gain exactly on the upper edge is not over, though its high rate is 0.
    aim.over = band.upperG < gainG;
    return aim;
}

// An invalid date switches the wording to "in four weeks", so the aim must then have been worked
// out for a day four weeks ahead. When the aim is over, its rates are not printed.
QString gainAimText(const GainAim& aim, const QDate& until) {
    if (aim.over)
        return QStringLiteral("体重已高于%1的推荐范围，建议保持体重、控制增重")
            .arg(until.isValid()
                     ? QStringLiteral("下次随访（%1）时").arg(until.toString(QStringLiteral("yyyy-MM-dd")))
                     : QStringLiteral("四周后"));
    return QStringLiteral("每周增重 %1–%2 kg（至%3）")
        .arg(wg::kilograms(aim.lowGPerWeek, 2), wg::kilograms(aim.highGPerWeek, 2),
             until.isValid()
                 ? QStringLiteral(" %1 下次随访").arg(until.toString(QStringLiteral("yyyy-MM-dd")))
                 : QStringLiteral("四周后"));
}

namespace {

std::optional<fg::GuideColumn> columnOf(const QString& storedStage, const QString& storedPeriod) {
    return fg::columnFor(storedStage, storedPeriod);
}

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The static keeps the first read for the life of the process, a failed one included: that leaves
// an empty text, which parseMealSplit rejects as having no meals.
const QString& mealSplitText() {
    static const QString text = readResource(QStringLiteral(":/standards/meal_split.tsv"));
    return text;
}

} // namespace

QString guideColumnTitle(const QString& storedStage, const QString& storedPeriod) {
    const auto column = columnOf(storedStage, storedPeriod);
    return column ? fg::columnTitle(*column) : QString();
}

QList<GuideAmountLine> guideAmounts(const QString& storedStage, const QString& storedPeriod) {
    QList<GuideAmountLine> lines;
    const auto column = columnOf(storedStage, storedPeriod);
    if (!column)
        return lines;
    for (const fg::GuideRow& row : fg::foodGuide().rows) {
        const fg::Amount& amount = row.amounts[size_t(*column)];
        // The water row is not judged, but its amount is advice all the same: print it as given.
        const fg::Reading reading = row.reading == fg::Reading::NotJudged ? fg::Reading::About : row.reading;
        QString text = fg::amountText(amount, reading);
        if (row.reading == fg::Reading::NotJudged && amount.single())
            text = QString::number(amount.low, 'g', 6);
        lines.append({row.name, text});
    }
    return lines;
}

// All or nothing: one bad row discards the whole table. `error` may be null and is written only on
// failure.
std::optional<QList<QStringList>> parseMealSplit(const QString& text, QString* error) {
    // Accepts "-", "30" or "25-30": one or two digits a side, a plain hyphen and no percent sign,
    // so "100" is refused.
    static const QRegularExpression share(QStringLiteral("^(-|[0-9]{1,2}(-[0-9]{1,2})?)$"));
    QList<QStringList> rows;
    bool header = true;
    int lineNo = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the file.
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Trimming also drops a trailing tab, so a row whose last cell is empty comes out with two
        // cells and is refused; "-" has to stand for no share.
        const QStringList cells = raw.trimmed().split(QLatin1Char('\t'));
        if (header) {
            if (cells != QStringList{QStringLiteral("meal"), QStringLiteral("general"),
                                     QStringLiteral("hyperglycaemia_in_pregnancy")}) {
                if (error)
                    *error = QStringLiteral("line %1: unexpected header").arg(lineNo);
                return std::nullopt;
            }
            header = false;
            continue;
        }
        if (cells.size() != 3 || cells[0].isEmpty() || !share.match(cells[1]).hasMatch() ||
            !share.match(cells[2]).hasMatch()) {
            if (error)
                *error = QStringLiteral("line %1: a meal and two shares expected").arg(lineNo);
            return std::nullopt;
        }
        rows.append(cells);
    }
    if (header || rows.isEmpty()) {
        if (error)
            *error = QStringLiteral("no meals");
        return std::nullopt;
    }
    return rows;
}

QList<MealShareLine> mealShares(bool hyperglycaemia) {
    QList<MealShareLine> lines;
    const auto rows = parseMealSplit(mealSplitText());
    if (!rows)
        return lines;
    for (const QStringList& row : *rows) {
        // Cell 0 is the meal, 1 the general share and 2 the hyperglycaemia share, the order the
        // header check enforces.
        const QString cell = row[hyperglycaemia ? 2 : 1];
        if (cell == QLatin1String("-"))
            continue;
        lines.append(
            {row[0], QString(cell).replace(QLatin1Char('-'), QStringLiteral("–")) + QStringLiteral(" %")});
    }
    return lines;
}

QString mealShareSource() {
    // The file names its columns by their keys, wherever they stand in the sentence ("general：…",
    // "general 列"); the page she takes home names them in words.
    static const QRegularExpression general(QStringLiteral("\\s*\\bgeneral\\b\\s*"));
    // The surrounding blanks are part of the match, so "general 列" becomes "一般列" with no gap left.
    static const QRegularExpression hyperglycaemia(
        QStringLiteral("\\s*\\bhyperglycaemia_in_pregnancy\\b\\s*"));
    for (const QString& line : mealSplitText().split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("# ")))
            return line.mid(2)
                .trimmed()
                .replace(hyperglycaemia, QStringLiteral("妊娠期高血糖"))
                .replace(general, QStringLiteral("一般"));
    return {};
}

QList<SampleMeal> sampleDay(const sheets::Sheet& menu) {
    QList<SampleMeal> meals;
    for (const sheets::Section& section : menu.sections) {
        SampleMeal meal;
        meal.meal = section.heading;
        meal.meal.remove(QStringLiteral("【")).remove(QStringLiteral("】"));
        QStringList dishes;
        QString dish;
        QStringList foods;
        // Closes the dish being gathered and resets both variables for the next. A dish 粥 followed
        // by the food 大米 at 50 g gives "粥（大米 50 g）"; a dish without foods stays a bare name.
        auto flush = [&] {
            if (!dish.isEmpty() || !foods.isEmpty())
                dishes << (foods.isEmpty()
                               ? dish
                               : QStringLiteral("%1（%2）").arg(dish, foods.join(QStringLiteral("，"))));
            dish.clear();
            foods.clear();
        };
        for (const sheets::Entry& e : section.entries) {
            if (e.kind == sheets::Entry::Kind::Dish) {
                flush();
                dish = e.text;
            } else if (e.kind == sheets::Entry::Kind::Food) {
                foods << QStringLiteral("%1 %2 g").arg(e.text, QString::number(e.grams, 'g', 6));
            }
        }
        // The last dish has no following one to close it.
        flush();
        meal.dishes = dishes.join(QStringLiteral("；"));
        if (!meal.dishes.isEmpty())
            meals.append(meal);
    }
    return meals;
}

// The stage is tested before the period, so a period stored beside a childbearing-age or lactating
// stage has no effect. Any other stage is decided by the period alone, and an unmatched period
// gives an empty string.
QString menuStageFor(const QString& storedStage, const QString& storedPeriod) {
    using store::schema::PregnancyPeriod;
    using store::schema::Stage;
    if (storedStage == store::schema::storedText(Stage::ChildbearingAge))
        return QStringLiteral("育龄");
    if (storedStage == store::schema::storedText(Stage::Lactating))
        return QStringLiteral("乳母");
    if (storedPeriod == store::schema::storedText(PregnancyPeriod::Early))
        return QStringLiteral("孕早期");
    if (storedPeriod == store::schema::storedText(PregnancyPeriod::Middle))
        return QStringLiteral("孕中期");
    if (storedPeriod == store::schema::storedText(PregnancyPeriod::Late))
        return QStringLiteral("孕后期");
    return {};
}

} // namespace visits
