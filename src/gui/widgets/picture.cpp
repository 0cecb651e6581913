#include "gui/widgets/picture.h"

#include "gui/theme.h"
#include "gui/widgets/image_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace gui {

Picture::Picture(QWidget* parent, Painter drawOnTop) : QWidget(parent), drawOnTop_(std::move(drawOnTop)) {
    setMouseTracking(true);
}

void Picture::restoresOnMouseMove(const QList<ImageButton*>& buttons) {
    connect(this, &Picture::mouseMoved, this, [buttons] {
        for (ImageButton* button : buttons)
            button->restore();
    });
}

void Picture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    theme::paintBackground(painter, rect());
    if (drawOnTop_)
        drawOnTop_(painter, rect());
}

void Picture::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    QWidget::mouseMoveEvent(event);
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void Picture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace gui
