#pragma once

#include "diet/recipe_sheet.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

namespace sheets {

inline constexpr int kSheetWidth = 675;
inline constexpr int kSheetHeight = 456;
// Below this the sheets stop being comfortable to read at their size.
inline constexpr int kSmallestPixelSize = 11;

struct TextBox {
    QRectF rect;
    QString text;
    int pixelSize = 13;
    bool bold = false;
    QColor color;
    int align = 0; // Qt::Alignment flags; text always wraps within the rect
};

struct FillBox {
    QRectF rect;
    QColor fill;
    QColor border; // invalid: no border
    double radius = 0;
};

struct Layout {
    QList<FillBox> boxes; // drawn first, in order
    QList<TextBox> texts;
    int pixelSize = 0; // of the body text
    int columns = 0;
};

// Lays the sheet out on the 675 x 456 picture with the largest body text that fits. `day`
// is the menu's day total, shown at its foot (menus only). Throws SheetError naming the
// sheet when the text cannot fit even at the smallest size.
Layout layoutSheet(const Sheet& sheet, const FoodValues* day = nullptr);

// What is wrong with a layout as drawn: each text that runs outside its box or off the
// picture, and each pair of texts that overlap. Empty when it reads cleanly.
QStringList checkLayout(const Layout& layout);

QImage renderLayout(const Layout& layout);

// The family the sheets are drawn in.
QString sheetFontFamily();

} // namespace sheets
