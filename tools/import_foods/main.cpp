// Builds the delivered food table from the transcribed 6th-edition food composition tables
// and, for the groups they lack, from a table of earlier editions.
//
//   import_foods <6th-edition-dir> <earlier-editions.csv> <data-dir> [appraisals.tsv]
//
// Reads every *.json file of <6th-edition-dir> and the rows of the CSV that the choice
// list (older_foods.tsv beside this file) names, writes foodnurti.tsv, foodkind.tsv,
// app_pj.tsv and import_report.md into <data-dir>. The appraisal texts default to the
// appraisals.tsv kept beside this file. It is run by hand when a source or the rules
// change, never at build time: its output is committed and reviewed like code.

#include "food_import.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <stdexcept>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 4 || args.size() > 5) {
        err << "usage: import_foods <6th-edition-dir> <earlier-editions.csv> <data-dir> [appraisals.tsv]\n";
        return 2;
    }
    import_foods::ImportSources sources;
    sources.sixthEditionDir = args[1];
    sources.olderTable = args[2];
    sources.olderChoices = QStringLiteral(IMPORT_FOODS_OLDER_CHOICES);
    sources.appraisals = args.size() == 5 ? args[4] : QStringLiteral(IMPORT_FOODS_APPRAISALS);
    try {
        const import_foods::Report report = import_foods::runImport(sources, args[3]);
        QTextStream out(stdout);
        out << "read " << report.objectsRead << " objects, wrote " << report.written << " foods ("
            << report.older.added.size() << " from the earlier editions), dropped " << report.dropped.size()
            << ", corrected " << report.corrected.size() << " values; energy check " << report.energyPassed
            << "/" << report.energyApplicable << " within 15 % (earlier editions "
            << report.older.energyPassed << "/" << report.older.energyApplicable << ")\n";
    } catch (const std::exception& e) {
        err << "import_foods: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
