#include "gui/diet/recipe_dialogs_common.h"

#include "gui/theme.h"

#include <QPushButton>

namespace gui::diet {

QPushButton* makeGradientButton(const QString& text, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(30);
    button->setFont(gui::theme::font(14, true));
    button->setProperty("gradient", true); // styled by the window's sheet
    return button;
}

} // namespace gui::diet
