#pragma once

#include <QFont>
#include <QKeySequence>
#include <QWidget>

namespace gui {

// A picture used as a push button: a rounded rose gradient with its label drawn in it.
// A click (press and release on it) emits clicked(); so do Space, Return and Enter while
// it has the focus. Tab reaches it, and a ring shows when it holds the focus. Moving the
// mouse over it raises it to its hover top; only the window's background picture puts it
// back (restore()): there is deliberately no mouse-leave handling.
//
// A press takes the focus before anything else happens, so that an editor still open
// elsewhere in the window (a grid cell being typed into) commits through its own checks
// first and the click then acts on what the user sees. A window that refuses such a
// commit takes the focus back to the place at fault; the press is then dropped, as is a
// press interrupted by a message box, so the button never stays half pressed.
class ImageButton : public QWidget {
    Q_OBJECT
public:
    // A letter marked with '&' in `label` ("保存(&S)") is drawn underlined, and Alt with it
    // clicks the button while its window is active, as a keyboard user expects.
    ImageButton(const QString& label, QWidget* parent);

    // The label as shown, without the '&' mark.
    const QString& label() const { return shownLabel_; }
    // The font the label is drawn in: sized by the face, and smaller (to 12 px at the
    // least) where the label would not fit on one line.
    QFont labelFont() const;
    // The part of the button the label is drawn in.
    QRectF labelRect() const;
    // Alt and the marked letter; empty without one.
    QKeySequence shortcut() const { return shortcut_; }

    // Places the button with its left, top, width and height, and the tops it takes
    // when hovered and when put back. A button without hover keeps its place.
    void place(int left, int top, int width, int height);
    void setHoverTops(int hoverTop, int restTop);

    // Moves the button and both its tops down by `dy` (up when negative), for a window
    // that grows under it.
    void shiftTops(int dy);

    void raiseToHover();
    void restore();

    bool isPressed() const { return pressed_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Alt and the letter: the focus first, as a click takes it, then the click.
    void clickFromKeyboard();

    QString label_;
    QString shownLabel_;
    QKeySequence shortcut_;
    bool hasHover_ = false;
    int hoverTop_ = 0;
    int restTop_ = 0;
    bool raised_ = false;
    bool pressed_ = false;
};

} // namespace gui
