/*
 * Answers a grid's questions about its columns: how many there are, their titles, alignment and
 * shown text. Row count and cell data are left to derived models, for which cellAlignment() and
 * shownText() are the helpers.
 */
#include "store/grid_model.h"

namespace store {

GridModel::GridModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void GridModel::setAlignment(int column, Qt::Alignment alignment) {
    alignments_.insert(column, alignment);
}

void GridModel::setFormat(int column, Format format) {
    formats_.insert(column, std::move(format));
}

int GridModel::cellAlignment(int column, bool number) const {
    // Vertical centring is added here, so setAlignment() needs only the horizontal part.
    if (const auto own = alignments_.constFind(column); own != alignments_.cend())
        return int(*own | Qt::AlignVCenter);
    // Numbers stand right-aligned so that their places line up.
    return number ? int(Qt::AlignVCenter | Qt::AlignRight) : int(Qt::AlignVCenter | Qt::AlignLeft);
}

QString GridModel::shownText(int column, const QString& stored) const {
    const auto format = formats_.constFind(column);
    // An empty function counts as no format; calling it would throw std::bad_function_call.
    return format != formats_.cend() && *format ? (*format)(stored) : stored;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// With a field listed twice, the first column wins.
int GridModel::columnOf(const QString& field) const {
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[section].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    return {};
}

} // namespace store
