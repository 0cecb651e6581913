#include "gui/diet/food_name_completer.h"

#include "gui/error_guard.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListView>

namespace gui::diet {

FoodMatchModel::FoodMatchModel(QObject* parent) : QAbstractListModel(parent) {}

void FoodMatchModel::filter(const QString& typed) {
    beginResetModel();
    matches_ = index_.match(typed, kMaxMatches);
    endResetModel();
}

int FoodMatchModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(matches_.size());
}

QVariant FoodMatchModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= matches_.size())
        return {};
    const ::diet::FoodIndex::Food& food = index_.food(matches_[index.row()]);
    if (role == Qt::EditRole)
        return food.name;
    if (role == Qt::DisplayRole)
        return food.code.isEmpty() ? food.name : food.name + QStringLiteral("    ") + food.code;
    return {};
}

FoodNameCompleter::FoodNameCompleter(store::Database& db, QLineEdit* edit)
    : QCompleter(edit), db_(db), model_(new FoodMatchModel(this)) {
    setModel(model_);
    // The model holds exactly the matches; the completer must not filter them again by
    // prefix, since a short code or an inner part of a name is no prefix of the name.
    setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    setCompletionRole(Qt::EditRole);
    setCaseSensitivity(Qt::CaseInsensitive);
    setMaxVisibleItems(12);
    // Rows of one height: the popup need not measure each match on every key.
    if (auto* list = qobject_cast<QListView*>(popup()))
        list->setUniformItemSizes(true);
    // Food names run long; the list may be wider than the box it drops from.
    popup()->setMinimumWidth(360);
    setWidget(edit);
    edit->setCompleter(this);
    // textEdited comes only from the user's keys, before the line edit asks for the popup;
    // a name put in by a pick or by the food query does not reopen it.
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit](const QString& typed) { gui::guarded(edit, [&] { update(typed); }); });
}

void FoodNameCompleter::update(const QString& typed) {
    // Read on the first key rather than when the window opens: the window is on screen
    // sooner, and a user who only picks from the kind lists never pays for it.
    if (!loaded_) {
        model_->index().load(db_);
        loaded_ = true;
        usageStale_ = false;
    } else if (usageStale_) {
        model_->index().loadUsage(db_);
        usageStale_ = false;
    }
    model_->filter(typed);
}

} // namespace gui::diet
