#include "gui/foods/food_maintenance_window.h"

#include "common/kind_list.h"
#include "common/pinyin.h"
#include "foods/food_fields.h"
#include "foods/food_kinds.h"
#include "foods/food_rules.h"
#include "foods/food_search.h"
#include "gui/error_guard.h"
#include "gui/foods/food_widgets.h"
#include "gui/foods/food_words.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/widgets/button_table.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "store/query.h"
#include "store/row_set.h"
#include "store/row_set_model.h"
#include "store/schema.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTableView>

TForm7* Form7 = nullptr;

using State = store::RowSet::State;

namespace {

constexpr int kWidth = 1030;
constexpr int kHeight = 590;

// 取消 stands one pixel higher until the background first puts it back.
constexpr gui::ButtonPlace kButtons[] = {
    {"Image1", "关闭", 992, 30, 26, 26, 27, 30, gui::Glyph::Close},
    {"Image2", "保存(&S)", 546, 540, 104, 34, 537, 540},
    {"Image3", "删除(&D)", 664, 540, 104, 34, 537, 540},
    {"Image4", "取消(&C)", 782, 539, 104, 34, 537, 540},
    {"Image5", "退出(&X)", 900, 540, 104, 34, 537, 540},
    {"Image6", "查询(&Q)", 344, 276, 84, 30, 273, 276},
};

// The edit form: foodid, foodname and dm on the first line, then the 19 values in four
// columns, top to bottom and left to right.
constexpr int kFormTop = 324;
constexpr int kLineHeight = 36;
constexpr int kColumnLeft = 20;
constexpr int kColumnWidth = 250;
constexpr int kLabelWidth = 86;
constexpr int kEditWidth = 112;
constexpr int kUnitWidth = 40;
constexpr int kValueLines = 5;

QRect fieldCell(int index) {
    if (index < 3) {
        const int column = index == 0 ? 0 : (index == 1 ? 1 : 3);
        return QRect(kColumnLeft + column * kColumnWidth, kFormTop, kColumnWidth, kLineHeight);
    }
    const int v = index - 3;
    const int column = v / kValueLines;
    const int line = 1 + v % kValueLines;
    return QRect(kColumnLeft + column * kColumnWidth, kFormTop + line * kLineHeight, kColumnWidth,
                 kLineHeight);
}

QString plainLabel(const char* label) {
    QString text = QString::fromUtf8(label);
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0xFF1A)); // the full-width colon
    return text;
}

