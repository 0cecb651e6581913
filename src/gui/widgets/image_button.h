#pragma once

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
    ImageButton(const QString& label, QWidget* parent);

    const QString& label() const { return label_; }

    // Places the button with its left, top, width and height, and the tops it takes
    // when hovered and when put back. A button without hover keeps its place.
    void place(int left, int top, int width, int height);
    void setHoverTops(int hoverTop, int restTop);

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
    QString label_;
    bool hasHover_ = false;
    int hoverTop_ = 0;
    int restTop_ = 0;
    bool raised_ = false;
    bool pressed_ = false;
};

} // namespace gui
