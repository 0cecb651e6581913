#include "gui/foods/food_widgets.h"

#include "foods/food_fields.h"
#include "gui/theme.h"
#include "store/row_set.h"
#include "store/row_set_model.h"

#include <QComboBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QTableView>

namespace gui::foods {

namespace {
void paintRoseFace(QPainter& p, const QRectF& face, qreal radius) {
    QPainterPath shadow;
    shadow.addRoundedRect(face.translated(1, 1.5), radius, radius);
    p.fillPath(shadow, QColor(0, 0, 0, 40));
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0.0, theme::kRoseLight);
    gradient.setColorAt(1.0, theme::kRose);
    QPainterPath path;
    path.addRoundedRect(face, radius, radius);
    p.fillPath(path, gradient);
}
// What the grids show over the food list: numbers stand right-aligned, and a cell too
// narrow for its text (a long food name in its 84 pixels) shows it whole on hover.
class FoodGridView : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ToolTipRole) {
            const QString text = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        if (role == Qt::TextAlignmentRole && index.column() >= 0 &&
            index.column() < ::foods::kFoodFieldCount &&
            ::foods::kFoodFieldTable[static_cast<size_t>(index.column())].numeric)
            return int(Qt::AlignVCenter | Qt::AlignRight);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

CloseMark::CloseMark(QWidget* parent) : ImageButton(QStringLiteral("关闭"), parent) {
    setToolTip(QStringLiteral("关闭"));
}

void CloseMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -2, -2);
    paintRoseFace(p, face, face.width() / 2);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross =
        face.adjusted(face.width() * 0.32, face.height() * 0.32, -face.width() * 0.32, -face.height() * 0.32);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

Magnifier::Magnifier(QWidget* parent) : ImageButton(QStringLiteral("查找"), parent) {
    setToolTip(QStringLiteral("查找"));
}

void Magnifier::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -2, -2);
    paintRoseFace(p, face, 5);
    const qreal s = std::min(face.width(), face.height());
    const QPointF centre = face.center() + QPointF(-s * 0.08, -s * 0.08);
    const qreal r = s * 0.22;
    p.setPen(QPen(Qt::white, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF from = centre + QPointF(r * 0.72, r * 0.72);
    p.drawLine(from, from + QPointF(s * 0.18, s * 0.18));
}

DropArrow::DropArrow(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void DropArrow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xFB, 0xE9, 0xEE));
    const QPointF c = QRectF(rect()).center();
    const qreal w = std::min(width(), height()) * 0.22;
    QPainterPath arrow;
    arrow.moveTo(c.x() - w, c.y() - w * 0.5);
    arrow.lineTo(c.x() + w, c.y() - w * 0.5);
    arrow.lineTo(c.x(), c.y() + w * 0.7);
    arrow.closeSubpath();
    p.fillPath(arrow, pressed_ ? theme::kRose.darker(115) : theme::kRose);
}

void DropArrow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void DropArrow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

DropArrow* coverDropButton(QComboBox* list, const QString& panelName, const QString& arrowName) {
    auto* panel = new QFrame(list->parentWidget());
    panel->setObjectName(panelName);
    panel->setFrameShape(QFrame::NoFrame);
    const QRect g = list->geometry();
    constexpr int buttonWidth = 22;
    panel->setGeometry(g.right() - buttonWidth, g.top() + 2, buttonWidth - 1, g.height() - 4);
    auto* arrow = new DropArrow(panel);
    arrow->setObjectName(arrowName);
    arrow->setGeometry(panel->rect());
    panel->raise();
    return arrow;
}

store::RowSetModel* setUpFoodGrid(QTableView* grid, store::RowSet* rows) {
    auto* model = new store::RowSetModel(rows, ::foods::foodGridColumns(), grid);
    auto* view = new FoodGridView(grid);
    view->setSourceModel(model);
    grid->setModel(view);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideRight);
    grid->setFont(theme::font(11));
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = grid->horizontalHeader();
    header->setFont(theme::font(11));
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(20);
    header->setStretchLastSection(false);
    for (int c = 0; c < ::foods::kFoodFieldCount; ++c)
        grid->setColumnWidth(c, ::foods::kFoodFieldTable[static_cast<size_t>(c)].gridWidth);
    // Narrow paddings: the columns are as narrow as the food table has always had them.
    grid->setStyleSheet(QStringLiteral("QTableView { gridline-color: #E4E4E4; }"
                                       "QTableView::item { padding: 0px 1px; }"
                                       "QHeaderView::section { padding: 2px 0px; }"));
    return model;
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
    const QModelIndex index = grid->model()->index(rows->currentRow(), 0);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(index);
    grid->viewport()->update();
}

} // namespace gui::foods
