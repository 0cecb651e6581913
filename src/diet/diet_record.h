#pragma once

// The rules of the diet record that need no screen: day numbers, the checks of a new
// entry, and the removal of a day with its entries.

#include <QChar>
#include <QString>

namespace store {
class Database;
class RowSet;
} // namespace store

namespace diet {

// The number a new day takes: 1 when there are no days, else one more than the highest
// day number. Numbers of deleted days in between are not reused.
int nextDayNumber(store::Database& db);

// How many days and how many entries (of all days) the record holds.
int dayCount(store::Database& db);
int entryCount(store::Database& db);

// Whether a food of exactly this name is in the food composition table.
bool foodExists(store::Database& db, const QString& name);

// Deletes the current day of `days` and every entry of it, both or neither, then steps
// the day cursor one row forward from where the removal left it. Returns the number of
// the deleted day.
int deleteCurrentDay(store::Database& db, store::RowSet& days);

// A weight as the user may write it: at least one digit, at most one point, nothing
// else (no sign, no blanks inside). Surrounding blanks are trimmed first.
bool isDecimalNumber(const QString& text);

// Whether a typed character may go into the weight box: the digits and the point.
bool isWeightCharacter(QChar c);

// What is wrong with a new entry, in the order the checks run.
// NotPositiveWeight: a number, but 0 (the box takes no sign, so nothing less can be typed):
// an entry of no food at all is a slip, never a record.
enum class EntryProblem { None, NoDays, EmptyName, BadWeight, NotPositiveWeight, UnknownFood };

// The check of a weight, new or changed in place: BadWeight for what is not a number,
// NotPositiveWeight for 0 or less, None for a weight that can be stored.
EntryProblem checkWeight(const QString& text);

// Runs the checks of a new entry in their order and returns the first that fails.
// `name` and `weight` are the boxes' texts as typed.
EntryProblem checkNewEntry(store::Database& db, const QString& name, const QString& weight);

// The check of a food name changed in place in the entry grid: the same as for a new
// entry's name (EmptyName, UnknownFood or None).
EntryProblem checkEntryName(store::Database& db, const QString& name);

} // namespace diet
