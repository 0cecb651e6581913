#pragma once

// Filled stores for the report tests, the sample pages and the benchmark: a profile of
// each stage, an analysis as the intake analysis leaves it, a diet record, and the runs
// the windows make (the same connections, parameters and print job titles).

#include "reports/report_runner.h"
#include "store/database.h"
#include "store/schema.h"

#include <QString>
#include <QStringList>

namespace samples {

using store::schema::Stage;

// personinf and lstzpj of a woman of the given stage, with her reference intakes in
// lsyysfx.ckl (fat and carbohydrate keep the delivered ones).
void fillProfile(store::Database& db, Stage stage, const QString& name = QStringLiteral("王小梅"));
// lsyysfx.srl, cz, dris and sdrn.value1 of a week of meals (energy a little low, fat high,
// calcium and vitamin A short).
void fillAnalysis(store::Database& db);
// A diet record of `days` days, each with the same meals of the delivered foods that
// `foods` names (those missing from the store are skipped by the summary's join).
void fillDiet(store::Database& db, int days, const QStringList& foods);
// The foods fillDiet uses by default, all in the delivered store.
QStringList deliveredFoods();
// Foods of the small test store.
QStringList fixtureFoods();

// The per-food statement of the summary report (its outer join written so the store's
// SQL runs it: every entry, with its day or an empty one).
QString summarySql();

// The runs, as the windows make them. The project file is looked up in the current
// directory; the charts are written there first, as the windows do.
void runAnalysisReport(store::Database& db, Stage stage, QWidget* parent = nullptr);
void runSummaryReport(store::Database& db, QWidget* parent = nullptr);
void runPhysiqueReport(store::Database& db, Stage stage, QWidget* parent = nullptr);

QString analysisProject(Stage stage);
QString physiqueProject(Stage stage);
// The BMI class word of the physique rules (for the bar label).
QString bmiClass(double bmi);

} // namespace samples
