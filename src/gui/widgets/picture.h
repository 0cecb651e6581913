#pragma once

#include <QWidget>

#include <functional>

namespace gui {

class ImageButton;

// A window's background picture: the theme's gradient with whatever the window draws
// on it. It reports mouse moves (which put the window's image buttons back at rest),
// clicks and double-clicks.
class Picture : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;

    explicit Picture(QWidget* parent, Painter drawOnTop = {});

    // Moving the mouse over the picture puts these buttons back at their rest tops.
    void restoresOnMouseMove(const QList<ImageButton*>& buttons);

signals:
    void mouseMoved();
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Painter drawOnTop_;
};

} // namespace gui
