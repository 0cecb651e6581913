#include "gui/widgets/image_button.h"

#include "gui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace gui {

ImageButton::ImageButton(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {
    setMouseTracking(true); // mouse moves arrive without a pressed button
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(label);
}

void ImageButton::place(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void ImageButton::setHoverTops(int hoverTop, int restTop) {
    hasHover_ = true;
    hoverTop_ = hoverTop;
    restTop_ = restTop;
}

void ImageButton::raiseToHover() {
    if (!hasHover_)
        return;
    move(x(), hoverTop_);
    if (!raised_) {
        raised_ = true;
        update();
    }
}

void ImageButton::restore() {
    if (!hasHover_)
        return;
    move(x(), restTop_);
    if (raised_) {
        raised_ = false;
        update();
    }
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -2, -3);
    constexpr qreal radius = 6;

    // A soft shadow below the face.
    QPainterPath shadow;
    shadow.addRoundedRect(face.translated(1, 2), radius, radius);
    painter.fillPath(shadow, QColor(0, 0, 0, raised_ ? 60 : 35));

    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0.0, raised_ ? theme::kRoseLight.lighter(108) : theme::kRoseLight);
    gradient.setColorAt(1.0, pressed_ ? theme::kRose.darker(112) : theme::kRose);
    QPainterPath path;
    path.addRoundedRect(face, radius, radius);
    painter.fillPath(path, gradient);

    const int pixelSize = std::clamp(static_cast<int>(face.height() * 0.36), 13, 20);
    painter.setFont(theme::font(pixelSize, true));
    painter.setPen(Qt::white);
    painter.drawText(face.adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, label_);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    raiseToHover();
    QWidget::mouseMoveEvent(event);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace gui
