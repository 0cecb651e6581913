#include "analysis/intake_analysis.h"

#include "common/decimal_cut.h"
#include "store/database.h"
#include "store/error.h"
#include "store/query.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace analysis {

namespace schema = store::schema;

namespace {

// Every character that QString::trimmed() takes for a blank, so that the store can trim
// a food name exactly as the windows do before they look it up.
const QString& blankCharacters() {
    static const QString blanks = [] {
        QString s;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            if (QChar(c).isSpace())
                s.append(QChar(c));
        }
        return s;
    }();
    return blanks;
}

// The 14 analysed fields, in id order, qualified by `alias`.
QString nutrientColumns(const QString& alias) {
    QStringList columns;
    for (const schema::Nutrient& n : schema::kNutrients)
        columns << alias + QLatin1Char('.') + QString::fromLatin1(n.field);
    return columns.join(QLatin1Char(','));
}

} // namespace

NutrientValues sumEntries(store::Database& db) {
    // One row per entry in stored order with the values of its food. A repeated food name
    // takes the food stored first, which is the first row a lookup by name returns.
    store::Query entries(db);
    entries.setSql(QStringLiteral("SELECT fc.zl,%1 FROM %2 AS fc LEFT JOIN %3 AS f ON f.rowid = "
                                  "(SELECT rowid FROM %3 WHERE foodname = trim(coalesce(fc.swname,''), "
                                  ":blanks) ORDER BY rowid LIMIT 1) ORDER BY fc.rowid")
                       .arg(nutrientColumns(QStringLiteral("f")), QLatin1String(schema::kEntries),
                            QLatin1String(schema::kFoods)));
    entries.bind(QStringLiteral("blanks"), blankCharacters());
    entries.open();

    NutrientValues sums{};
    const store::ResultRows& rows = entries.rows();
    for (int r = 0; r < rows.recordCount(); ++r) {
        const double weight = store::Field(rows.value(r, 0)).asDouble();
        for (int k = 0; k < schema::kNutrientCount; ++k) {
            // A missing food or a NULL value reads as 0 and is still added, so the sum
            // keeps the very bits of one lookup per entry.
            const double value = store::Field(rows.value(r, k + 1)).asDouble();
            sums[static_cast<size_t>(k)] += value * weight / 100;
        }
    }
    return sums;
}

int countDays(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select count(*) as xyz from %1 ").arg(QLatin1String(schema::kDays)));
    q.open();
    return static_cast<int>(q.field(QStringLiteral("xyz")).asInt());
}

qint64 lastDayNumber(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select tsid from %1 order by rowid desc limit 1").arg(QLatin1String(schema::kDays)));
    q.open();
    return q.scalar().asInt();
}

double dailyMean(double sum, int days) {
    // The quotient is taken in extended precision and its 15 significant digits decide
    // which hundredths are kept; a double quotient can round across a hundredth there
    // (300.0899999999985 / 3 keeps 100.02, its double quotient would keep 100.03). Read
    // back as a double, those 15 digits print the same, so the common cut keeps the same
    // hundredths, and the stored value is the double of that two-decimal number.
    const long double quotient = static_cast<long double>(sum) / static_cast<long double>(days);
    char text[64];
    std::snprintf(text, sizeof text, "%.14Le", quotient);
    return common::cutTwoDecimals(std::strtod(text, nullptr));
}

EnergySplit energySplit(double proteinGrams, double fatGrams, double carbohydrateGrams) {
    const double protein = proteinGrams * schema::kKcalPerGramProtein;
    const double fat = fatGrams * schema::kKcalPerGramFat;
    const double carbohydrate = carbohydrateGrams * schema::kKcalPerGramCarbohydrate;
    double total = protein + fat + carbohydrate;
    if (!(total > 0))
        total = 1;
    const double proteinShare = protein / total * 100;
    const double fatShare = fat / total * 100;
    const double carbohydrateShare = carbohydrate / total * 100;
    return {common::cutTwoDecimals(proteinShare), common::cutTwoDecimals(fatShare),
            common::cutTwoDecimals(carbohydrateShare)};
}

