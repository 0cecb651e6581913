#include "gui/window_opener.h"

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

} // namespace gui
