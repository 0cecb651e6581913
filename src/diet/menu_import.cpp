#include "diet/menu_import.h"

#include "diet/diet_record.h"
#include "diet/meals.h"
#include "store/database.h"
#include "store/error.h"
#include "store/query.h"

#include <stdexcept>

namespace diet {

MenuImport importMenuAsDay(store::Database& db, const sheets::Sheet& menu) {
    if (!menu.isMenu())
        throw std::invalid_argument("not a menu");
    const QList<sheets::Entry> foods = menu.foods();
    if (foods.isEmpty())
        throw std::invalid_argument("a menu without foods");

    MenuImport result;
    const store::ActScope act(store::Error::Act::Import); // a failure is told as a failed import
    store::Transaction transaction(db);
    // Checked inside the transaction, so a food deleted by another program meanwhile
    // cannot slip in as an entry the analysis would not count.
    for (const sheets::Entry& food : foods) {
        if (!result.missingFoods.contains(food.text) && !foodExists(db, food.text))
            result.missingFoods << food.text;
    }
    if (!result.written())
        return result; // rolled back, though nothing was written

    result.day = nextDayNumber(db);
    store::Query query(db);
    query.setSql(QStringLiteral("insert into ts (tsid) values (:lsday)"));
    query.bind(QStringLiteral("lsday"), result.day);
    query.execute();
    // Each food keeps the meal of the section it is listed under; a section that is no
    // meal leaves its foods' meal unmarked.
    for (const sheets::Section& section : menu.sections) {
        const std::optional<int> meal = mealOfHeading(section.heading);
        for (const sheets::Entry& food : section.entries) {
            if (food.kind != sheets::Entry::Kind::Food)
                continue;
            query.close();
            query.setSql(QStringLiteral(
                "insert into foodcheck (tc, swname, zl, cc) values (:lsday, :lsfn, :lszl, :lscc)"));
            query.bind(QStringLiteral("lsday"), result.day);
            query.bind(QStringLiteral("lsfn"), food.text);
            query.bind(QStringLiteral("lszl"), food.grams);
            query.bind(QStringLiteral("lscc"), meal ? QVariant(*meal) : QVariant());
            query.execute();
            ++result.entries;
        }
    }
    transaction.commit();
    return result;
}

} // namespace diet
