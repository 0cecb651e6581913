#include "gui/foods/food_widgets.h"

#include "foods/food_fields.h"
#include "gui/theme.h"
#include "store/result_table_model.h"
#include "store/row_set.h"
#include "store/row_set_model.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStaticText>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gui::foods {

namespace {
// Room left of and right of a cell's text.
constexpr int kCellMargin = 3;

// The grid lines of the food grids, lighter than the style's own.
class GridStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == QStyle::SH_Table_GridLineColor)
            return static_cast<int>(QColor(0xE4, 0xE4, 0xE4).rgba());
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Paints a food cell: its row's background and its text, nothing else. Laying out a
// text (shaping its glyphs) is most of what painting a cell costs, and a food grid shows
// the same few hundred numbers and names again and again: each text is laid out once,
// kept, and drawn from then on as it was laid out. The columns are sized to their
// content, so a text is elided only when a value wider than every measured one turns up.
class FoodCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        if (selected)
            painter->fillRect(option.rect, palette.brush(QPalette::Highlight));
        else if (option.features & QStyleOptionViewItem::Alternate)
            painter->fillRect(option.rect, palette.brush(QPalette::AlternateBase));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const QRect box = option.rect.adjusted(kCellMargin, 0, -kCellMargin, 0);
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment flags =
            alignment.isValid() ? Qt::Alignment(alignment.toInt()) : (Qt::AlignVCenter | Qt::AlignLeft);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QStaticText& laidOut = layout(text, option.font);
        const QSizeF size = laidOut.size();
        if (size.width() > box.width()) {
            painter->drawText(box, int(flags) | Qt::TextSingleLine,
                              option.fontMetrics.elidedText(text, Qt::ElideRight, box.width()));
            return;
        }
        qreal x = box.left();
        if (flags & Qt::AlignRight)
            x = box.right() + 1 - size.width();
        else if (flags & Qt::AlignHCenter)
            x = box.left() + (box.width() - size.width()) / 2;
        const qreal y = box.top() + (box.height() - size.height()) / 2;
        painter->drawStaticText(QPointF(x, y), laidOut);
    }

    // The width a text takes in the grid's font, from the same kept layouts.
    int textWidth(const QString& text, const QFont& font) const {
        return static_cast<int>(std::ceil(layout(text, font).size().width()));
    }

private:
    const QStaticText& layout(const QString& text, const QFont& font) const {
        if (font != font_) {
            cache_.clear();
            font_ = font;
        }
        auto it = cache_.find(text);
        if (it == cache_.end()) {
            if (cache_.size() >= kKept)
                cache_.clear(); // a bound on memory; the texts in view come back at once
            QStaticText laidOut(text);
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
            laidOut.prepare(QTransform(), font);
            it = cache_.insert(text, laidOut);
        }
        return it.value();
    }

    static constexpr qsizetype kKept = 8192;
    mutable QHash<QString, QStaticText> cache_;
    mutable QFont font_;
};

constexpr int kNameColumn = 1;
// Rows measured by fitFoodColumns() on a grid over a row set.
constexpr int kSampleRows = 64;

void styleFoodGrid(QTableView* grid) {
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideRight);
    grid->setFont(theme::font(11));
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setTabKeyNavigation(false); // Tab leaves the grid; the arrows move in it
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = grid->horizontalHeader();
    header->setFont(theme::font(11));
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(20);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // No column is sorted until she clicks a title: the rows come in the store's order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
    for (int c = 0; c < ::foods::kFoodFieldCount; ++c)
        grid->setColumnWidth(c, ::foods::kFoodFieldTable[static_cast<size_t>(c)].gridWidth);
    // Light grid lines from the style rather than a style sheet: a sheet would route the
    // painting of every cell through the sheet's rules.
    auto* style = new GridStyle;
    style->setParent(grid);
    grid->setStyle(style);
    grid->setItemDelegate(new FoodCellDelegate(grid));
}

} // namespace

store::RowSetModel* setUpFoodGrid(QTableView* grid, store::RowSet* rows) {
    auto* model = new store::RowSetModel(rows, ::foods::foodGridColumns(), grid);
    grid->setModel(model);
    styleFoodGrid(grid);
    return model;
}

void setUpFoodGrid(QTableView* grid, store::ResultTableModel* result) {
    grid->setModel(result);
    styleFoodGrid(grid);
}

int gridRowOf(const QTableView* grid, int row) {
    const auto* model = qobject_cast<const store::RowSetModel*>(grid->model());
    return model ? model->gridRow(row) : -1;
}

