#include "store/result_rows.h"

#include <algorithm>

namespace store {

void ResultRows::reset(QStringList columns) {
    columns_ = std::move(columns);
    index_.clear();
    for (int i = 0; i < columns_.size(); ++i)
        index_.insert(columns_[i].toLower(), i);
    rows_.clear();
    current_ = -1;
    eof_ = true;
}

int ResultRows::columnIndex(const QString& name) const {
    return index_.value(name.toLower(), -1);
}

void ResultRows::setCurrentRow(int row) {
    if (rows_.isEmpty()) {
        current_ = -1;
        eof_ = true;
        return;
    }
    current_ = std::clamp(row, 0, recordCount() - 1);
    eof_ = false;
}

void ResultRows::next() {
    if (rows_.isEmpty() || current_ >= recordCount() - 1) {
        eof_ = true;
        return;
    }
    ++current_;
}

} // namespace store
