#pragma once

// Completion of the food-name box: as the user types, the foods of every kind whose name
// or short code (简码) contains the text; picking one puts its exact name in the box.

#include "diet/food_index.h"

#include <QAbstractListModel>
#include <QCompleter>

class QLineEdit;

namespace store {
class Database;
}

namespace gui::diet {

// The current matches of the typed text. Display shows the name with its short code,
// the edit role (what the completer puts in the box) the exact name.
class FoodMatchModel : public QAbstractListModel {
    Q_OBJECT
public:
    // More than a user scrolls through; the popup shows a dozen at a time.
    static constexpr int kMaxMatches = 50;

    explicit FoodMatchModel(QObject* parent = nullptr);

    ::diet::FoodIndex& index() { return index_; }

    // Replaces the matches with those of `typed`.
    void filter(const QString& typed);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ::diet::FoodIndex index_;
    QVector<int> matches_;
};

// Installs the completion on `edit` (the food-name box's line edit). The foods are read
// from the store once, on the first key typed.
class FoodNameCompleter : public QCompleter {
    Q_OBJECT
public:
    FoodNameCompleter(store::Database& db, QLineEdit* edit);

    FoodMatchModel* matches() const { return model_; }
    // What a typed key does: refilter (the line edit then shows the popup).
    void update(const QString& typed);
    // The diet record changed: the foods it uses most are read again before the next
    // filtering, since they rank first among equal matches.
    void recordChanged() { usageStale_ = true; }

private:
    store::Database& db_;
    FoodMatchModel* model_;
    bool loaded_ = false;
    bool usageStale_ = false;
};

} // namespace gui::diet
