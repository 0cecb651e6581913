/*
 * Turns the analysis means into a one-row report connection, led by the day count.
 */
#include "reports/summary_means.h"

#include "analysis/summary_report.h"

namespace reports {

ConnectionRows summaryMeansRows(store::Database& db) {
    const analysis::SummaryMeans means = analysis::summaryMeans(db);
    ConnectionRows rows;
    rows.columns << QStringLiteral("days") << means.columns;
    // The columns are already set, so template fields still resolve without rows.
    if (means.days <= 0)
        return rows;
    QVector<QVariant> row{means.days};
    for (double v : means.values)
        row.append(v);
    rows.rows.append(row);
    return rows;
}

} // namespace reports
