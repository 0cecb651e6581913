#pragma once

#include "common/kind_list.h"

#include <optional>

namespace store {
class Database;
}

namespace foods {

// The food kinds of the store in the order of their codes, for the kind lists of the food
// windows and the diet record.
QList<common::FoodKind> readFoodKinds(store::Database& db);

// The kind code a food belongs to: its `foodkind`, or, for a food stored without one, the
// first two characters of its food number (the numbers are made as kind code + 3 digits).
QString kindCodeOfFood(const QString& foodKind, const QString& foodNumber);

// Whether the foods of a kind come from an earlier edition of the composition tables.
// Kinds 14 小吃、甜饼, 15 速食食品, 16 饮料类, 17 含酒精饮料, 18 糖、蜜饯类 and 20 调味品类 are
// missing from the edition the rest of the table was taken from, and the import fills them
// from the older one; every food of those kinds, and only those, is of that origin.
bool fromEarlierEdition(const QString& kindCode);

// The kind a new food takes from its number: the number's first two characters when a
// kind of that code exists; nothing otherwise.
std::optional<QString> kindOfFoodNumber(const QString& foodNumber, const QList<common::FoodKind>& kinds);

// The existing kinds for a message, one "code name" after another ("01 谷类及制品、02 …").
QString kindsInWords(const QList<common::FoodKind>& kinds);

} // namespace foods
