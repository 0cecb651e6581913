/*
 * Makes image buttons for a window from a table of rows, and covers a combo box's drop-down end
 * with a panel holding one button. Both get their buttons from makeImageButton, so the glyph
 * decides the class.
 */
#include "gui/widgets/button_table.h"

#include <QComboBox>
#include <QFrame>

namespace gui {

QList<ImageButton*> placeButtons(QWidget* parent, std::span<const ButtonPlace> table,
                                 std::initializer_list<ImageButton**> members) {
    Q_ASSERT(members.size() == 0 || members.size() == table.size());
    QList<ImageButton*> buttons;
    buttons.reserve(static_cast<qsizetype>(table.size()));
    for (const ButtonPlace& b : table) {
        const QString label = QString::fromUtf8(b.label);
        ImageButton* button = makeImageButton(b.glyph, label, parent);
        button->setObjectName(QString::fromLatin1(b.name));
        button->place(b.left, b.top, b.width, b.height);
        button->setHoverTops(b.hoverTop, b.restTop);
        if (b.glyph != Glyph::None)
            button->setToolTip(label); // a drawing says less than a word
        buttons << button;
    }
    // An empty `members` ends this loop at once; the check on i still bounds it where the assert
    // is compiled out.
    auto member = members.begin();
    for (qsizetype i = 0; member != members.end() && i < buttons.size(); ++i, ++member)
        **member = buttons[i];
    return buttons;
}

DropPanel coverDropButton(QComboBox* list, const QString& panelName, const QString& arrowName, int width,
                          Glyph glyph, const QString& label) {
    auto* panel = new QFrame(list->parentWidget());
    panel->setObjectName(panelName);
    panel->setFrameShape(QFrame::NoFrame);
    const QRect g = list->geometry();
    // right() is the last pixel inside the list: with the list at x 100, 200 wide, and a `width`
    // of 24, the panel covers 274 to 297 and leaves two pixels at the edge.
    panel->setGeometry(g.right() - width - 1, g.top() + 2, width, g.height() - 4);
    ImageButton* arrow = makeImageButton(glyph, label, panel);
    arrow->setObjectName(arrowName);
    arrow->place(0, 0, panel->width(), panel->height());
    panel->raise();
    return {panel, arrow};
}

} // namespace gui
