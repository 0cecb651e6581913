#pragma once

// What the foods windows ask and tell the user about the food table's rules, all here.

#include <QString>

namespace gui::foods {

// The question asked before the food `foodName` is deleted.
QString deleteFoodQuestion(const QString& foodName);

} // namespace gui::foods
