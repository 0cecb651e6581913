#pragma once

#include "gui/widgets/glyph_button.h"

#include <QList>

#include <initializer_list>

#include <span>

class QComboBox;
class QFrame;

namespace gui {

// Where one image button of a window stands: its object name, its label (the accessible
// name, and the tooltip of a glyph), its design geometry, the top it takes when hovered
// and the top the window's background puts it back to, and the drawing it carries.
struct ButtonPlace {
    const char* name;
    const char* label;
    int left, top, width, height;
    int hoverTop, restTop;
    Glyph glyph = Glyph::None;
};

// Makes the buttons of `table` on `parent`, named and placed, in the order of the table,
// and stores each in the window's member of the same place in `members`, where given (one
// member for each row of the table).
QList<ImageButton*> placeButtons(QWidget* parent, std::span<const ButtonPlace> table,
                                 std::initializer_list<ImageButton**> members = {});

// A panel laid over the drop-down button at the right end of `list`, `width` pixels wide,
// with an arrow button filling it (a drop arrow glyph unless another is asked for).
struct DropPanel {
    QFrame* panel;
    ImageButton* arrow;
};
DropPanel coverDropButton(QComboBox* list, const QString& panelName, const QString& arrowName, int width,
                          Glyph glyph = Glyph::DropArrow, const QString& label = QStringLiteral("展开"));

} // namespace gui