void drawMaintenanceBackground(QPainter& p, const QRect& r) {
    using namespace gui::theme;
    // Below the food list everything keeps to the bottom edge of a grown window.
    const int dy = r.height() - kHeight;
    p.setPen(kRose);
    p.setFont(font(22, true));
    p.drawText(QRect(24, 18, 400, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("食物营养成份管理"));

    p.setPen(kText);
    p.setFont(font(14, true));
    p.drawText(QRect(440, 18, 76, 32), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("食物种类"));
    p.drawText(QRect(20, 276 + dy, 76, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("食物名称"));

    p.setFont(font(11));
    p.setPen(QColor(0x88, 0x88, 0x88));
    p.drawText(QRect(440, 276 + dy, 560, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("可输入部分名称或拼音简码；% 代表任意多个字，_ 代表一个字"));
    p.drawText(QRect(24, 540 + dy, 500, 34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("每 100 克可食部含量；食物编号为 5 位，前两位是类别编号"));

    // The form of the current food sits on a light panel.
    p.setPen(QPen(QColor(0xF0, 0xC8, 0xD3), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 200));
    p.drawRoundedRect(QRectF(12, kFormTop - 8 + dy, r.width() - 24, 6 * kLineHeight + 12), 6, 6);
    paintFrame(p, r);
}

} // namespace

TForm7::TForm7(QWidget* opener, store::Database& db)
    : QDialog(opener, Qt::Dialog | Qt::FramelessWindowHint), db_(db), edges_(QSize(kWidth, kHeight)) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("食物成份管理"));
    resize(kWidth, kHeight);

    v = new gui::Picture(this, drawMaintenanceBackground);
    v->setObjectName(QStringLiteral("v"));
    v->setGeometry(rect());

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(524, 19, 240, 30);
    ComboBox1->setMaxVisibleItems(16);

    ADOQuery_swcf = new store::RowSet(db_, QString::fromLatin1(store::schema::kFoods), this);
    ADOQuery_swcf->setObjectName(QStringLiteral("ADOQuery_swcf"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(15, 64, kWidth - 30, 200);
    DataSource_swcf = gui::foods::setUpFoodGrid(DBGrid1, ADOQuery_swcf);
    DataSource_swcf->setObjectName(QStringLiteral("DataSource_swcf"));

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(104, 276, 232, 30);
    Edit2->setPlaceholderText(QStringLiteral("名称或简码"));

    // Edits bound to numbers take only what can form a number.
    auto* numberChars =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+0-9.eE]*")), this);
    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        const foods::FoodField& f = foods::kFoodFieldTable[static_cast<size_t>(i)];
        const QRect cell = fieldCell(i);
        auto* label = new QLabel(QString::fromUtf8(f.label), this);
        label->setObjectName(QStringLiteral("label_") + QLatin1String(f.field));
        label->setGeometry(cell.left(), cell.top() + 3, kLabelWidth, 28);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(gui::theme::font(13));

        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.editName));
        const int editWidth = i == 1 ? kEditWidth + kColumnWidth + kUnitWidth : kEditWidth;
        edit->setGeometry(cell.left() + kLabelWidth + 4, cell.top() + 3, editWidth, 28);
        if (f.numeric) {
            edit->setValidator(numberChars);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        label->setBuddy(edit);
        DBEdit[static_cast<size_t>(i)] = edit;

        if (*f.unit != '\0') {
            auto* unit = new QLabel(QString::fromUtf8(f.unit), this);
            unit->setObjectName(QStringLiteral("unit_") + QLatin1String(f.field));
            unit->setGeometry(edit->geometry().right() + 5, cell.top() + 3, kUnitWidth, 28);
            unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            unit->setFont(gui::theme::font(12));
            QPalette palette = unit->palette();
            palette.setColor(QPalette::WindowText, QColor(0x77, 0x77, 0x77));
            unit->setPalette(palette);
        }
        connect(edit, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { gui::guarded(this, [&] { fieldEdited(i, text); }); });
    }

    const QList<gui::ImageButton*> buttons =
        gui::placeButtons(this, kButtons, {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6});
    v->restoresOnMouseMove(buttons);
    Image7 = gui::coverDropButton(ComboBox1, QStringLiteral("Panel1"), QStringLiteral("Image7"), 21).arrow;

    // The form follows the food list; the grid follows it too, and a row chosen in the
    // grid becomes its current row.
    connect(ADOQuery_swcf, &store::RowSet::reset, this, &TForm7::showRow);
    connect(ADOQuery_swcf, &store::RowSet::rowInserted, this, &TForm7::showRow);
    connect(ADOQuery_swcf, &store::RowSet::rowRemoved, this, &TForm7::showRow);
    connect(ADOQuery_swcf, &store::RowSet::rowChanged, this, &TForm7::showRow);
    connect(ADOQuery_swcf, &store::RowSet::currentRowChanged, this, &TForm7::showRow);
    connect(ADOQuery_swcf, &store::RowSet::stateChanged, this, [this](State state) {
        if (state != State::Edit && state != State::Insert)
            typed_ = false;
        showRow();
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                gui::guarded(this, [&] { gridRowChosen(gui::foods::rowSetRowOf(DBGrid1, current.row())); });
                // Also after a refusal: the grid shows the row the form holds.
                gui::foods::showCurrentRow(DBGrid1, ADOQuery_swcf);
            });

    // The sorted column's title gains its arrow: make room for it.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { gui::foods::fitFoodColumns(DBGrid1); });

    connect(ComboBox1, &QComboBox::activated, this,
            [this] { gui::guarded(this, [this] { ComboBox1Change(); }); });
    gui::connectGuarded(Image1, &gui::ImageButton::clicked, this, &TForm7::Image1Click);
    gui::connectGuarded(Image2, &gui::ImageButton::clicked, this, &TForm7::Image2Click);
    gui::connectGuarded(Image3, &gui::ImageButton::clicked, this, &TForm7::Image3Click);
    gui::connectGuarded(Image4, &gui::ImageButton::clicked, this, &TForm7::Image4Click);
    gui::connectGuarded(Image5, &gui::ImageButton::clicked, this, &TForm7::Image5Click);
    gui::connectGuarded(Image6, &gui::ImageButton::clicked, this, &TForm7::Image6Click);
    gui::connectGuarded(Image7, &gui::ImageButton::clicked, this, &TForm7::Image7Click);

    FormCreate();

    // Growing the window gives the food list the room. The kinds stay at the top; the
    // search line and the form below the list keep to the bottom edge, and the buttons to
    // the bottom right corner, as does the close mark to the top right.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (w == v || w == DBGrid1)
            edges_.hold(w, Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
        else if (w == Image1)
            edges_.hold(w, Qt::RightEdge | Qt::TopEdge);
        else if (w == Image2 || w == Image3 || w == Image4 || w == Image5)
            edges_.hold(w, Qt::RightEdge | Qt::BottomEdge);
        else if (w != ComboBox1 && w->objectName() != QStringLiteral("Panel1"))
            edges_.hold(w, Qt::LeftEdge | Qt::BottomEdge);
    }
    gui::rememberWindowSize(this, objectName(), v);
    gui::centerOnScreen(this);
}

