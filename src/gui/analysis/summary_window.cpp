#include "gui/analysis/summary_window.h"

#include "analysis/summary_report.h"
#include "profile/profile_store.h"
#include "reports/summary_means.h"

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* opener, store::Database& db)
    : gui::ProgressStrip(opener, QSize(218, 22)), ADOQuery1(db), ADOQuery2(db), ADOQuery3(db),
      RvProject1(this), db_(db) {
    setObjectName(QStringLiteral("Form14"));
}

void TForm14::work() {
    // Read anew, so the report shows the diet record as it is now.
    analysis::openSummary(ADOQuery1);
    analysis::openSummaryUncounted(ADOQuery2);
    profile::openStoredProfile(ADOQuery3); // her name and stage in the running header
    RvProject1.setProjectFile(QStringLiteral("sumrep.rav"));
    RvProject1.setPrintJobTitle(QStringLiteral("体质测试报告"));
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection1"), ADOQuery1);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection2"), ADOQuery2);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection3"), ADOQuery3);
    // The daily means as the analysis computes them, to check one against the other.
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection4"), reports::summaryMeansRows(db_));
    // For a spreadsheet: the same rows, headed in Chinese with their units.
    RvProject1.addCsvExport(QStringLiteral("导出CSV"), QStringLiteral("RvDataSetConnection1"),
                            analysis::summaryCsvHeaders());
    RvProject1.execute();
}
