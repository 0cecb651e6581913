#include "gui/window_opener.h"

#include <QGuiApplication>
#include <QScreen>

namespace gui {

namespace {
ModalHook& hook() {
    static ModalHook h;
    return h;
}
} // namespace

int execModal(QDialog* window) {
    if (hook())
        return hook()(window);
    return window->exec();
}

void setModalHook(ModalHook h) {
    hook() = std::move(h);
}

void centerOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace gui
