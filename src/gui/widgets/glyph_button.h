#pragma once

#include "gui/widgets/image_button.h"

namespace gui {

// What an image button shows instead of its label. None: the label, as ImageButton draws it.
enum class Glyph { None, Close, Magnifier, DropArrow };

// An image button that carries a drawing rather than a word: the round close mark of a
// borderless window, the magnifier that starts a search, the arrow that opens a drop-down
// list. The label stays the button's accessible name. A drop arrow takes no focus: the
// list beside it does, and a press on the arrow leaves the focus where it was.
class GlyphButton : public ImageButton {
    Q_OBJECT
public:
    GlyphButton(Glyph glyph, const QString& label, QWidget* parent);

    Glyph glyph() const { return glyph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
};

// A button for `glyph` (a plain ImageButton for Glyph::None).
ImageButton* makeImageButton(Glyph glyph, const QString& label, QWidget* parent);

} // namespace gui
