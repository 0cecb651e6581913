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

// Whether a food's values come from an earlier edition of the composition tables: the
// delivered foods of the kinds 14 小吃、甜饼, 15 速食食品, 16 饮料类, 17 含酒精饮料, 18 糖、蜜饯类
// and 20 调味品类, which the edition of the rest of the table lacks, and the everyday staples
// of kind 01 it lacks too (馒头, 花卷…). The import lists them by number and name
// (data/sources/earlier_edition.tsv, embedded); a food is one of them when both agree, so a
// food she entered herself under a freed number is not.
bool fromEarlierEdition(const QString& foodNumber, const QString& foodName);

// The kind a new food takes from its number: the number's first two characters when a
// kind of that code exists; nothing otherwise.
std::optional<QString> kindOfFoodNumber(const QString& foodNumber, const QList<common::FoodKind>& kinds);

// The existing kinds for a message, one "code name" after another ("01 谷类及制品、02 …").
QString kindsInWords(const QList<common::FoodKind>& kinds);

} // namespace foods