int rowSetRowOf(const QTableView* grid, int gridRow) {
    const auto* model = qobject_cast<const store::RowSetModel*>(grid->model());
    return model ? model->rowSetRow(gridRow) : -1;
}

namespace {

// The titles never change and every search sizes the columns anew: each title line is
// measured once per font.
int titleWidth(const QFont& font, const QString& line) {
    static QHash<QString, int> widths;
    const QString key = font.key() + QChar(0x1f) + line;
    auto it = widths.constFind(key);
    if (it == widths.constEnd())
        it = widths.insert(key, QFontMetrics(font).horizontalAdvance(line));
    return it.value();
}

} // namespace

void fitFoodColumns(QTableView* grid, const std::function<QList<int>(int column)>& sampleRows) {
    const QAbstractItemModel* model = grid->model();
    const int columns = std::min(model->columnCount(), ::foods::kFoodFieldCount);
    QStyle* style = grid->style();
    // A cell's text stands inside a margin on either side and the grid line.
    const int cellMargin = 2 * kCellMargin + 1 + 4;
    // A title stands inside the section's margins; the sorted column's title also leaves
    // room for the sort arrow beside it.
    const int titleMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid) + 6;
    const int arrowRoom = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, grid) +
                          style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
    const int sorted = grid->horizontalHeader()->sortIndicatorSection();
    const QFontMetrics cellFont(grid->font());
    const auto* cells = dynamic_cast<const FoodCellDelegate*>(grid->itemDelegate());
    const QFont titleFont = grid->horizontalHeader()->font();
    std::vector<int> widths(static_cast<size_t>(columns));
    int others = 0;
    for (int c = 0; c < columns; ++c) {
        int width = 0;
        const QStringList lines = model->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            width =
                std::max(width, titleWidth(titleFont, line) + titleMargin + (c == sorted ? arrowRoom : 0));
        for (int r : sampleRows(c)) {
            const QString text = model->index(r, c).data().toString();
            const int advance =
                cells ? cells->textWidth(text, grid->font()) : cellFont.horizontalAdvance(text);
            width = std::max(width, advance + cellMargin);
        }
        widths[static_cast<size_t>(c)] = width;
        if (c != kNameColumn)
            others += width;
    }
    // The name column takes the width the others leave, with room for the scroll bar when
    // the rows do not all fit.
    int available = grid->width() - 2 * grid->frameWidth();
    const int rowsHeight = model->rowCount() * grid->verticalHeader()->defaultSectionSize();
    if (rowsHeight > grid->height() - 2 * grid->frameWidth() - grid->horizontalHeader()->sizeHint().height())
        available -= style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    if (columns > kNameColumn)
        widths[kNameColumn] = std::max(widths[kNameColumn], available - others);
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < columns; ++c)
        header->resizeSection(c, widths[static_cast<size_t>(c)]);
}

void fitFoodColumns(QTableView* grid) {
    const QAbstractItemModel* model = grid->model();
    const int rows = model->rowCount();
    // Numbers: the first rows and rows spread over the list show the usual lengths.
    QList<int> spread;
    const int step = std::max(1, rows / kSampleRows);
    for (int r = 0; r < std::min(rows, kSampleRows); ++r)
        spread << r;
    for (int r = kSampleRows; r < rows; r += step)
        spread << r;
    fitFoodColumns(grid, [&](int column) {
        if (::foods::kFoodFieldTable[static_cast<size_t>(column)].numeric)
            return spread;
        // Texts: the longest few of every row, found by their length in characters.
        std::vector<std::pair<qsizetype, int>> lengths;
        lengths.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            lengths.emplace_back(model->index(r, column).data().toString().size(), r);
        const size_t keep = std::min<size_t>(lengths.size(), 8);
        std::partial_sort(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(keep), lengths.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        QList<int> longest;
        for (size_t i = 0; i < keep; ++i)
            longest << lengths[i].second;
        return longest;
    });
}

void showCurrentRow(QTableView* grid, const store::RowSet* rows) {
    QItemSelectionModel* selection = grid->selectionModel();
    const QSignalBlocker block(selection);
    const bool none = !rows->isActive() || rows->isEmpty() || rows->state() == store::RowSet::State::Insert;
    if (none) {
        selection->clear();
        grid->viewport()->update();
        return;
    }
    const QModelIndex index = grid->model()->index(gridRowOf(grid, rows->currentRow()), 0);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(index);
    grid->viewport()->update();
}

} // namespace gui::foods
