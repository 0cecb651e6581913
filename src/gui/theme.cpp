#include "gui/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

namespace gui::theme {

QString chineseFontFamily() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        // Without an explicit family fontconfig picks the Japanese face of the CJK
        // fonts, whose glyphs differ from the Simplified Chinese ones.
        for (const char* preferred :
             {"Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC", "WenQuanYi Micro Hei"}) {
            if (families.contains(QString::fromLatin1(preferred)))
                return QString::fromLatin1(preferred);
        }
        for (const QString& f : families) {
            if (f.contains(QLatin1String("CJK")) || f.contains(QLatin1String(" SC")))
                return f;
        }
        return QApplication::font().family();
    }();
    return family;
}

QFont font(int pixelSize, bool bold) {
    QFont f(chineseFontFamily());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void apply(QApplication& app) {
    QFont base(chineseFontFamily());
    base.setPixelSize(13);
    app.setFont(base);

    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, kBackgroundBottom);
    palette.setColor(QPalette::WindowText, kText);
    palette.setColor(QPalette::Text, kText);
    palette.setColor(QPalette::ButtonText, kText);
    palette.setColor(QPalette::AlternateBase, kGridAlternate);
    palette.setColor(QPalette::Highlight, kRose);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    app.setPalette(palette);
}

void paintBackground(QPainter& painter, const QRectF& rect) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, kBackgroundTop);
    gradient.setColorAt(1.0, kBackgroundBottom);
    painter.fillRect(rect, gradient);
}

void paintBand(QPainter& painter, const QRect& band) {
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0.0, kRose);
    gradient.setColorAt(1.0, kRoseLight);
    painter.fillRect(band, gradient);
}

void paintFrame(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.setPen(QPen(kRose, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    painter.restore();
}

} // namespace gui::theme
