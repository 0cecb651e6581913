#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace gui {

// Shows the dialog modally and returns its result. Tests install a hook that is given
// the window instead of the dialog loop, to look at it and close it.
int execModal(QDialog* window);

using ModalHook = std::function<int(QDialog*)>;
void setModalHook(ModalHook hook); // empty: back to exec()

// Puts a top-level window in the middle of the screen's available area.
void centerOnScreen(QWidget* window);

// The one way a window opens another: create it, store it in its class's instance
// reference, show it modally (the opener waits), then free it. A window whose creation
// fails (its data cannot be read) is not shown; the failure goes to the caller's guard.
template <class Window, class... Args> int openModal(Window*& instance, QWidget* opener, Args&&... args) {
    std::unique_ptr<Window> window(new Window(opener, std::forward<Args>(args)...));
    instance = window.get();
    struct Clear {
        Window*& ref;
        ~Clear() { ref = nullptr; }
    } clear{instance};
    return execModal(window.get());
}

} // namespace gui
