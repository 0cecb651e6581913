#pragma once

// The summary report's rows: every diet entry whose food is in the composition table,
// with its day, name, weight and the twelve amounts that this weight supplies.

#include <QList>
#include <QString>
#include <QStringList>

namespace store {
class Database;
class Query;
} // namespace store

namespace analysis {

// The per-food intake statement. One row per entry whose food name is in Foodnurti
// (an entry of a deleted food drops out); an entry whose day is gone is still listed,
// with a NULL day. Sorted by day. 15 columns: tsid, swname, zl, then the food's value
// per 100 g × zl / 100 rounded by the store to two decimals, for energy, carbohydrate,
// fat, protein, vitamin A, B1, B2, C, calcium, iron, zinc and selenium, named after
// their Foodnurti fields (energy, carbohydra, fat, protein, vita, vitb1, vitb2, vitc,
// ca, fe, zn, se) so that the report can refer to them.
QString summaryStatement();

// Sets the query's statement to the one above and opens it.
void openSummary(store::Query& query);

// The entries that the statement above leaves out because their name is no food's name
// as it stands: columns n (their number, on every row), tsid, swname, zl, sorted by day.
// Sets the query's statement and opens it.
void openSummaryUncounted(store::Query& query);

// The daily means of the fourteen amounts, in the statement's order and named as its
// columns, computed as the intake analysis computes its means (every entry counted, the
// sum divided by the days with at least one entry, cut to two decimals), so the
// summary can be checked against the analysis figure by figure. days is 0 (and every
// mean 0) when no day has an entry.
struct SummaryMeans {
    int days = 0;
    QStringList columns;
    QList<double> values;
};
SummaryMeans summaryMeans(store::Database& db);

// ---- 导出CSV --------------------------------------------------------------------------
// The header row of the summary's CSV export, one Chinese column name with its unit per
// column of summaryStatement(), in the same order. The export itself (UTF-8 with a
// byte-order mark) is the report runner's; this is what the summary window hands it.
QStringList summaryCsvHeaders();

} // namespace analysis