void TForm7::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    edges_.apply(size());
}

TForm7::~TForm7() {
    // Unsaved changes go with the window; they are never written on the way out.
    dropChanges();
}

void TForm7::FormCreate() {
    ComboBox1->clear();
    kinds_ = foods::readFoodKinds(db_);
    ComboBox1->addItems(common::buildKindList(kinds_, common::kFoodWindowKindSeparator));
    ComboBox1->setCurrentIndex(-1);

    reopen(QString(), {});
    startNewRow();
    orderTabs();
    DBEdit[0]->setFocus();
}

// The search above the grid, the grid, the form in reading order, then the buttons.
void TForm7::orderTabs() {
    QList<QWidget*> order{ComboBox1, Edit2, Image6, DBGrid1};
    for (QLineEdit* edit : DBEdit)
        order << edit;
    order << Image2 << Image3 << Image4 << Image5 << Image1;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TForm7::reopen(const QString& condition, const QVariantMap& params) {
    dropChanges(); // a reload never stores what the user has not saved
    ADOQuery_swcf->close();
    ADOQuery_swcf->setFilter(condition, params);
    ADOQuery_swcf->open();
    gui::foods::fitFoodColumns(DBGrid1);
}

void TForm7::dropChanges() {
    ADOQuery_swcf->cancel();
    typed_ = false;
}

void TForm7::startNewRow() {
    dropChanges();
    ADOQuery_swcf->append();
}

// Fills the form from the current row (or the row being added or changed).
void TForm7::showRow() {
    if (applying_)
        return;
    const State state = ADOQuery_swcf->state();
    const bool blank = state == State::Inactive || (state == State::Browse && ADOQuery_swcf->isEmpty());
    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        const QString field = QString::fromLatin1(foods::kFoodFieldTable[static_cast<size_t>(i)].field);
        QLineEdit* edit = DBEdit[static_cast<size_t>(i)];
        edit->setText(blank ? QString() : ADOQuery_swcf->field(field).asString());
        edit->setCursorPosition(0);
    }
    gui::foods::showCurrentRow(DBGrid1, ADOQuery_swcf);
}

// What the user types goes into the row at once; a stored row starts changing, and on an
// empty list a new row starts.
void TForm7::fieldEdited(int index, const QString& text) {
    const foods::FoodField& f = foods::kFoodFieldTable[static_cast<size_t>(index)];
    applying_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{applying_};
    if (ADOQuery_swcf->state() == State::Browse) {
        if (ADOQuery_swcf->isEmpty())
            ADOQuery_swcf->append();
        else
            ADOQuery_swcf->edit();
    }
    typed_ = true;
    QVariant value = text;
    if (f.numeric) {
        bool ok = false;
        value = foods::numericValue(text, &ok);
        if (!ok)
            return; // not a number yet ("-", "1e"): checked before the row is stored
    }
    ADOQuery_swcf->setField(QString::fromLatin1(f.field), value);
}

