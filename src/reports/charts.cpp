// Interim: the chart pictures are drawn by the reports work.
#include "reports/charts.h"

#include "reports/report_runner.h"

namespace reports {

void saveEnergyPie(store::Database&, const QString&) {
    throw ReportError(QStringLiteral("能量饼图尚未提供"));
}

void saveBmiBars(store::Database&, const QString&, const QString&) {
    throw ReportError(QStringLiteral("体质指数图尚未提供"));
}

} // namespace reports
