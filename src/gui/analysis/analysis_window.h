#pragma once

#include "gui/analysis/progress_strip.h"
#include "reports/report_runner.h"
#include "store/query.h"

class QTimer;

namespace store {
class Database;
}

// The analysis progress window: a lime strip shown while the intake analysis runs. One
// second after it opens, its timer runs the analysis once: the means, the comparison
// with the reference intakes and the energy split are stored, the pie is saved as
// "lsbmp1.bmp", the appraisals are selected and the analysis report of the woman's stage
// runs with the parameter "days". Then the strip closes itself, after a failure too.
class TForm13 : public gui::ProgressStrip {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 1000;

    TForm13(QWidget* opener, store::Database& db);

    QTimer* Timer1;
    store::Query ADOTable_ts; // at the end, the 14 nutrient rows for the report
    store::Query ADOQuery_gy; // at the end, the profile for the report
    store::Query ADOQuery1;   // appraisals below 90 %
    store::Query ADOQuery2;   // appraisals above 110 %
    reports::ReportRunner RvProject1;

    void Timer1Timer();

private:
    void analyse();

    store::Database& db_;
};

extern TForm13* Form13;
