/*
 * Draws buttons that show a shape in place of a word, and picks the button class for a glyph. The
 * constructor fixes the glyph; paintEvent passes the widget's rectangle to that glyph's paint
 * function, which sizes its drawing from it. Clicks, presses and hover stay with ImageButton.
 */
#include "gui/widgets/glyph_button.h"

#include "gui/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace gui {

namespace {

// The raised rose face the close mark and the magnifier stand on.
void paintRoseFace(QPainter& p, const QRectF& face, qreal radius) {
    QPainterPath shadow;
    shadow.addRoundedRect(face.translated(1, 1.5), radius, radius);
    p.fillPath(shadow, QColor(0, 0, 0, 40));
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0.0, theme::kRoseLight);
    gradient.setColorAt(1.0, theme::kRose);
    QPainterPath path;
    path.addRoundedRect(face, radius, radius);
    p.fillPath(path, gradient);
}

void paintClose(QPainter& p, const QRect& area) {
    // The margin keeps the offset shadow inside the widget: at 40 by 40 the face ends at 38, the
    // shadow at 39 across and 39.5 down.
    const QRectF face = QRectF(area).adjusted(1, 1, -2, -2);
    paintRoseFace(p, face, face.width() / 2);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross =
        face.adjusted(face.width() * 0.32, face.height() * 0.32, -face.width() * 0.32, -face.height() * 0.32);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

void paintMagnifier(QPainter& p, const QRect& area) {
    const QRectF face = QRectF(area).adjusted(1, 1, -2, -2);
    paintRoseFace(p, face, 5);
    const qreal s = std::min(face.width(), face.height());
    // The lens sits up and to the left of the middle, which leaves room for the handle at the
    // lower right.
    const QPointF centre = face.center() + QPointF(-s * 0.08, -s * 0.08);
    const qreal r = s * 0.22;
    p.setPen(QPen(Qt::white, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF from = centre + QPointF(r * 0.72, r * 0.72);
    p.drawLine(from, from + QPointF(s * 0.18, s * 0.18));
}

void paintDropArrow(QPainter& p, const QRect& area, bool pressed) {
    p.fillRect(area, QColor(0xFB, 0xE9, 0xEE));
    const QPointF c = QRectF(area).center();
    // Half the arrow's width: in an area 20 by 30, w is 4.4, so the arrow is 8.8 wide and 5.28
    // tall.
    const qreal w = std::min(area.width(), area.height()) * 0.22;
    QPainterPath arrow;
    arrow.moveTo(c.x() - w, c.y() - w * 0.5);
    arrow.lineTo(c.x() + w, c.y() - w * 0.5);
    arrow.lineTo(c.x(), c.y() + w * 0.7);
    arrow.closeSubpath();
    p.fillPath(arrow, pressed ? theme::kRose.darker(115) : theme::kRose);
}

} // namespace

GlyphButton::GlyphButton(Glyph glyph, const QString& label, QWidget* parent)
    : ImageButton(label, parent), glyph_(glyph) {
    // Replaces the TabFocus set by the base constructor; ImageButton then skips its focus step
    // both on a press and on the label's shortcut.
    if (glyph_ == Glyph::DropArrow)
        setFocusPolicy(Qt::NoFocus);
}

void GlyphButton::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph_) {
    case Glyph::Close:
        paintClose(p, rect());
        break;
    case Glyph::Magnifier:
        paintMagnifier(p, rect());
        break;
    case Glyph::DropArrow:
        paintDropArrow(p, rect(), isPressed());
        break;
    case Glyph::None:
        // ImageButton::paintEvent opens its own painter on this widget, and a widget takes one at
        // a time, so this one has to end first.
        p.end();
        ImageButton::paintEvent(event);
        break;
    }
}

ImageButton* makeImageButton(Glyph glyph, const QString& label, QWidget* parent) {
    if (glyph == Glyph::None)
        return new ImageButton(label, parent);
    return new GlyphButton(glyph, label, parent);
}

} // namespace gui
