#include "gui/analysis/summary_window.h"

#include "analysis/summary_report.h"
#include "gui/error_guard.h"

#include <QTimer>

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* opener, store::Database& db)
    : gui::ProgressStrip(opener, QSize(218, 22)), ADOQuery1(db), RvProject1(this) {
    setObjectName(QStringLiteral("Form14"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kStartDelayMs);
    connect(Timer1, &QTimer::timeout, this, &TForm14::Timer1Timer);
    Timer1->start();
}

void TForm14::Timer1Timer() {
    Timer1->stop(); // the report runs once
    gui::guarded(this, [this] { runReport(); });
    // After the preview, or after a failure was shown: the strip has no close control.
    finish();
}

void TForm14::runReport() {
    // Read anew, so the report shows the diet record as it is now.
    analysis::openSummary(ADOQuery1);
    RvProject1.setProjectFile(QStringLiteral("sumrep.rav"));
    RvProject1.setPrintJobTitle(QStringLiteral("体质测试报告"));
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection1"), ADOQuery1);
    // For a spreadsheet: the same rows, headed in Chinese with their units.
    RvProject1.addCsvExport(QStringLiteral("导出CSV"), QStringLiteral("RvDataSetConnection1"),
                            analysis::summaryCsvHeaders());
    RvProject1.execute();
}
