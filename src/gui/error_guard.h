#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace store {
class ClientError;
class Error;
} // namespace store

namespace gui {

// What the error box says about a store failure: first, in plain Chinese, what happened
// and what to do; under the details, the store's own message and the file.
struct StoreErrorText {
    QString text;
    QString details;
};
StoreErrorText describeStoreError(const store::Error& error);

// The store's part of the box: its own message, or, for a failure the program found
// itself, that failure in words.
QString storeSentence(const store::Error& error);

// A refused client operation in words the user can act on.
QString describeClientError(const store::ClientError& error);

// Shows the error box for a failure that ended an event's work.
void showStoreError(QWidget* parent, const store::Error& error);
void showError(QWidget* parent, const std::exception& error);

// What follows the box of a damaged store: the offer to restore it from a backup. Set by
// the main window; empty: the box alone.
using DamagedStoreHandler = std::function<void(QWidget* parent, const QString& file)>;
void setDamagedStoreHandler(DamagedStoreHandler handler);

// Runs one event's work. A failure ends that work only: it is shown in the error box
// and the application goes on. Returns whether the work finished.
template <class Work> bool guarded(QWidget* parent, Work&& work);

// Connects a signal to a window's handler through the guard.
template <class Sender, class Signal, class Window>
void connectGuarded(Sender* sender, Signal signal, Window* window, void (Window::*handler)()) {
    QObject::connect(sender, signal, window,
                     [window, handler] { guarded(window, [&] { (window->*handler)(); }); });
}

// ---- implementation ----
bool runGuarded(QWidget* parent, const std::function<void()>& work);

template <class Work> bool guarded(QWidget* parent, Work&& work) {
    // std::ref: the work runs in place, captures and all, without a copy.
    return runGuarded(parent, std::function<void()>(std::ref(work)));
}

} // namespace gui
