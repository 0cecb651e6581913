#pragma once

// Driving the food windows as a user does: clicks on image buttons and grid rows, mouse
// moves for the hover nudge, picks from drop-down lists.

#include "gui/widgets/image_button.h"
#include "named_child.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

namespace foodtest {

inline void moveOver(QWidget* widget) {
    const QPointF centre(widget->rect().center());
    // Offscreen, a synthetic move reaches the widget only through an event.
    QMouseEvent move(QEvent::MouseMove, centre, widget->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Types text into an edit: ASCII through the keyboard, Chinese through the input method,
// as it arrives when she types with an IME. Like the platform, the input method only
// talks to widgets that take its input (a read-only edit does not).
inline void type(QWidget* edit, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(edit, static_cast<char>(c.unicode()));
        } else if (edit->testAttribute(Qt::WA_InputMethodEnabled)) {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(edit, &commit);
        }
    }
}

inline void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The grid row that shows the food of this name (column 1), or -1.
inline int rowOf(const QTableView* grid, const QString& foodName) {
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 1).data().toString() == foodName)
            return r;
    }
    return -1;
}

inline QStringList gridNames(const QTableView* grid) {
    QStringList names;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        names << m->index(r, 1).data().toString();
    return names;
}

inline QPoint rowPoint(QTableView* grid, int row) {
    grid->scrollTo(grid->model()->index(row, 1));
    return grid->visualRect(grid->model()->index(row, 1)).center();
}

inline void clickRow(QTableView* grid, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowPoint(grid, row));
}

inline void doubleClickRow(QTableView* grid, int row) {
    const QPoint at = rowPoint(grid, row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The 22 value edits of a food form, DBEdit1 ... DBEdit22.
inline QList<QLineEdit*> dbEdits(const QWidget& window) {
    return testsupport::numberedChildren<QLineEdit>(window, QStringLiteral("DBEdit"), 22);
}
inline QList<QLineEdit*> dbEdits(const QWidget* window) {
    return dbEdits(*window);
}
// The value edit at `index` counted from 0, as the fields are: DBEdit<index + 1>.
inline QLineEdit* dbEdit(const QWidget& window, int index) {
    return testsupport::child<QLineEdit>(window, QStringLiteral("DBEdit%1").arg(index + 1));
}
inline QLineEdit* dbEdit(const QWidget* window, int index) {
    return dbEdit(*window, index);
}

// Picks the entry of a pick-only list as the user does, through its drop-down.
inline void pick(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QModelIndex item = list->model()->index(index, list->modelColumn());
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

} // namespace foodtest
