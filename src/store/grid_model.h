#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace store {

// What every grid model here shares: its columns, each a field of the rows with the title
// the grid shows above it. Titles stand centred, and the first click on a title sorts
// going up. A numeric column shows its values right-aligned and sorts them as numbers.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field; // the rows' field of that name (case-insensitive)
        QString title;
        bool numeric = false;
    };

    explicit GridModel(QList<Column> columns, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<Column>& columns() const { return columns_; }
    int columnOf(const QString& field) const; // -1 when not a column of the model

protected:
    QList<Column> columns_;
};

} // namespace store
