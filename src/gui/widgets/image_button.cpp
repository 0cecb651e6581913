#include "gui/widgets/image_button.h"

#include "gui/theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

namespace gui {

namespace {
// The label without its mnemonic mark; "&&" stands for a plain '&'.
QString withoutMark(const QString& label) {
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == QLatin1Char('&') && i + 1 < label.size())
            ++i;
        shown += label[i];
    }
    return shown;
}
} // namespace

ImageButton::ImageButton(const QString& label, QWidget* parent)
    : QWidget(parent), label_(label), shownLabel_(withoutMark(label)),
      shortcut_(QKeySequence::mnemonic(label)) {
    setMouseTracking(true); // mouse moves arrive without a pressed button
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(shownLabel_);
    if (!shortcut_.isEmpty()) {
        auto* key = new QShortcut(shortcut_, this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, &ImageButton::clickFromKeyboard);
    }
    // Tab reaches it; a mouse press takes the focus itself (mousePressEvent), so that it
    // can tell whether the window let the focus go.
    setFocusPolicy(Qt::TabFocus);
}

void ImageButton::clickFromKeyboard() {
    if (!isVisible() || !isEnabled() || width() == 0)
        return;
    if (focusPolicy() != Qt::NoFocus && !hasFocus()) {
        // As a press does: an editor open elsewhere commits through its checks first, and
        // a refusal that keeps the focus there ends it.
        setFocus(Qt::ShortcutFocusReason);
        if (window()->focusWidget() != this)
            return;
    }
    emit clicked();
}

void ImageButton::place(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void ImageButton::setHoverTops(int hoverTop, int restTop) {
    hasHover_ = true;
    hoverTop_ = hoverTop;
    restTop_ = restTop;
}

void ImageButton::shiftTops(int dy) {
    if (dy == 0)
        return;
    hoverTop_ += dy;
    restTop_ += dy;
    move(x(), y() + dy);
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

namespace {

QRectF faceOf(const QRect& rect) {
    return QRectF(rect).adjusted(1, 1, -2, -3);
}

} // namespace

QRectF ImageButton::labelRect() const {
    return faceOf(rect()).adjusted(4, 2, -4, -2);
}

QFont ImageButton::labelFont() const {
    int pixelSize = std::clamp(static_cast<int>(faceOf(rect()).height() * 0.36), 13, 20);
    QFont font = theme::font(pixelSize, true);
    while (pixelSize > 12 && QFontMetricsF(font).horizontalAdvance(shownLabel_) > labelRect().width())
        font = theme::font(--pixelSize, true);
    return font;
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = faceOf(rect());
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

    painter.setFont(labelFont());
    painter.setPen(Qt::white);
    painter.drawText(labelRect(), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, label_);

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme::kFocusRing, 2, Qt::SolidLine));
        painter.drawRoundedRect(face.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1, Qt::DotLine));
        painter.drawRoundedRect(face.adjusted(4, 4, -4, -4), radius - 3, radius - 3);
    }
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    raiseToHover();
    QWidget::mouseMoveEvent(event);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    update();
    // A button that takes no focus (a drop arrow beside its list) leaves it where it is.
    if (focusPolicy() != Qt::NoFocus && !hasFocus()) {
        // Taking the focus closes an editor open elsewhere in the window, which commits
        // through its checks now; a refusal shows its message and puts the focus back
        // where the fault is (focusOutEvent then clears the press).
        setFocus(Qt::MouseFocusReason);
        // In a window that is not active the focus is only noted for later; what counts
        // is whether the window's focus stayed here.
        if (window()->focusWidget() != this)
            pressed_ = false;
        update();
    }
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            emit clicked();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ImageButton::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
    // Losing the focus while pressed means a message box or the window's own checks
    // took it: the press is over without a click, and the face shows it.
    pressed_ = false;
    update();
    QWidget::focusOutEvent(event);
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
