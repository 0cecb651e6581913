#include "gui/foods/food_query_window.h"

#include "common/kind_list.h"
#include "common/text.h"
#include "foods/food_fields.h"
#include "foods/food_kinds.h"
#include "foods/food_rules.h"
#include "foods/food_search.h"
#include "gui/error_guard.h"
#include "gui/foods/food_widgets.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/widgets/button_table.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "store/query.h"
#include "store/result_table_model.h"
#include "store/schema.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QTableView>

TForm15* Form15 = nullptr;

namespace {

constexpr int kWidth = 1030;
constexpr int kHeight = 640;

using gui::Glyph;

// Rest tops are the tops the buttons are laid out at.
constexpr gui::ButtonPlace kButtons[] = {
    {"Image2", "全部(&A)", 906, 70, 104, 32, 67, 70},
    {"Image3", "取消(&C)", 906, 107, 104, 32, 104, 107},
    {"Image4", "退出(&X)", 906, 143, 104, 32, 140, 143},
    {"Image5", "查找", 330, 96, 30, 30, 93, 96, Glyph::Magnifier},
    {"Image6", "查找", 722, 96, 30, 30, 93, 96, Glyph::Magnifier},
    {"Image7", "查找", 508, 152, 30, 30, 149, 152, Glyph::Magnifier},
    {"Image8", "关闭", 992, 29, 26, 26, 26, 29, Glyph::Close},
};

constexpr int kCriteriaLeft = 104; // where the lists and boxes start, after their words

void drawQueryBackground(QPainter& p, const QRect& r) {
    using namespace gui::theme;
    p.setPen(kRose);
    p.setFont(font(22, true));
    p.drawText(QRect(24, 18, 400, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("食物成分数据库"));
    p.setPen(QPen(kRoseLight, 1.5));
    p.drawLine(24, 60, r.width() - 150, 60); // up to the buttons at the right edge

    p.setPen(kText);
    p.setFont(font(14, true));
    const auto word = [&](int left, int top, const char* text) {
        p.drawText(QRect(left, top, 76, 30), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(text));
    };
    word(20, 96, "食物类别");
    word(400, 96, "食物名称");
    word(20, 152, "营养成分");

    p.setFont(font(11));
    p.setPen(QColor(0x88, 0x88, 0x88));
    p.drawText(QRect(kCriteriaLeft, 126, 700, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("名称可输入部分文字或拼音简码（如 dm 查大米），% 代表任意多个字，_ 代表一个字；"
                              "双击食物选用"));
    paintFrame(p, r);
}

} // namespace

TForm15::TForm15(QWidget* opener, store::Database& db, QComboBox* foodNameBox)
    : QDialog(opener, Qt::Dialog | Qt::FramelessWindowHint), db_(db), foodNameBox_(foodNameBox),
      edges_(QSize(kWidth, kHeight)) {
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("食物成分数据库"));
    resize(kWidth, kHeight);

    Image1 = new gui::Picture(this, drawQueryBackground);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(kCriteriaLeft, 96, 220, 30);
    ComboBox1->setMaxVisibleItems(16);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(484, 96, 232, 30);
    Edit1->setPlaceholderText(QStringLiteral("名称或简码"));

    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(kCriteriaLeft, 152, 150, 30);
    ComboBox2->addItems(foods::filterNutrientEntries());
    ComboBox2->setMaxVisibleItems(14);

    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setGeometry(kCriteriaLeft + 158, 152, 90, 30);
    ComboBox3->addItems(foods::filterOperatorEntries());

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(kCriteriaLeft + 256, 152, 140, 30);
    Edit2->setPlaceholderText(QStringLiteral("整数"));

    for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3})
        list->setCurrentIndex(-1);

    const QList<gui::ImageButton*> buttons =
        gui::placeButtons(this, kButtons, {&Image2, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8});
    Image5->setToolTip(QStringLiteral("按类别查询"));
    Image6->setToolTip(QStringLiteral("按名称或简码查询"));
    Image7->setToolTip(QStringLiteral("按营养成分过滤"));
    Image1->restoresOnMouseMove(buttons);

    Image9 = gui::coverDropButton(ComboBox1, QStringLiteral("Panel1"), QStringLiteral("Image9"), 21).arrow;
    Image10 = gui::coverDropButton(ComboBox2, QStringLiteral("Panel2"), QStringLiteral("Image10"), 21).arrow;
    Image11 = gui::coverDropButton(ComboBox3, QStringLiteral("Panel3"), QStringLiteral("Image11"), 21).arrow;

    Label_count = new QLabel(this);
    Label_count->setObjectName(QStringLiteral("Label_count"));
    Label_count->setGeometry(kCriteriaLeft + 480, 152, 300, 30);
    Label_count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label_count->setFont(gui::theme::font(12));

    ADOQuery_swcf = new store::ResultTableModel(db_, foods::foodGridColumns(), this);
    ADOQuery_swcf->setObjectName(QStringLiteral("ADOQuery_swcf"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(15, 198, kWidth - 30, kHeight - 198 - 15);
    gui::foods::setUpFoodGrid(DBGrid1, ADOQuery_swcf);
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid1->setToolTip(QStringLiteral("双击选用食物；单击标题排序"));

    // The sorted column's title gains its arrow: make room for it.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { fitColumns(); });

    // Enter in a search box, or on a list of the criteria, runs that search.
    connect(Edit1, &QLineEdit::returnPressed, this,
            [this] { gui::guarded(this, [this] { Image6Click(); }); });
    connect(Edit2, &QLineEdit::returnPressed, this,
            [this] { gui::guarded(this, [this] { Image7Click(); }); });
    for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3})
        list->installEventFilter(this);

    gui::connectGuarded(Image2, &gui::ImageButton::clicked, this, &TForm15::Image2Click);
    gui::connectGuarded(Image3, &gui::ImageButton::clicked, this, &TForm15::Image3Click);
    gui::connectGuarded(Image4, &gui::ImageButton::clicked, this, &TForm15::Image4Click);
    gui::connectGuarded(Image5, &gui::ImageButton::clicked, this, &TForm15::Image5Click);
    gui::connectGuarded(Image6, &gui::ImageButton::clicked, this, &TForm15::Image6Click);
    gui::connectGuarded(Image7, &gui::ImageButton::clicked, this, &TForm15::Image7Click);
    gui::connectGuarded(Image8, &gui::ImageButton::clicked, this, &TForm15::Image8Click);
    gui::connectGuarded(Image9, &gui::ImageButton::clicked, this, &TForm15::Image9Click);
    gui::connectGuarded(Image10, &gui::ImageButton::clicked, this, &TForm15::Image10Click);
    gui::connectGuarded(Image11, &gui::ImageButton::clicked, this, &TForm15::Image11Click);

    FormCreate();
    orderTabs();
    Edit1->setFocus(); // most searches are by name

    // Growing the window gives the list the room: the criteria stay at the top left, the
    // buttons and the close mark at the right edge.
    edges_.hold(Image1, Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
    edges_.hold(DBGrid1, Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
    for (QWidget* w : {Image2, Image3, Image4, Image8})
        edges_.hold(w, Qt::RightEdge | Qt::TopEdge);
    gui::rememberWindowSize(this, objectName(), Image1);
    gui::centerOnScreen(this);
}

void TForm15::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    edges_.apply(size());
}

