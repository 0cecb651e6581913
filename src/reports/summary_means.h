#pragma once

#include "reports/report_runner.h"

namespace store {
class Database;
}

namespace reports {

// The summary report's row of daily means (analysis::summaryMeans) as a connection: one
// row with `days` (the divisor) and the fourteen means named as the summary's columns;
// no row when no day has an entry.
ConnectionRows summaryMeansRows(store::Database& db);

} // namespace reports
