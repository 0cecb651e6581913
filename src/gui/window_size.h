#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <utility>

class QWidget;

namespace gui {

// Keeps a window's controls in place as it grows: each control holds to the edges it
// belongs to. A control held to the left and right grows with the width, one held to the
// right only moves with it; the same for the top and bottom. Positions are reckoned from
// the window's design size, so growing and shrinking back give the design again.
class EdgeLayout {
public:
    explicit EdgeLayout(QSize designSize) : design_(designSize) {}

    // `edges` among Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge; a control
    // not added stays where it is (held to the left and top).
    void hold(QWidget* control, Qt::Edges edges);
    // Places every held control for the window's size now.
    void apply(QSize windowSize);
    // A window whose arrangement changes with its size (not only stretches) gives the final
    // place of a control: from its design place, the place its edges give it, and the
    // window's size. The buttons' hover tops follow the place given.
    using Reshape = std::function<QRect(const QWidget* control, const QRect& design, const QRect& held,
                                        QSize windowSize)>;
    void setReshape(Reshape reshape) { reshape_ = std::move(reshape); }

private:
    struct Held {
        QWidget* control;
        QRect design;
        Qt::Edges edges;
        QPoint shift; // applied to an image button's tops so far
    };
    QSize design_;
    QList<Held> held_;
    Reshape reshape_;
};

// Makes a frameless window resizable (a size grip in its corner; the window's design
// size is the smallest), opens it at the size it had when last closed (`name` is its
// line in the window-sizes file) and keeps that size when it is hidden again. A
// double-click on `background` maximises it and puts it back.
void rememberWindowSize(QWidget* window, const QString& name, QWidget* background);

// Maximised and back, as a window's title bar would.
void toggleMaximised(QWidget* window);

} // namespace gui
