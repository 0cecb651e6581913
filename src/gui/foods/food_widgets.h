#pragma once

// Small pieces that the food windows share: the close mark, the magnifier and the
// drop-down arrow pictures, and the set-up of the food grids.

#include "gui/widgets/image_button.h"

#include <QFrame>

class QComboBox;
class QTableView;

namespace store {
class RowSet;
class RowSetModel;
} // namespace store

namespace gui::foods {

// The round close mark at the top right of a borderless food window.
class CloseMark : public ImageButton {
    Q_OBJECT
public:
    explicit CloseMark(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A magnifier picture that starts a search.
class Magnifier : public ImageButton {
    Q_OBJECT
public:
    explicit Magnifier(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The small down-arrow picture laid over a drop-down list's own button; a click opens
// the list. It has no hover nudge.
class DropArrow : public QWidget {
    Q_OBJECT
public:
    explicit DropArrow(QWidget* parent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// Lays a panel carrying a drop-down arrow over the button of `list` and returns the
// arrow; the panel and the arrow get the given object names.
DropArrow* coverDropButton(QComboBox* list, const QString& panelName, const QString& arrowName);

// A read-only food grid over `rows`: the food field table's columns with their centred
// titles and widths, one row selected at a time.
store::RowSetModel* setUpFoodGrid(QTableView* grid, store::RowSet* rows);

// Makes the grid's current row the row set's current row (none when it has no rows or
// is adding a row), without reporting it as a choice of the user.
void showCurrentRow(QTableView* grid, const store::RowSet* rows);

} // namespace gui::foods
