#include "food_import.h"
#include <QSet>

namespace import_foods {
namespace {

QString cell(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

// One markdown table of notes; columns that no note fills are left out.
QString table(const QList<Note>& notes, const QStringList& headings) {
    if (notes.isEmpty())
        return QStringLiteral("None.\n");
    QString out =
        QStringLiteral("| %1 |\n|%2\n")
            .arg(headings.join(QStringLiteral(" | ")), QStringLiteral("---|").repeated(headings.size()));
    for (const Note& note : notes) {
        QStringList row;
        for (const QString& heading : headings) {
            if (heading == QLatin1String("code"))
                row << cell(note.code);
            else if (heading == QLatin1String("name"))
                row << cell(note.name);
            else if (heading == QLatin1String("field") || heading == QLatin1String("changes"))
                row << cell(note.field);
            else if (heading == QLatin1String("source") || heading == QLatin1String("was") ||
                     heading == QLatin1String("energy") || heading == QLatin1String("source name"))
                row << cell(note.before);
            else if (heading == QLatin1String("now") || heading == QLatin1String("delivered") ||
                     heading == QLatin1String("4P+9F+4C-2fibre") || heading == QLatin1String("4P+9F+4C+7A") ||
                     heading == QLatin1String("kind"))
                row << cell(note.after);
            else
                row << cell(note.why);
        }
        out += QStringLiteral("| %1 |\n").arg(row.join(QStringLiteral(" | ")));
    }
    return out;
}

QString percent(int part, int whole) {
    return whole ? QString::number(100.0 * part / whole, 'f', 1) : QStringLiteral("-");
}

} // namespace

QString Report::toMarkdown() const {
    QString md;
    md +=
        QStringLiteral("# Food table import report\n\n"
                       "Written by `tools/import_foods` from two sources: the machine-transcribed China Food "
                       "Composition Tables (Standard Edition, 6th edition, volumes 1 and 2) for the kinds "
                       "01 to 13, 19 and 21, and a table of values of earlier editions of the same tables "
                       "for the kinds 14 to 18 and 20, which the 6th-edition transcription lacks, and for "
                       "the everyday staples its kind 01 lacks (see the last sections). See the README for "
                       "the meaning of NULL and 0 and how to re-run the "
                       "import. In the 6th-edition sections codes are the source `foodCode`s; every list "
                       "below is complete.\n\n");

    const int correctedRecords = [this] {
        QSet<QString> codes;
        for (const Note& note : corrected)
            codes.insert(note.code);
        return int(codes.size());
    }();
    md += QStringLiteral(
              "## Counts\n\n"
              "| | |\n|---|---|\n"
              "| JSON files read | %1 |\n"
              "| objects read | %2 |\n"
              "| split records joined | %3 |\n"
              "| records dropped | %4 |\n"
              "| foods written (both sources) | %5 |\n"
              "| corrections (one per rule and record) | %6 (in %7 foods) |\n"
              "| values set NULL as transcription faults | %8 |\n"
              "| absent keys and unchecked alignments | %9 |\n"
              "| vitamin A taken from the RAE column | %10 |\n"
              "| duplicate names renamed | %11 |\n"
              "| 6th edition energy check: foods with energy, protein, fat and carbohydrate | %12 |\n"
              "| 6th edition energy check: within 15 % | %13 (%14 %) |\n"
              "| earlier editions: foods chosen, added, left out | %15, %16, %17 |\n"
              "| earlier editions energy check: within 15 % | %18 of %19 (%20 %) |\n\n")
              .arg(filesRead)
              .arg(objectsRead)
              .arg(merged.size())
              .arg(dropped.size())
              .arg(written)
              .arg(corrected.size())
              .arg(correctedRecords)
              .arg(faults.size())
              .arg(missingKeys.size())
              .arg(vitaFromRae.size())
              .arg(renamed.size())
              .arg(energyApplicable)
              .arg(energyPassed)
              .arg(percent(energyPassed, energyApplicable))
              .arg(older.chosen)
              .arg(older.added.size())
              .arg(older.leftOut.size())
              .arg(older.energyPassed)
              .arg(older.energyApplicable)
              .arg(percent(older.energyPassed, older.energyApplicable));

    md +=
        QStringLiteral("## Split records joined\n\n") + table(merged, {"code", "name", "was", "now", "why"});
    md += QStringLiteral("\n## Dropped records\n\n") + table(dropped, {"code", "name", "why"});
    md += QStringLiteral("\n## Corrected values\n\n"
                         "A value is moved or recomputed only where the record's own values prove the "
                         "reading (the kJ column, the energy of protein, fat and carbohydrate, the carotene "
                         "behind a vitamin A). Values that a proven shift leaves without a place are set "
                         "NULL here too. Changes name the source keys; a key that we do not deliver (remark, "
                         "ash, dietaryFiber) is still read: remark names the origin of duplicates, fibre "
                         "enters the energy check.\n\n") +
          table(corrected, {"code", "name", "changes", "why"});
    md += QStringLiteral("\n## Values set NULL as transcription faults\n\n") +
          table(faults, {"code", "name", "field", "source", "delivered", "why"});
    md += QStringLiteral("\n## Absent keys\n\n") +
          table(missingKeys, {"code", "name", "field", "source", "delivered", "why"});
    md +=
        QStringLiteral("\n## Vitamin A taken from the RAE column\n\n"
                       "`vita` is delivered in µg retinol equivalents, retinol + carotene ÷ 6. Where "
                       "retinol or carotene is not known, the source's vitamin A (µg RAE, carotene ÷ 12) is "
                       "delivered instead; for a food whose vitamin A comes from carotene it understates "
                       "the RE value by up to half.\n\n") +
        table(vitaFromRae, {"code", "name", "source", "why"});
    md += QStringLiteral("\n## Duplicate names renamed\n\n") + table(renamed, {"code", "was", "now", "why"});
    md += QStringLiteral("\n## Names tidied\n\nBrackets made consistent and stray blanks removed.\n\n") +
          table(tidiedNames, {"code", "was", "now"});
    if (!emptyCodes.isEmpty())
        md += QStringLiteral("\n## Names without a short code\n\n") +
              table(emptyCodes, {"code", "name", "why"});
    md += QStringLiteral(
              "\n## Energy check\n\n"
              "Stated energy against 4 kcal/g protein + 9 kcal/g fat + 4 kcal/g carbohydrate − 2 kcal/g "
              "dietary fibre: the tables' carbohydrate includes the fibre, which yields about 2 kcal/g "
              "rather than 4, and this fits the dried fungi, algae and fruit far better. Where fibre is "
              "not given it counts as 0. The 6th-edition set has no alcoholic drinks, so alcohol "
              "(7 kcal/g) never applies here; the earlier editions' foods are checked on their own "
              "below.\n\n"
              "%1 of %2 foods (%3 %) are within 15 %. The foods below are not; the kcal/kJ swaps and "
              "shifted columns that the check uncovered are corrected above, the rest are left as "
              "transcribed (mostly leafy vegetables and fungi whose fibre is not given, and a few "
              "records whose carbohydrate or fat looks misread but cannot be proven).\n\n")
              .arg(energyPassed)
              .arg(energyApplicable)
              .arg(percent(energyPassed, energyApplicable)) +
          table(energyFailures, {"code", "name", "energy", "4P+9F+4C-2fibre", "deviation and values"});

    md += QStringLiteral(
              "\n## Foods from the earlier editions\n\n"
              "Source: `%1`, values of earlier editions of the China Food Composition Tables per 100 g "
              "edible portion, %2 rows read. Only the foods that `tools/import_foods/older_foods.tsv` "
              "chooses are taken, and only into the kinds 14 to 18 and 20, and the everyday staples the "
              "6th edition lacks into kind 01 with numbers from 01901; every other food comes from the "
              "6th edition alone, and no food here repeats one of it. Each food below is numbered in its "
              "kind in the order of that list; its source name is the table's, its edition the earlier "
              "one. The table gives no edible portion: these processed foods, drinks, condiments and "
              "cooked staples are eaten whole, so `foodish` is 100. The program marks every one of them "
              "(listed in `data/sources/earlier_edition.tsv`) as \"数据来源：较早版本\". Vitamin A is "
              "retinol + carotene ÷ 6 (RE), as for the "
              "6th-edition foods; where retinol and carotene are both 0 beside an RE that is not, the "
              "table's RE (listed under corrected values).\n\n")
              .arg(older.sourceFile)
              .arg(older.rowsRead) +
          table(older.added, {"code", "name", "source name", "kind", "edition and note"});
    md += QStringLiteral("\n### Earlier editions: rows left out as garbled\n\n") +
          table(older.leftOut, {"code", "name", "why"});
    md += QStringLiteral(
              "\n### Earlier editions: 0 delivered as unknown\n\n"
              "The table writes 0 both for \"none\" and for \"not measured\". A 0 stays a 0 (none, or "
              "traces) unless it cannot be that for the food: those listed here are NULL.\n\n") +
          table(older.unknownZeros, {"code", "name", "field", "source", "delivered", "why"});
    md += QStringLiteral("\n### Earlier editions: corrected values\n\n") +
          table(older.corrected, {"code", "name", "field", "source", "delivered", "why"});
    md += QStringLiteral("\n### Earlier editions: doubts\n\n") +
          table(older.doubts, {"code", "name", "field", "source", "delivered", "why"});
    md += QStringLiteral(
              "\n### Earlier editions: energy check\n\n"
              "Stated energy against 4 kcal/g protein + 9 kcal/g fat + 4 kcal/g carbohydrate + 7 kcal/g "
              "alcohol. This table's carbohydrate leaves the fibre out (protein, carbohydrate, fat, water, "
              "fibre and ash add up to 100 g), so fibre counts nothing. Alcohol is the strength of the "
              "list (`abv`, % vol) × 0.789 g/ml ÷ the drink's density. These foods are counted apart "
              "from the 6th edition's above. %1 of %2 foods (%3 %) are within 15 %; the others are "
              "delivered as the table gives them.\n\n")
              .arg(older.energyPassed)
              .arg(older.energyApplicable)
              .arg(percent(older.energyPassed, older.energyApplicable)) +
          table(older.energyFailures, {"code", "name", "energy", "4P+9F+4C+7A", "deviation and values"});
    return md;
}

} // namespace import_foods
