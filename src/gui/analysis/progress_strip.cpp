#include "gui/analysis/progress_strip.h"

#include "gui/error_guard.h"
#include "gui/theme.h"
#include "gui/window_opener.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace gui {

ProgressStrip::ProgressStrip(QWidget* opener, const QSize& size)
    : QDialog(opener, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(size);
    QPalette lime = palette();
    lime.setColor(QPalette::Window, QColor(0x00, 0xFF, 0x00));
    lime.setColor(QPalette::WindowText, Qt::black);
    setPalette(lime);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("请稍等，正在处理......"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font = theme::font(19);
    // 华文细黑 where it is installed, else the application's Chinese face.
    font.setFamilies({QStringLiteral("华文细黑"), theme::chineseFontFamily()});
    font.setPixelSize(19);
    Label1->setFont(font);
    Label1->setPalette(lime);
    Label1->setAlignment(Qt::AlignCenter);
    // The line box of the face is taller than the 19-pixel characters: centred, their
    // ink sits a pixel low and the 19-pixel strip would cut it.
    Label1->setGeometry(rect().translated(0, -1));

    // A zero timer: its tick comes once the first paint has reached the screen, so the
    // message is up before the work holds the event loop.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(0);
    connect(Timer1, &QTimer::timeout, this, &ProgressStrip::runOnce);
    gui::centerOnScreen(this);
}

void ProgressStrip::say(const QString& text) {
    Label1->setText(text);
    // The work holds the event loop: paint now, or the text would only appear after it.
    Label1->repaint();
}

void ProgressStrip::start() {
    if (started_)
        return;
    started_ = true;
    Timer1->start();
}

void ProgressStrip::runOnce() {
    // work() runs modal loops (the preview); a second tick must not start it again.
    Timer1->stop();
    guarded(this, [this] { work(); });
    // Done, or failed and already told: the strip has no close control, so it always
    // closes itself here.
    done(QDialog::Accepted);
}

void ProgressStrip::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QTimer::singleShot(kUnexposedStartMs, this, &ProgressStrip::start);
}

void ProgressStrip::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    start();
}

void ProgressStrip::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace gui