// Every numeric edit holds a number or nothing; otherwise the row cannot be stored.
bool TForm7::numbersValid() {
    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        const foods::FoodField& f = foods::kFoodFieldTable[static_cast<size_t>(i)];
        if (!f.numeric)
            continue;
        bool ok = false;
        const QVariant value = foods::numericValue(DBEdit[static_cast<size_t>(i)]->text(), &ok);
        QString refusal;
        if (!ok)
            refusal = QStringLiteral("“%1”不是有效的数值！").arg(plainLabel(f.label));
        else if (const auto problem = foods::valueProblem(f, value); problem == foods::ValueProblem::Negative)
            refusal = QStringLiteral("“%1”不能小于 0！").arg(plainLabel(f.label));
        else if (problem == foods::ValueProblem::PortionOver100)
            refusal = QStringLiteral("“%1”不能大于 100%！").arg(plainLabel(f.label));
        if (!refusal.isEmpty()) {
            gui::MessageBox::warning(this, refusal);
            DBEdit[static_cast<size_t>(i)]->setFocus();
            return false;
        }
    }
    return true;
}

// Leaving a row that holds typed values runs exactly the checks of 保存 and stores it
// when they pass; a refusal keeps the user on the row with its message, so that nothing
// reaches the store unchecked. A new row that the user never typed into is dropped.
void TForm7::gridRowChosen(int row) {
    const State state = ADOQuery_swcf->state();
    // Staying on the row (a sort moved it in the grid) is not leaving it.
    if (state != State::Insert && row == ADOQuery_swcf->currentRow())
        return;
    if (state == State::Insert && !typed_) {
        dropChanges();
    } else if (state == State::Insert || state == State::Edit) {
        if (!rowAcceptable())
            return;
        storeRow();
    }
    ADOQuery_swcf->setCurrentRow(row);
}

// Kind filter.
void TForm7::ComboBox1Change() {
    if (ComboBox1->currentIndex() < 0)
        return;
    const foods::SearchCondition c = foods::kindCondition(common::kindCodeOfEntry(ComboBox1->currentText()));
    reopen(c.condition, c.params);
}

// Name (or short code) search.
void TForm7::Image6Click() {
    const foods::SearchCondition c = foods::nameCondition(Edit2->text());
    reopen(c.condition, c.params);
}

// The checks of 保存, in order, on what the edits show: the food number's form, then
// that no other food has it, the name, that no other food has it, the numbers. The first
// that fails says why, puts the focus on its edit and refuses.
bool TForm7::rowAcceptable() {
    const QString number = DBEdit[0]->text();
    if (!foods::isValidFoodNumber(number)) {
        gui::MessageBox::warning(this, QStringLiteral("食物编号不正确！"));
        DBEdit[0]->setFocus();
        return false;
    }
    const State state = ADOQuery_swcf->state();
    const bool stored = state != State::Insert && !ADOQuery_swcf->isEmpty();
    const auto storedValue = [&](const char* field) {
        return stored ? ADOQuery_swcf->fieldAt(ADOQuery_swcf->currentRow(), QLatin1String(field)).asString()
                      : QString();
    };
    if (foods::foodNumberTaken(db_, number, storedValue("foodid"))) {
        gui::MessageBox::warning(this, QStringLiteral("食物编号已存在！"));
        DBEdit[0]->setFocus();
        return false;
    }
    const QString name = DBEdit[1]->text();
    if (name.isEmpty()) {
        gui::MessageBox::warning(this, QStringLiteral("请输入食物名称！"));
        DBEdit[1]->setFocus();
        return false;
    }
    // The diet record, the card and the analysis find a food by its name: two foods of one
    // name would mix up their values.
    const QString storedName = foods::storedFoodName(name);
    if (foods::foodNameTaken(db_, storedName, storedValue("foodname"))) {
        gui::MessageBox::warning(this,
                                 QStringLiteral("已有名为“%1”的食物，食物名称不能重复！").arg(storedName));
        DBEdit[1]->setFocus();
        return false;
    }
    return numbersValid();
}

