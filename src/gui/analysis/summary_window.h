#pragma once

#include "gui/analysis/progress_strip.h"
#include "reports/report_runner.h"
#include "store/query.h"

namespace store {
class Database;
}

// The summary progress window: a lime strip shown while the summary report is prepared.
// As soon as it is on screen it reads the diet record entry by entry with the amounts
// each weight supplies, and the entries it cannot price, and runs "sumrep.rav" over
// them; then the strip closes itself, after a failure too. It writes nothing.
class TForm14 : public gui::ProgressStrip {
    Q_OBJECT
public:
    TForm14(QWidget* opener, store::Database& db);

    // The per-food intake rows handed to the report.
    int intakeRowCount() const { return ADOQuery1.recordCount(); }

private:
    store::Query ADOQuery1; // the per-food intake rows
    store::Query ADOQuery2; // entries left out: no food of their name
    store::Query ADOQuery3; // her profile, for the running header
    reports::ReportRunner RvProject1;
    store::Database& db_;

protected:
    void work() override;
};

extern TForm14* Form14;
