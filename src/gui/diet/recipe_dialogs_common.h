#pragma once

class QPushButton;
class QString;
class QWidget;

namespace gui::diet {

// The gradient push button of the recipe windows. It runs only when clicked: Enter in a
// box of the window is no click of it.
QPushButton* makeGradientButton(const QString& text, const char* objectName, QWidget* parent);

} // namespace gui::diet