// Stores the row being added or changed. A new food is filed under the kind its number
// starts with, so that every kind list finds it; a number whose kind does not exist leaves
// it without a kind, and the user learns which kinds there are.
void TForm7::storeRow() {
    if (ADOQuery_swcf->state() == State::Browse) {
        if (ADOQuery_swcf->isEmpty())
            ADOQuery_swcf->append();
        else
            ADOQuery_swcf->edit();
    }
    const bool newFood = ADOQuery_swcf->state() == State::Insert;
    const QString number = DBEdit[0]->text();
    const std::optional<QString> kind = newFood ? foods::kindOfFoodNumber(number, kinds_) : std::nullopt;
    if (kind)
        ADOQuery_swcf->setField(QString::fromLatin1(store::schema::kFoodKindField), *kind);
    const QString typedName = ADOQuery_swcf->field(QStringLiteral("foodname")).asString();
    if (foods::storedFoodName(typedName) != typedName)
        ADOQuery_swcf->setField(QStringLiteral("foodname"), foods::storedFoodName(typedName));
    // The name searches go by the 简码: a renamed food whose code was its old name's initials
    // takes the new name's. A code she typed, now or before, is hers and stays.
    if (!newFood && !ADOQuery_swcf->isEmpty()) {
        const int row = ADOQuery_swcf->currentRow();
        const QString oldName = ADOQuery_swcf->fieldAt(row, QStringLiteral("foodname")).asString();
        const QString oldCode = ADOQuery_swcf->fieldAt(row, QStringLiteral("dm")).asString();
        const QString name = ADOQuery_swcf->field(QStringLiteral("foodname")).asString();
        if (name != oldName && ADOQuery_swcf->field(QStringLiteral("dm")).asString() == oldCode &&
            oldCode == common::foodShortCode(oldName))
            ADOQuery_swcf->setField(QStringLiteral("dm"), common::foodShortCode(name));
    }
    // A food left without a 简码 gets the one the delivered foods have, from its own name.
    if (ADOQuery_swcf->field(QStringLiteral("dm")).asString().trimmed().isEmpty())
        ADOQuery_swcf->setField(
            QStringLiteral("dm"),
            common::foodShortCode(ADOQuery_swcf->field(QStringLiteral("foodname")).asString()));
    ADOQuery_swcf->post();
    gui::foods::fitFoodColumns(DBGrid1); // a longer name or number must not be cut
    if (newFood && !kind)
        gui::MessageBox::information(
            this, QStringLiteral("食物已保存，但编号前两位“%1”不是已有的食物类别，它不会出现在按类别查询中。"
                                 "已有的类别：%2。")
                      .arg(number.left(2), foods::kindsInWords(kinds_)));
}

void TForm7::Image2Click() {
    if (!rowAcceptable())
        return;
    storeRow();
}

// Delete, after asking.
void TForm7::Image3Click() {
    if (ADOQuery_swcf->state() == State::Browse) {
        if (ADOQuery_swcf->isEmpty())
            ADOQuery_swcf->append();
        else
            ADOQuery_swcf->edit();
    }
    const QString name = ADOQuery_swcf->field(QStringLiteral("foodname")).asString();
    if (gui::MessageBox::question(this, gui::foods::deleteFoodQuestion(name)) != gui::MessageBox::Answer::Yes)
        return;
    ADOQuery_swcf->remove();
    typed_ = false;
}

// Drop the changes and start a new food.
void TForm7::Image4Click() {
    startNewRow();
    DBEdit[0]->setFocus();
}

void TForm7::Image5Click() {
    dropChanges();
    close();
}

void TForm7::Image1Click() {
    dropChanges();
    close();
}

void TForm7::Image7Click() {
    ComboBox1->showPopup();
}

void TForm7::keyPressEvent(QKeyEvent* event) {
    // Escape would close the window and lose what was typed; it closes only by its buttons.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
