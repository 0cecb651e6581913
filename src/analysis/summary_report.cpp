#include "analysis/summary_report.h"

#include "analysis/intake_analysis.h"
#include "store/query.h"

#include "store/schema.h"

#include <algorithm>
#include <array>

namespace analysis {

namespace {

struct Amount {
    const char* field; // Foodnurti field, also the column's name
    const char* title; // column title of the export: name and unit
};

// The report's order, not the analysis's: carbohydrate before fat and protein, the
// vitamins A, E, B1, B2, niacin and C, then the minerals.
constexpr std::array<Amount, 14> kAmounts{{
    {"energy", "能量(kcal)"},
    {"carbohydra", "碳水化物(g)"},
    {"fat", "脂肪(g)"},
    {"protein", "蛋白质(g)"},
    {"vita", "维生素A(μg RE)"},
    {"vite", "维生素E(mg)"},
    {"vitb1", "维生素B1(mg)"},
    {"vitb2", "维生素B2(mg)"},
    {"vitpp", "尼克酸(mg)"},
    {"vitc", "维生素C(mg)"},
    {"ca", "钙(mg)"},
    {"fe", "铁(mg)"},
    {"zn", "锌(mg)"},
    {"se", "硒(μg)"},
}};

} // namespace

QString summaryStatement() {
    QStringList columns{QStringLiteral("[ts].[tsid]"), QStringLiteral("[foodcheck].[swname]"),
                        QStringLiteral("[foodcheck].[zl]")};
    for (const Amount& a : kAmounts)
        columns << QStringLiteral("round([Foodnurti].[%1]/100*[foodcheck].[zl],2) AS [%1]")
                       .arg(QLatin1String(a.field));
    // Every entry with or without its day: the entries are the left side of the join.
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(
               "\nFROM (foodcheck LEFT JOIN ts ON [ts].[tsid]=[foodcheck].[tc]) INNER JOIN Foodnurti "
               "ON [foodcheck].[swname]=[Foodnurti].[foodname] order by [ts].[tsid]");
}

void openSummary(store::Query& query) {
    query.close();
    query.setSql(summaryStatement());
    query.open();
}

void openSummaryUncounted(store::Query& query) {
    // The summary's join compares the stored name as it is, untrimmed.
    query.close();
    query.setSql(uncountedStatement(QStringLiteral("fc.swname")));
    query.open();
}

SummaryMeans summaryMeans(store::Database& db) {
    SummaryMeans out;
    // The analysis's own sums and divisor, so the row reads as the analysis does.
    const NutrientValues sums = sumEntries(db);
    out.days = countEatingDays(db);
    for (const Amount& a : kAmounts) {
        const auto n = std::find_if(store::schema::kNutrients.begin(), store::schema::kNutrients.end(),
                                    [&a](const store::schema::Nutrient& x) {
                                        return QLatin1String(x.field) == QLatin1String(a.field);
                                    });
        const double sum = sums[static_cast<size_t>(n - store::schema::kNutrients.begin())];
        out.columns << QString::fromLatin1(a.field);
        out.values << (out.days > 0 ? dailyMean(sum, out.days) : 0.0);
    }
    return out;
}

QStringList summaryCsvHeaders() {
    QStringList headers{QStringLiteral("天次"), QStringLiteral("食物名称"), QStringLiteral("重量(g)")};
    for (const Amount& a : kAmounts)
        headers << QString::fromUtf8(a.title);
    return headers;
}

} // namespace analysis
