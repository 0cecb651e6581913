#pragma once

// What the diet windows tell the user about the diet record's checks and results: the
// diet rules report what they found, and the words for it are all here.

#include <QString>

namespace diet {
enum class EntryProblem;
struct MenuImport;
struct DayTotals;
} // namespace diet

namespace gui::diet {

// The message for a failed check of an entry; empty for EntryProblem::None.
QString entryProblemText(::diet::EntryProblem problem);

// What the user is told about a menu taken into the record: the day it became, or the
// foods that stopped it. `title` is the menu's.
QString menuImportText(const ::diet::MenuImport& result, const QString& title);

// The line under the entry grid, e.g.
// "当日合计　能量 512.3 千卡　蛋白质 20.1 克　脂肪 8.0 克　碳水化合物 90.5 克", followed by
// "（2 条未计入：食物表中无此食物）" when some entries could not be counted.
QString dayTotalsText(const ::diet::DayTotals& totals);

} // namespace gui::diet
