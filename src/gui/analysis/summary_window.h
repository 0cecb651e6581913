#pragma once

#include "gui/analysis/progress_strip.h"
#include "reports/report_runner.h"
#include "store/query.h"

class QTimer;

namespace store {
class Database;
}

// The summary progress window: a lime strip shown while the summary report is prepared.
// Two seconds after it opens, its timer reads the diet record entry by entry with the
// amounts each weight supplies and runs "sumrep.rav" over it; then the strip closes
// itself, after a failure too. It writes nothing.
class TForm14 : public gui::ProgressStrip {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 2000;

    TForm14(QWidget* opener, store::Database& db);

    QTimer* Timer1;
    store::Query ADOQuery1; // the per-food intake rows
    reports::ReportRunner RvProject1;

    void Timer1Timer();

private:
    void runReport();
};

extern TForm14* Form14;
