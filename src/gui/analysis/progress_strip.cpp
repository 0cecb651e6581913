#include "gui/analysis/progress_strip.h"

#include "gui/theme.h"
#include "gui/window_opener.h"

#include <QKeyEvent>
#include <QLabel>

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
    gui::centerOnScreen(this);
}

void ProgressStrip::finish() {
    done(QDialog::Accepted);
}

void ProgressStrip::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace gui
