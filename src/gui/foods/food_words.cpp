/*
 * Sets the food's name between two fixed phrases of the deletion question.
 */
#include "gui/foods/food_words.h"

namespace gui::foods {

QString deleteFoodQuestion(const QString& foodName) {
    return QStringLiteral("确定要删除食物  ") + foodName + QStringLiteral("  吗?");
}

} // namespace gui::foods
