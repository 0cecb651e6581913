#pragma once

#include <QString>

class QWidget;

namespace store {
class Database;
}

namespace gui {

// A window that shows a woman's record says whose it is in its caption, so that with
// three clients in a day nobody types into the wrong one: "膳食记录 — 李娜". A record
// without a name keeps the caption as it is.
QString captionWithName(const QString& caption, const QString& name);
// Sets `window`'s caption to `caption` followed by the name the store's profile holds.
void nameHerInCaption(QWidget* window, const QString& caption, store::Database& db);

} // namespace gui
