#include "gui/shell/splash_window.h"

#include "gui/theme.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

TForm5* Form5 = nullptr;

namespace {

void drawSplash(QPainter& p, const QRect& r) {
    using namespace gui::theme;
    // A rose band with the product name, over the window's soft gradient.
    paintBand(p, QRect(r.left(), r.top(), r.width(), 150));

    p.setPen(Qt::white);
    p.setFont(font(44, true));
    p.drawText(QRect(r.left(), 28, r.width(), 64), Qt::AlignCenter, QStringLiteral("Nurelle"));
    p.setFont(font(17));
    p.drawText(QRect(r.left(), 92, r.width(), 30), Qt::AlignCenter, QStringLiteral("孕产期妇女膳食营养分析"));

    // Three small circles for the three stages the program serves.
    const QStringList stages{QStringLiteral("育龄"), QStringLiteral("孕妇"), QStringLiteral("乳母")};
    const QList<QColor> colors{kMint, kRose, kAmber};
    for (int i = 0; i < 3; ++i) {
        const QRectF circle(r.width() / 2.0 - 135 + i * 100, 175, 70, 70);
        p.setPen(Qt::NoPen);
        p.setBrush(colors[i]);
        p.drawEllipse(circle);
        p.setPen(Qt::white);
        p.setFont(font(17, true));
        p.drawText(circle, Qt::AlignCenter, stages[i]);
    }
    p.setPen(kText);
    p.setFont(font(12));
    p.drawText(QRect(r.left(), r.bottom() - 40, r.width(), 30), Qt::AlignCenter,
               QStringLiteral("正在启动……  点击可跳过"));
    paintFrame(p, r);
}

} // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("Form5"));
    setFixedSize(459, 319);
    gui::centerOnScreen(this);
    Image1 = new gui::Picture(this, drawSplash);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setCursor(Qt::PointingHandCursor);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kShowMs);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TForm5::Timer1Timer);
    connect(Image1, &gui::Picture::clicked, this, &TForm5::Image1Click);
    Timer1->start();
}

void TForm5::finish() {
    Timer1->stop();
    accept();
}

void TForm5::Timer1Timer() {
    finish();
}

void TForm5::Image1Click() {
    finish();
}

void TForm5::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish();
        return;
    }
    QDialog::keyPressEvent(event);
}
