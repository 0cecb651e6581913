#include "store/result_table_model.h"

#include "store/error.h"
#include "store/field.h"
#include "store/statement.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace store {

ResultTableModel::ResultTableModel(Database& db, QList<Column> columns, QObject* parent)
    : GridModel(std::move(columns), parent), db_(db) {}

void ResultTableModel::setQuery(const QString& sql, const QVariantMap& params) {
    if (sql.contains(QChar(u'\0')))
        throw Error(Error::Kind::Usage, SQLITE_MISUSE, QStringLiteral("SQL text holds a NUL character"));
    const QByteArray text = sql.toUtf8();
    int tail = 0;
    Statement statement(db_, text, 0, &tail);
    if (statement.isNull())
        throw Error(Error::Kind::Usage, SQLITE_MISUSE, QStringLiteral("no statement to show"));
    QHash<QString, QVariant> bound;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        QString key = it.key().toLower();
        if (key.startsWith(QLatin1Char(':')))
            key.remove(0, 1);
        bound.insert(key, it.value());
    }
    statement.bindAll(bound);

    // Which statement column feeds each model column, found once.
    const size_t width = static_cast<size_t>(columns_.size());
    std::vector<int> source(width, -1);
    for (int i = 0; i < statement.columnCount(); ++i) {
        const QString name = statement.columnName(i);
        for (size_t c = 0; c < width; ++c) {
            if (source[c] < 0 &&
                columns_[static_cast<qsizetype>(c)].field.compare(name, Qt::CaseInsensitive) == 0)
                source[c] = i;
        }
    }
    for (size_t c = 0; c < width; ++c) {
        if (source[c] < 0)
            throw Error(
                Error::Kind::Usage, SQLITE_ERROR,
                QStringLiteral("no field %1 in the result").arg(columns_[static_cast<qsizetype>(c)].field));
    }

    // Read into new blocks first: a failing step leaves the shown rows as they were.
    std::vector<Cell> cells;
    cells.reserve(std::max<size_t>(cells_.capacity(), 64 * width));
    QByteArray texts;
    texts.reserve(std::max<qsizetype>(text_.capacity(), 4096));
    int rows = 0;
    while (statement.step()) {
        for (size_t c = 0; c < width; ++c) {
            const int i = source[c];
            Cell cell;
            switch (statement.columnType(i)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                cell.type = Number;
                cell.number = statement.columnDouble(i);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const QByteArrayView bytes = statement.columnBytes(i);
                cell.type = Text;
                cell.offset = static_cast<quint32>(texts.size());
                cell.length = static_cast<quint32>(bytes.size());
                texts.append(bytes);
                break;
            }
            default:
                break;
            }
            cells.push_back(cell);
        }
        ++rows;
    }

    beginResetModel();
    cells_ = std::move(cells);
    text_ = std::move(texts);
    rows_ = rows;
    sampledCount_ = -1;
    order_.resize(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        order_[static_cast<size_t>(r)] = r;
    if (sortColumn_ >= 0)
        applySort();
    endResetModel();
}

void ResultTableModel::clear() {
    beginResetModel();
    cells_.clear();
    text_.clear();
    order_.clear();
    rows_ = 0;
    sampledCount_ = -1;
    endResetModel();
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant ResultTableModel::value(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_.size())
        return {};
    const Cell& c = cell(row, column);
    switch (c.type) {
    case Number:
        return c.number;
    case Text:
        return QString::fromUtf8(text_.constData() + c.offset, c.length);
    default:
        return {};
    }
}

QString ResultTableModel::text(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_.size())
        return {};
    const Cell& c = cell(row, column);
    switch (c.type) {
    case Number:
        return shownText(column, numberText(c.number));
    case Text:
        return shownText(column, QString::fromUtf8(text_.constData() + c.offset, c.length));
    default:
        return shownText(column, QString());
    }
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return cellAlignment(index.column(), cell(index.row(), index.column()).type == Number);
    return {};
}

void ResultTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columns_.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> readRows;
    readRows.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& i : before)
        readRows.push_back(order_[static_cast<size_t>(i.row())]);
    sortColumn_ = column;
    sortOrder_ = order;
    applySort();
    // Persistent indexes (the grid's current row and selection) follow their rows.
    std::vector<int> shownAt(order_.size());
    for (size_t r = 0; r < order_.size(); ++r)
        shownAt[static_cast<size_t>(order_[r])] = static_cast<int>(r);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(shownAt[static_cast<size_t>(readRows[static_cast<size_t>(k)])], before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultTableModel::applySort() {
    const size_t width = static_cast<size_t>(columns_.size());
    const size_t column = static_cast<size_t>(sortColumn_);
    const auto at = [&](int readRow) -> const Cell& {
        return cells_[static_cast<size_t>(readRow) * width + column];
    };
    // Texts are decoded once for the collator, not at every comparison.
    QList<QString> texts(rows_);
    for (int r = 0; r < rows_; ++r) {
        const Cell& c = at(r);
        if (c.type == Text)
            texts[r] = QString::fromUtf8(text_.constData() + c.offset, c.length);
    }
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    const auto less = [&](int a, int b) {
        const Cell& x = at(a);
        const Cell& y = at(b);
        if (x.type != y.type)
            return x.type < y.type; // empty, then numbers, then texts
        if (x.type == Number && x.number != y.number)
            return x.number < y.number;
        if (x.type == Text) {
            const int c = collator.compare(texts[a], texts[b]);
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    for (int r = 0; r < rows_; ++r)
        order_[static_cast<size_t>(r)] = r;
    // Stable, so that equal values keep the store's order in either direction.
    if (sortOrder_ == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(), less);
    else
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return less(b, a); });
}

// One pass over the rows in the order they lie in memory, for all columns at once: the
// grid sizes every column after a fill, and walking the block column by column would
// touch every row's cells once per column.
void ResultTableModel::sampleAllColumns(int count) const {
    const size_t width = static_cast<size_t>(columns_.size());
    samples_.assign(width, ColumnSample{});
    const size_t keep = static_cast<size_t>(count);
    const Cell* c = cells_.data();
    for (int r = 0; r < rows_; ++r) {
        for (size_t col = 0; col < width; ++col, ++c) {
            ColumnSample& s = samples_[col];
            if (c->type == Text) {
                if (s.longest.size() < keep || c->length > s.longest.back().first) {
                    auto at = std::upper_bound(
                        s.longest.begin(), s.longest.end(), c->length,
                        [](quint32 l, const std::pair<quint32, int>& e) { return l > e.first; });
                    s.longest.insert(at, {c->length, r});
                    if (s.longest.size() > keep)
                        s.longest.pop_back();
                }
            } else if (c->type == Number) {
                if (s.largest < 0 || c->number > cells_[static_cast<size_t>(s.largest) * width + col].number)
                    s.largest = r;
                if (s.smallest < 0 ||
                    c->number < cells_[static_cast<size_t>(s.smallest) * width + col].number)
                    s.smallest = r;
            }
        }
    }
    sampledCount_ = count;
}

QList<int> ResultTableModel::sampleRows(int column, int count) const {
    QList<int> rows;
    if (column < 0 || column >= columns_.size() || rows_ == 0 || count <= 0)
        return rows;
    if (sampledCount_ != count)
        sampleAllColumns(count);
    const ColumnSample& sample = samples_[static_cast<size_t>(column)];
    // Read rows first, turned into shown rows at the end.
    std::vector<int> picked;
    for (const auto& [length, r] : sample.longest)
        picked.push_back(r);
    if (sample.largest >= 0) {
        picked.push_back(sample.largest);
        picked.push_back(sample.smallest);
        const int step = std::max(1, rows_ / count);
        for (int r = 0; r < rows_; r += step)
            picked.push_back(r);
    }
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    if (sortColumn_ < 0) { // unsorted: rows are shown as they were read
        for (int r : picked)
            rows << r;
        return rows;
    }
    std::vector<int> shownAt(order_.size());
    for (size_t r = 0; r < order_.size(); ++r)
        shownAt[static_cast<size_t>(order_[r])] = static_cast<int>(r);
    for (int r : picked)
        rows << shownAt[static_cast<size_t>(r)];
    return rows;
}

} // namespace store
