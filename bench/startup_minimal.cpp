// The yardstick for start-up: the least a Qt Widgets program does to put one window of
// the main window's size on screen; it prints when that window has first painted (see
// startup_probe.h), then leaves.
#include "startup_probe.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_)
            return;
        painted_ = true;
        QTimer::singleShot(0, this, [] {
            startup_probe::print("painted");
            QApplication::exit(0);
        });
    }

private:
    bool painted_ = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(843, 530);
    window.show();
    return QApplication::exec();
}