StoredAnalysis storeAnalysis(store::Database& db, const NutrientValues& sums, int days) {
    if (days <= 0)
        throw store::Error(store::Error::Kind::Usage, SQLITE_MISUSE,
                           QStringLiteral("no days to divide the intake by"));
    StoredAnalysis result;
    store::Transaction transaction(db);
    store::Query q(db);

    // The daily means, one constant statement per nutrient id.
    for (const schema::Nutrient& n : schema::kNutrients) {
        const double mean = dailyMean(sums[static_cast<size_t>(n.id - 1)], days);
        result.means[static_cast<size_t>(n.id - 1)] = mean;
        q.setSql(QStringLiteral("update %1 set srl=:s_ene where id=%2").arg(QLatin1String(schema::kAnalysis)).arg(n.id));
        q.bind(QStringLiteral("s_ene"), mean);
        q.execute();
    }

    // The comparison with the reference intakes. Its failure alone does not stop the
    // analysis: the rows keep their previous cz and dris. It runs in a savepoint so that
    // a failure undoes just this statement; a failure that took the whole transaction
    // with it (the store rolled everything back) ends the analysis with nothing written.
    try {
        store::Transaction comparison(db);
        q.setSql(QStringLiteral("update %1 set cz=round(srl-ckl,2),dris=round(srl/ckl*100,2) where ckl<>0")
                     .arg(QLatin1String(schema::kAnalysis)));
        q.execute();
        comparison.commit();
    } catch (const store::Error& e) {
        if (sqlite3_get_autocommit(db.handle()))
            throw;
        result.comparisonFailed = true;
        result.comparisonError = e.message();
    }

    // The energy split from the means as stored.
    auto storedMean = [&](int id) {
        q.setSql(QStringLiteral("select srl from %1 where id=%2").arg(QLatin1String(schema::kAnalysis)).arg(id));
        q.open();
        return q.scalar().asDouble();
    };
    const double protein = storedMean(schema::kProteinId);
    const double fat = storedMean(schema::kFatId);
    const double carbohydrate = storedMean(schema::kCarbohydrateId);
    result.split = energySplit(protein, fat, carbohydrate);
    const double shares[3] = {result.split.protein, result.split.fat, result.split.carbohydrate};
    for (int id = 1; id <= 3; ++id) {
        q.setSql(QStringLiteral("update %1 set value1=:lszs1 where id=%2").arg(QLatin1String(schema::kEnergySplit)).arg(id));
        q.bind(QStringLiteral("lszs1"), shares[id - 1]);
        q.execute();
    }

    transaction.commit();
    return result;
}

IntakeAnalysis analyseIntake(store::Database& db) {
    IntakeAnalysis analysis;
    analysis.sums = sumEntries(db);
    analysis.days = countDays(db);
    if (analysis.days <= 0) {
        analysis.noDays = true;
        return analysis;
    }
    analysis.stored = storeAnalysis(db, analysis.sums, analysis.days);
    return analysis;
}

void openAppraisals(store::Query& query, schema::AppraisalRange range) {
    // The range text and the bound are constants of the statement, never input. Ordered
    // by nutrient so the report lists the appraisals in the order of its table.
    const bool below = range == schema::AppraisalRange::Below90;
    query.close();
    query.setSql(QStringLiteral("SELECT app_pj.content, app_pj.rg_name, app_pj.appraise FROM lsyysfx INNER JOIN "
                                "app_pj ON lsyysfx.id = app_pj.z_id WHERE app_pj.range='%1'and lsyysfx.dris%2 "
                                "ORDER BY lsyysfx.id, app_pj.rowid")
                     .arg(schema::storedText(range), below ? QStringLiteral("<90") : QStringLiteral(">110")));
    query.open();
}

QString reportProjectFor(const QString& storedStage) {
    switch (schema::stageOf(storedStage)) {
    case schema::Stage::ChildbearingAge:
        return QStringLiteral("yyfx.rav");
    case schema::Stage::Pregnant:
        return QStringLiteral("yyfx_yf.rav");
    case schema::Stage::Lactating:
        break;
    }
    return QStringLiteral("yyfx_rm.rav");
}

} // namespace analysis