// Criteria in reading order, each followed by its magnifier, then the grid and the buttons.
void TForm15::orderTabs() {
    const QList<QWidget*> order{ComboBox1, Image5,  Edit1,  Image6, ComboBox2, ComboBox3, Edit2,
                                Image7,    DBGrid1, Image2, Image3, Image4,    Image8};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TForm15::FormCreate() {
    ComboBox1->clear();
    ComboBox1->addItems(common::buildKindList(foods::readFoodKinds(db_), common::kFoodWindowKindSeparator));
    ComboBox1->setCurrentIndex(-1);

    openFoodList(QString(), {});
}

void TForm15::fitColumns() {
    gui::foods::fitFoodColumns(DBGrid1, [this](int column) { return ADOQuery_swcf->sampleRows(column, 24); });
}

void TForm15::openFoodList(const QString& condition, const QVariantMap& params) {
    ADOQuery_swcf->setQuery(foods::foodListSql(condition), params);
    fitColumns();
    const int found = ADOQuery_swcf->rowCount();
    Label_count->setText(QStringLiteral("共找到 %1 种食物").arg(found));
    // The first food is the chosen one until she picks another, as a double-click on the
    // grid's empty part hands it back.
    if (found > 0)
        DBGrid1->selectionModel()->setCurrentIndex(
            ADOQuery_swcf->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid1->scrollToTop();
}

// Kind filter.
void TForm15::Image5Click() {
    if (ComboBox1->currentText().isEmpty()) {
        ComboBox1->setFocus();
        gui::MessageBox::warning(this, QStringLiteral("选择食物类别！"));
        return;
    }
    const foods::SearchCondition c = foods::kindCondition(common::kindCodeOfEntry(ComboBox1->currentText()));
    openFoodList(c.condition, c.params);
}

// Name (or short code) search.
void TForm15::Image6Click() {
    const foods::SearchCondition c = foods::nameCondition(Edit1->text());
    openFoodList(c.condition, c.params);
}

// Nutrient filter: the checks run in order and the first that fails ends it.
void TForm15::Image7Click() {
    if (ComboBox2->currentIndex() < 0) {
        gui::MessageBox::warning(this, QStringLiteral("请选择要过滤的 ‘营养成份’！"));
        ComboBox2->setFocus();
        return;
    }
    if (ComboBox3->currentIndex() < 0) {
        gui::MessageBox::warning(this, QStringLiteral("请选择过滤符号！"));
        ComboBox3->setFocus();
        return;
    }
    if (common::trimmed(Edit2->text()).isEmpty()) {
        gui::MessageBox::warning(this, QStringLiteral("请选择要过滤的条件！"));
        Edit2->setFocus();
        return;
    }
    const std::optional<qint32> number = foods::parseWholeNumber(Edit2->text());
    if (!number) {
        gui::MessageBox::warning(this, QStringLiteral("请输入数值！"));
        Edit2->clear();
        Edit2->setFocus();
        return;
    }
    const foods::SearchCondition c =
        foods::nutrientCondition(ComboBox2->currentIndex(), ComboBox3->currentIndex(), *number);
    openFoodList(c.condition, c.params);
}

// All foods.
void TForm15::Image2Click() {
    openFoodList(QString(), {});
}

// Clear the criteria; the grid keeps its result.
void TForm15::Image3Click() {
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    ComboBox3->setCurrentIndex(-1);
    Edit1->clear();
    Edit2->clear();
}

void TForm15::Image4Click() {
    close();
}

void TForm15::Image8Click() {
    close();
}

void TForm15::Image9Click() {
    ComboBox1->showPopup();
}

void TForm15::Image10Click() {
    ComboBox2->showPopup();
}

void TForm15::Image11Click() {
    ComboBox3->showPopup();
}

// Hand the chosen food's name back and close.
void TForm15::DBGrid1DblClick() {
    const QModelIndex current = DBGrid1->currentIndex();
    if (ADOQuery_swcf->rowCount() == 0 || !current.isValid()) {
        gui::MessageBox::warning(this, QStringLiteral("没有选定或无食物信息！"));
        return;
    }
    const QString name =
        ADOQuery_swcf->text(current.row(), ADOQuery_swcf->columnOf(QStringLiteral("foodname")));
    if (foodNameBox_) {
        // Only the text changes: the opener's own change handling does not run.
        const QSignalBlocker block(foodNameBox_);
        if (foodNameBox_->isEditable())
            foodNameBox_->setEditText(name);
        else
            foodNameBox_->setCurrentText(name);
    }
    close();
}

bool TForm15::eventFilter(QObject* watched, QEvent* event) {
    // A double-click anywhere in the grid counts, also on an empty grid, which then says
    // that there is nothing to choose.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        gui::guarded(this, [this] { DBGrid1DblClick(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == ComboBox1) {
            gui::guarded(this, [this] { Image5Click(); });
            return true;
        }
        if (enter && (watched == ComboBox2 || watched == ComboBox3)) {
            gui::guarded(this, [this] { Image7Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
