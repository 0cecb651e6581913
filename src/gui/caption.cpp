/*
 * Appends a client's trimmed name to a window title; the title is set once per call, so a changed
 * name needs another call.
 */
#include "gui/caption.h"

#include "profile/profile_store.h"

#include <QWidget>

namespace gui {

QString captionWithName(const QString& caption, const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? caption : caption + QStringLiteral(" — ") + trimmed;
}

void nameHerInCaption(QWidget* window, const QString& caption, store::Database& db) {
    window->setWindowTitle(captionWithName(caption, profile::storedName(db)));
}

} // namespace gui
