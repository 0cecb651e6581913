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
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: 1px solid #C9506F; border-radius: 5px; padding: 3px 16px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E98AA3, stop:1 #D9607F); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F09CB2, stop:1 #E06D8B); }"
        "QPushButton:pressed { background: #C9506F; }"));
    return button;
}

} // namespace gui::diet
