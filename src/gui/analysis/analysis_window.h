#pragma once

#include "gui/analysis/progress_strip.h"
#include "reports/report_runner.h"
#include "store/query.h"

namespace store {
class Database;
}

// The analysis progress window: a lime strip shown while the intake analysis runs. As
// soon as it is on screen the analysis runs once: the means, the comparison with the
// reference intakes and the energy split are stored, the pie is saved as "lsbmp1.bmp",
// the appraisals are selected and the analysis report of the woman's stage runs with the
// parameter "days", the number of days the means were divided by. Entries whose food is
// not in the composition table are counted on the strip and listed by the report. Then
// the strip closes itself, after a failure too.
class TForm13 : public gui::ProgressStrip {
    Q_OBJECT
public:
    TForm13(QWidget* opener, store::Database& db);

private:
    store::Query ADOTable_ts; // at the end, the 14 nutrient rows for the report
    store::Query ADOQuery_gy; // at the end, the profile for the report
    store::Query ADOQuery1;   // appraisals below 90 %
    store::Query ADOQuery2;   // appraisals above 110 %
    store::Query ADOQuery3;   // entries left out: no food of their name
    reports::ReportRunner RvProject1;

public:
    // What the strip says while the report is prepared when `count` entries were left
    // out of the analysis.
    static QString uncountedText(int count);
    // The report's energy-by-meal rows (RvDataSetConnection8): meal, share (percent, the
    // mean over the days with energy), recommended, mark and days.
    static reports::ConnectionRows mealShareRows(store::Database& db);

    // The rows handed to the report (the nutrient rows, the appraisals below 90 % and above
    // 110 %, the entries left out), which its text shows only in part.
    int nutrientRowCount() const { return ADOTable_ts.recordCount(); }
    int appraisalsBelowCount() const { return ADOQuery1.recordCount(); }
    int appraisalsAboveCount() const { return ADOQuery2.recordCount(); }
    int leftOutCount() const { return ADOQuery3.recordCount(); }

protected:
    void work() override;

private:
    store::Database& db_;
};

extern TForm13* Form13;
