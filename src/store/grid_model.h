#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace store {

// What every grid model here shares: its columns, each a field of the rows with the title
// the grid shows above it. Titles stand centred, and the first click on a title sorts
// going up. A numeric column shows its values right-aligned and sorts them as numbers.
// A column may be given its own alignment, and a format that turns the stored text into
// the text shown (sorting still goes by the stored value).
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field; // the rows' field of that name (case-insensitive)
        QString title;
        bool numeric = false;
    };

    using Format = std::function<QString(const QString& stored)>;

    explicit GridModel(QList<Column> columns, QObject* parent = nullptr);

    void setAlignment(int column, Qt::Alignment alignment);
    void setFormat(int column, Format format);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<Column>& columns() const { return columns_; }
    int columnOf(const QString& field) const; // -1 when not a column of the model

protected:
    // The alignment of a cell of `column`: its own where given, else by its value.
    int cellAlignment(int column, bool number) const;
    // The text shown for a stored text of `column`.
    QString shownText(int column, const QString& stored) const;

    QList<Column> columns_;

private:
    QHash<int, Qt::Alignment> alignments_;
    QHash<int, Format> formats_;
};

} // namespace store
