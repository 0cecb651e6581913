// Builds the delivered food table from the transcribed food composition tables.
//
//   import_foods <source-dir> <data-dir> [appraisals.tsv]
//
// Reads every *.json file of <source-dir>, writes foodnurti.tsv, foodkind.tsv, app_pj.tsv
// and import_report.md into <data-dir>. The appraisal texts default to the appraisals.tsv
// kept beside this file. It is run by hand when the source or the rules change, never at
// build time: its output is committed and reviewed like code.

#include "food_import.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <stdexcept>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 3 || args.size() > 4) {
        err << "usage: import_foods <source-dir> <data-dir> [appraisals.tsv]\n";
        return 2;
    }
    const QString appraisals = args.size() == 4 ? args[3] : QStringLiteral(IMPORT_FOODS_APPRAISALS);
    try {
        const import_foods::Report report = import_foods::runImport(args[1], args[2], appraisals);
        QTextStream out(stdout);
        out << "read " << report.objectsRead << " objects, wrote " << report.written << " foods, dropped "
            << report.dropped.size() << ", corrected " << report.corrected.size() << " values; energy check "
            << report.energyPassed << "/" << report.energyApplicable << " within 15 %\n";
    } catch (const std::exception& e) {
        err << "import_foods: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
