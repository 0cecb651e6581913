#pragma once

#include <QColor>
#include <QFont>

class QApplication;
class QPainter;
class QRectF;

// One calm palette for every window.
namespace gui::theme {

inline const QColor kBackgroundTop{0xFF, 0xF6, 0xF8};
inline const QColor kBackgroundBottom{0xFF, 0xFF, 0xFF};
inline const QColor kRose{0xD9, 0x60, 0x7F};      // titles, image buttons
inline const QColor kRoseLight{0xE9, 0x8A, 0xA3}; // top of the button gradient
inline const QColor kMint{0x5F, 0xB4, 0x9C};      // positive marks, "正常"
inline const QColor kAmber{0xE0, 0xA0, 0x30};     // below 90 %
inline const QColor kRed{0xC8, 0x45, 0x3C};       // above 110 %, errors
inline const QColor kText{0x33, 0x33, 0x33};
inline const QColor kGridAlternate{0xF3, 0xF3, 0xF3};
// The ring round an image button that has the keyboard focus: dark enough to stand out
// on the rose face and on the pale background alike.
inline const QColor kFocusRing{0x7A, 0x1F, 0x3A};

// Picks "Noto Sans CJK SC" (or another installed Simplified Chinese face when it is
// missing), sets it as the application font and applies the palette.
void apply(QApplication& app);
// The family chosen by apply(); usable before it too.
QString chineseFontFamily();
QFont font(int pixelSize, bool bold = false);

// The soft background gradient of every window, over `rect`.
void paintBackground(QPainter& painter, const QRectF& rect);
// The rose band that carries the product name on the splash and about pictures.
void paintBand(QPainter& painter, const QRect& band);
// The thin rose frame of a borderless window.
void paintFrame(QPainter& painter, const QRect& rect);

} // namespace gui::theme
