#pragma once

#include "common/kind_list.h"

namespace store {
class Database;
}

namespace foods {

// The food kinds of the store in the order of their codes, for the kind lists of the food
// windows and the diet record.
QList<common::FoodKind> readFoodKinds(store::Database& db);

} // namespace foods
