#include "gui/analysis/summary_window.h"

#include "analysis/summary_report.h"

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* opener, store::Database& db)
    : gui::ProgressStrip(opener, QSize(218, 22)), ADOQuery1(db), ADOQuery2(db), RvProject1(this) {
    setObjectName(QStringLiteral("Form14"));
}

void TForm14::work() {
    // Read anew, so the report shows the diet record as it is now.
    analysis::openSummary(ADOQuery1);
    analysis::openSummaryUncounted(ADOQuery2);
    RvProject1.setProjectFile(QStringLiteral("sumrep.rav"));
    RvProject1.setPrintJobTitle(QStringLiteral("体质测试报告"));
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection1"), ADOQuery1);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection2"), ADOQuery2);
    // For a spreadsheet: the same rows, headed in Chinese with their units.
    RvProject1.addCsvExport(QStringLiteral("导出CSV"), QStringLiteral("RvDataSetConnection1"),
                            analysis::summaryCsvHeaders());
    RvProject1.execute();
}
