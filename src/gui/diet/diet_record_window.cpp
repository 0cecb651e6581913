#include "gui/diet/diet_record_window.h"

#include "common/kind_list.h"
#include "common/text.h"
#include "diet/day_totals.h"
#include "diet/diet_record.h"
#include "diet/meals.h"
#include "foods/food_kinds.h"
#include "foods/food_search.h"
#include "gui/analysis/analysis_window.h"
#include "gui/analysis/summary_window.h"
#include "gui/caption.h"
#include "gui/diet/diet_grids.h"
#include "gui/diet/diet_words.h"
#include "gui/diet/food_name_completer.h"
#include "gui/diet/recipe_browser_window.h"
#include "gui/diet/recipe_dialogs_common.h"
#include "gui/diet/recipe_import_window.h"
#include "gui/diet/recipe_save_window.h"
#include "gui/error_guard.h"
#include "gui/foods/food_card_window.h"
#include "gui/foods/food_query_window.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/widgets/button_table.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "gui/window_size.h"
#include "store/row_set.h"
#include "store/row_set_model.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

QString lsswname;
TForm8* Form8 = nullptr;

namespace {

// Design tops, hover tops and rest tops as the window has always had them: 删除一天
// stands two pixels low until the mouse first crosses the background, 食谱打印 one. Each
// labelled button answers Alt and its letter; the letters differ within the window.
constexpr gui::ButtonPlace kButtons[] = {
    {"Image12", "增加一天(&N)", 28, 436, 84, 32, 433, 436},
    {"Image13", "删除一天(&E)", 116, 438, 84, 32, 433, 436},
    {"Image8", "添加(&A)", 560, 404, 100, 30, 401, 404},
    {"Image9", "删除(&D)", 670, 403, 100, 30, 401, 404},
    {"Button1", "历史食谱(&H)", 206, 513, 130, 32, 510, 513},
    {"Image3", "食物成分(&F)", 347, 514, 130, 32, 510, 513},
    {"Image4", "快速查询(&Q)", 488, 513, 130, 32, 510, 513},
    {"Image5", "退出(&X)", 670, 513, 100, 32, 510, 513},
    {"Image6", "营养分析(&Y)", 28, 483, 150, 32, 480, 483},
    {"Image7", "食谱打印(&P)", 28, 544, 150, 32, 541, 543},
    {"Image2", "✕", 752, 28, 26, 26, 25, 28},
};

constexpr QRect kDayGrid{28, 100, 150, 322};
constexpr QRect kEntryGrid{206, 100, 564, 166};
constexpr QRect kTotals{206, 268, 564, 24};
constexpr QRect kKindBox{276, 334, 200, 28};
constexpr QRect kFoodBox{560, 334, 210, 28};
constexpr QRect kWeightBasis{206, 370, 112, 28};
constexpr QRect kWeightBox{324, 370, 76, 28};
constexpr QRect kMealBox{560, 370, 210, 28};
constexpr QRect kConversion{206, 404, 344, 30};

// From this width on the entry block (the recipe buttons, the kind, food, meal and weight
// boxes, the conversion line, 添加 and 删除) stands as a column right of the entry grid, its top
// at the grid's, and the grid runs down to the bottom buttons: a maximised window on a laptop
// screen then shows a long day whole. Narrower windows keep the block below the grid.
constexpr int kWideFrom = 1200;
constexpr QRect kEntryBlock{206, 296, 564, 138};
constexpr int kBottomLine = 474; // the line above the bottom buttons, in the design

bool isWide(QSize window) {
    return window.width() >= kWideFrom;
}

// How far a part of the entry block moves from its design place; `rightPart` for what
// stands in the right half of the block, which keeps to the window's right edge.
QPoint entryBlockMove(QSize window, bool rightPart) {
    const int dx = window.width() - 798;
    if (isWide(window))
        return {dx, kEntryGrid.top() - kEntryBlock.top()};
    return {rightPart ? dx : 0, window.height() - 618};
}

// The entry grid in a wide window, and the totals line under it and the entry column.
QRect wideTotals(QSize window) {
    const int top = kBottomLine + window.height() - 618 - 8 - kTotals.height();
    return {kTotals.left(), top, kTotals.width() + window.width() - 798, kTotals.height()};
}

QRect wideEntryGrid(QSize window) {
    const int columnLeft = kEntryBlock.left() + entryBlockMove(window, false).x();
    return {kEntryGrid.left(), kEntryGrid.top(), columnLeft - 20 - kEntryGrid.left(),
            wideTotals(window).top() - 2 - kEntryGrid.top()};
}

void drawDietBackground(QPainter& p, const QRect& r) {
    using namespace gui::theme;
    // In a grown window what stands below the entry grid keeps to the bottom edge.
    const int dy = r.height() - 618;
    const QPoint left = entryBlockMove(r.size(), false);
    const QPoint right = entryBlockMove(r.size(), true);
    p.setPen(kRose);
    p.setFont(font(24, true));
    p.drawText(QRect(28, 16, 400, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("食物信息管理"));
    p.setPen(QPen(kRoseLight, 2));
    p.drawLine(28, 62, r.width() - 28, 62);

    p.setPen(kRose);
    p.setFont(font(15, true));
    p.drawText(QRect(28, 70, 150, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("选择天次"));
    p.drawText(QRect(206, 70, 300, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("食物录入"));

    p.setPen(kText);
    p.setFont(font(14));
    p.drawText(QRect(206, kKindBox.top(), 66, kKindBox.height()).translated(left),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("食物类别"));
    p.drawText(QRect(490, kFoodBox.top(), 66, kFoodBox.height()).translated(right),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("食物名称"));
    p.drawText(QRect(490, kMealBox.top(), 66, kMealBox.height()).translated(right),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("餐次"));

    p.setPen(QPen(QColor(0xEB, 0xC9, 0xD2), 1));
    p.drawLine(206 + left.x(), 322 + left.y(), r.width() - 28, 322 + left.y());
    p.drawLine(28, kBottomLine + dy, r.width() - 28, kBottomLine + dy);
    paintFrame(p, r);
}

// An editable drop-down list with a small panel over its own button that carries a
// down-arrow picture; a click on the picture drops the list down.
QComboBox* editableList(const char* name, const QRect& place, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert); // Enter must not add the typed text to the list
    box->setMaxVisibleItems(16);
    box->setGeometry(place);
    return box;
}

} // namespace

TForm8::TForm8(QWidget* opener, store::Database& db)
    : QDialog(opener, Qt::Dialog | Qt::FramelessWindowHint), ADOTable_t(nullptr), ADOTable_ts(nullptr),
      db_(db) {
    setObjectName(QStringLiteral("Form8"));
    gui::nameHerInCaption(this, QStringLiteral("膳食记录"), db);
    resize(798, 618);
    setStyleSheet(gui::diet::styleSheet());

    ADOTable_t = new store::RowSet(db, QStringLiteral("ts"), this);
    ADOTable_ts = new store::RowSet(db, QStringLiteral("foodcheck"), this);
    ADOTable_t->setObjectName(QStringLiteral("ADOTable_t"));
    ADOTable_ts->setObjectName(QStringLiteral("ADOTable_ts"));
    ADOTable_ts->setMaster(ADOTable_t, QStringLiteral("tsid"), QStringLiteral("tc"));

    Image1 = new gui::Picture(this, drawDietBackground);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());

    // ---- grids
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setGeometry(kDayGrid);
    daysModel_ = new store::RowSetModel(ADOTable_t, {{QStringLiteral("tsid"), QStringLiteral("天次")}}, this);
    daysModel_->setAlignment(0, Qt::AlignHCenter);
    DBGrid2->setModel(daysModel_);
    gui::diet::styleGrid(DBGrid2);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    gui::diet::bindGridToRowSet(DBGrid2, ADOTable_t);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(kEntryGrid);
    // The entries in the order of the day's meals, those without a meal first.
    ADOTable_ts->setOrderBy(QStringLiteral("cc, rowid"));
    entriesModel_ = new store::RowSetModel(ADOTable_ts,
                                           {{QStringLiteral("swname"), QStringLiteral("食物名称")},
                                            {QStringLiteral("zl"), QStringLiteral("可食部生重 (克/毫升)")},
                                            {QStringLiteral("cc"), QStringLiteral("餐次"), true}},
                                           this);
    entriesModel_->setAlignment(1, Qt::AlignRight);
    entriesModel_->setAlignment(2, Qt::AlignHCenter);
    entriesModel_->setDisplay(2, [](const QVariant& stored) { return diet::mealName(stored); });
    // Kept in meal order as entries are added or changed, not only when the day is read.
    entriesModel_->sort(2, Qt::AscendingOrder);
    for (int column : {0, 1, 2})
        entriesModel_->setEditable(column, [this](int row, const QString& field, const QString& text) {
            bool kept = false;
            gui::guarded(nullptr, [&] { kept = commitEntryEdit(row, field, text); });
            return kept;
        });
    DBGrid1->setModel(entriesModel_);
    gui::diet::styleGrid(DBGrid1);
    DBGrid1->setItemDelegateForColumn(2, new gui::diet::MealDelegate(DBGrid1));
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // Widths follow the contents (fitEntryColumns), measured once per change of the rows.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    gui::diet::bindGridToRowSet(DBGrid1, ADOTable_ts);

    TotalsLabel = new QLabel(this);
    TotalsLabel->setObjectName(QStringLiteral("TotalsLabel"));
    TotalsLabel->setGeometry(kTotals);
    TotalsLabel->setFont(gui::theme::font(13, true));
    TotalsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TotalsLabel->setToolTip(QStringLiteral("当前天次所录食物的合计，每次添加、删除或修改后更新"));

    xpBitBtn1 = gui::diet::makeGradientButton(QStringLiteral("存为食谱"), "xpBitBtn1", this);
    xpBitBtn1->setGeometry(574, 296, 94, 28);
    xpBitBtn2 = gui::diet::makeGradientButton(QStringLiteral("导入食谱"), "xpBitBtn2", this);
    xpBitBtn2->setGeometry(676, 296, 94, 28);

    // ---- entry boxes
    ComboBox1 = editableList("ComboBox1", kKindBox, this);
    ComboBox2 = editableList("ComboBox2", kFoodBox, this);
    ComboBoxMeal = new QComboBox(this);
    ComboBoxMeal->setObjectName(QStringLiteral("ComboBoxMeal"));
    ComboBoxMeal->addItems(diet::mealNames());
    ComboBoxMeal->setGeometry(kMealBox);
    ComboBoxMeal->setToolTip(QStringLiteral("所录食物属于哪一餐；同一天内保持上次的选择"));
    // The food table's values are per 100 g of the edible raw part: that is the weight
    // stored. A purchased weight (市品) is converted by the food's edible portion.
    ComboBoxWeightBasis = new QComboBox(this);
    ComboBoxWeightBasis->setObjectName(QStringLiteral("ComboBoxWeightBasis"));
    ComboBoxWeightBasis->addItems({QStringLiteral("可食部生重"), QStringLiteral("市品重量")});
    ComboBoxWeightBasis->setGeometry(kWeightBasis);
    ComboBoxWeightBasis->setToolTip(QStringLiteral(
        "可食部生重：去掉皮、核、骨等不可食部分后的生重；市品重量：购买时的重量，按食部比例换算"));
    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit1->setGeometry(kWeightBox);
    LabeledEdit1->installEventFilter(this);
    WeightUnitLabel = new QLabel(QStringLiteral("(克/毫升)"), this);
    WeightUnitLabel->setObjectName(QStringLiteral("WeightUnitLabel"));
    WeightUnitLabel->setGeometry(kWeightBox.right() + 6, kWeightBox.top(), 84, kWeightBox.height());
    WeightUnitLabel->setFont(gui::theme::font(14, true));
    WeightUnitLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    ConversionLabel = new QLabel(this);
    ConversionLabel->setObjectName(QStringLiteral("ConversionLabel"));
    ConversionLabel->setGeometry(kConversion);
    ConversionLabel->setFont(gui::theme::font(13));
    ConversionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The arrows here are word buttons showing ▼, raised like the others.
    const auto arrowPanel = [](QComboBox* box, const char* panelName, const char* arrowName) {
        return gui::coverDropButton(box, QString::fromLatin1(panelName), QString::fromLatin1(arrowName), 23,
                                    gui::Glyph::None, QStringLiteral("▼"));
    };
    const gui::DropPanel kinds = arrowPanel(ComboBox1, "Panel1", "Image10");
    Panel1 = kinds.panel;
    Image10 = kinds.arrow;
    const gui::DropPanel names = arrowPanel(ComboBox2, "Panel2", "Image11");
    Panel2 = names.panel;
    Image11 = names.arrow;

    // ---- image buttons
    const QList<gui::ImageButton*> hovering =
        gui::placeButtons(this, kButtons,
                          {&Image12, &Image13, &Image8, &Image9, &Button1, &Image3, &Image4, &Image5, &Image6,
                           &Image7, &Image2});
    Image1->restoresOnMouseMove(hovering);

    // The operations of the two day buttons live on hidden push buttons.
    Button2 = new QPushButton(QStringLiteral("增加一天"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("删除一天"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton* hidden : {Button2, Button3}) {
        hidden->setAutoDefault(false);
        hidden->hide();
    }

    using gui::connectGuarded;
    using gui::ImageButton;
    connectGuarded(Button2, &QPushButton::clicked, this, &TForm8::Button2Click);
    connectGuarded(Button3, &QPushButton::clicked, this, &TForm8::Button3Click);
    connectGuarded(Image2, &ImageButton::clicked, this, &TForm8::Image2Click);
    connectGuarded(Image3, &ImageButton::clicked, this, &TForm8::Image3Click);
    connectGuarded(Image4, &ImageButton::clicked, this, &TForm8::Image4Click);
    connectGuarded(Image5, &ImageButton::clicked, this, &TForm8::Image5Click);
    connectGuarded(Image6, &ImageButton::clicked, this, &TForm8::Image6Click);
    connectGuarded(Image7, &ImageButton::clicked, this, &TForm8::Image7Click);
    connectGuarded(Image8, &ImageButton::clicked, this, &TForm8::Image8Click);
    connectGuarded(Image9, &ImageButton::clicked, this, &TForm8::Image9Click);
    connectGuarded(Image10, &ImageButton::clicked, this, &TForm8::Image10Click);
    connectGuarded(Image11, &ImageButton::clicked, this, &TForm8::Image11Click);
    connectGuarded(Image12, &ImageButton::clicked, this, &TForm8::Image12Click);
    connectGuarded(Image13, &ImageButton::clicked, this, &TForm8::Image13Click);
    connectGuarded(Button1, &ImageButton::clicked, this, &TForm8::Button1Click);
    // The two push buttons follow the image buttons' rule: a press takes the focus
    // first, so an open cell editor commits, and a refused commit drops the press.
    for (QPushButton* recipeButton : {xpBitBtn1, xpBitBtn2}) {
        recipeButton->setFocusPolicy(Qt::TabFocus);
        recipeButton->installEventFilter(this);
    }
    connectGuarded(xpBitBtn1, &QPushButton::clicked, this, &TForm8::xpBitBtn1Click);
    connectGuarded(xpBitBtn2, &QPushButton::clicked, this, &TForm8::xpBitBtn2Click);

    // Tab order follows the way an entry is made: kind, food, weight, 添加, then what is
    // done with the entries and the days, and last the buttons that leave the window.
    // The two arrows are for the mouse; the keyboard drops a list with Alt+Down.
    Image10->setFocusPolicy(Qt::NoFocus);
    Image11->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget*> tabOrder = {ComboBox1,    ComboBox2, ComboBoxMeal, ComboBoxWeightBasis,
                                      LabeledEdit1, Image8,    Image9,       DBGrid1,
                                      xpBitBtn1,    xpBitBtn2, DBGrid2,      Image12,
                                      Image13,      Image6,    Image7,       Button1,
                                      Image3,       Image4,    Image5,       Image2};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Every change of the current day's entries, whoever makes it (this window, the grid,
    // the recipe import): the totals, the widths and the completion follow.
    auto follow = [this] { gui::guarded(this, [&] { entriesChanged(); }); };
    connect(ADOTable_ts, &store::RowSet::reset, this, follow);
    connect(ADOTable_ts, &store::RowSet::rowInserted, this, follow);
    connect(ADOTable_ts, &store::RowSet::rowRemoved, this, follow);
    connect(ADOTable_ts, &store::RowSet::rowChanged, this, follow);

    FormCreate();
    entriesChanged();
    offerMealOfDay();
    connect(ADOTable_t, &store::RowSet::currentRowChanged, this,
            [this] { gui::guarded(this, [&] { offerMealOfDay(); }); });
    connect(ADOTable_t, &store::RowSet::reset, this,
            [this] { gui::guarded(this, [&] { offerMealOfDay(); }); });
    connectGuarded(ComboBoxMeal, &QComboBox::activated, this, &TForm8::rememberMeal);
    // The conversion is shown as the weight is typed, so the user sees what will be stored.
    connectGuarded(ComboBoxWeightBasis, &QComboBox::currentIndexChanged, this, &TForm8::showConversion);
    connectGuarded(LabeledEdit1, &QLineEdit::textChanged, this, &TForm8::showConversion);
    connectGuarded(ComboBox2, &QComboBox::editTextChanged, this, &TForm8::showConversion);
    // The work starts with the food: the window opens with the focus in the food-name box.
    ComboBox2->setFocus(Qt::OtherFocusReason);

    // Connected after the first fill: selecting the first kind does not itself run it.
    connectGuarded(ComboBox1, &QComboBox::editTextChanged, this, &TForm8::ComboBox1Change);

    // Delete in the entry grid does what 删除 does.
    DBGrid1->installEventFilter(this);
    holdEdges();
    gui::rememberWindowSize(this, objectName(), Image1);
    gui::centerOnScreen(this);
}

// A grown window gives the room to the entry grid, so that a long day shows whole: the day
// list grows down with it; what stands below the entry grid keeps to the bottom edge, and
// what stands in the right part of the window to the right edge.
void TForm8::holdEdges() {
    edges_ = std::make_unique<gui::EdgeLayout>(QSize(798, 618));
    const int belowEntries = kEntryGrid.bottom();
    const int rightPart = kFoodBox.left() - 20;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (w == Image1 || w == DBGrid1)
            edges_->hold(w, Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
        else if (w == DBGrid2)
            edges_->hold(w, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
        else if (w == TotalsLabel)
            edges_->hold(w, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
        else
            edges_->hold(w, (w->y() > belowEntries ? Qt::BottomEdge : Qt::TopEdge) |
                                (w->x() >= rightPart ? Qt::RightEdge : Qt::LeftEdge));
    }
    edges_->setReshape(
        [this, rightPart](const QWidget* w, const QRect& design, const QRect& held, QSize window) {
            if (!isWide(window))
                return held;
            if (w == DBGrid1)
                return wideEntryGrid(window);
            if (w == TotalsLabel)
                return wideTotals(window);
            const bool inBlock = design.left() >= kEntryBlock.left() && design.top() >= kEntryBlock.top() &&
                                 design.bottom() < kBottomLine;
            if (!inBlock)
                return held;
            return design.translated(entryBlockMove(window, design.left() >= rightPart));
        });
}

void TForm8::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (edges_) {
        edges_->apply(size());
        fitEntryColumns(); // the name column takes the grid's new width
    }
}

TForm8::~TForm8() = default;

void TForm8::FormCreate() {
    ComboBox1->clear();
    ComboBox1->addItems(common::buildKindList(foods::readFoodKinds(db_), common::kDietRecordKindSeparator));
    ComboBox1->setCurrentIndex(0);
    fillFoodNames();

    completer_ = new gui::diet::FoodNameCompleter(db_, ComboBox2->lineEdit());

    ADOTable_t->open();
    ADOTable_t->last();
    ADOTable_ts->open();
    ADOTable_ts->last();
}

void TForm8::ComboBox1Change() {
    // Text typed into the kind box that is no entry of it names no kind.
    if (ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly) < 0) {
        ComboBox1->setFocus();
        return;
    }
    fillFoodNames();
}

void TForm8::fillFoodNames() {
    ComboBox2->clear();
    ComboBox2->clearEditText();
    const QString kind = common::kindCodeOfEntry(common::trimmed(ComboBox1->currentText()));
    ComboBox2->addItems(foods::foodNamesOfKind(db_, kind));
    // The list is offered, not chosen: the box stays empty until the user picks or types.
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->clearEditText();
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // A cell being typed into has the keys itself: this is the grid's own Delete.
        gui::guarded(this, [this] { Image9Click(); });
        return true;
    }
    // LabeledEdit1KeyPress: a typed character that can never be part of a number (a
    // letter, a sign, a blank, a comma) is refused; digits and the point pass, and so do
    // the keys that edit rather than type: Backspace, Delete, the arrows, Home/End and
    // the Ctrl shortcuts (select all, copy, paste, cut, undo).
    if ((watched == xpBitBtn1 || watched == xpBitBtn2) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* button = static_cast<QWidget*>(watched);
        if (!button->hasFocus()) {
            button->setFocus(Qt::MouseFocusReason);
            if (focusWidget() != button)
                return true; // the commit of an open editor was refused
        }
    }
    if (watched == LabeledEdit1 && event->type() == QEvent::InputMethod) {
        // What an input method commits is typed too: full-width digits or Chinese text
        // would otherwise slip past the key filter.
        const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
        for (const QChar c : text) {
            if (!diet::isWeightCharacter(c))
                return true;
        }
    }
    if (watched == LabeledEdit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            addEntryFromKeyboard();
            return true;
        }
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const QString text = key->text();
        if (!shortcut && !text.isEmpty() && text.at(0).isPrint()) {
            for (const QChar c : text) {
                if (!diet::isWeightCharacter(c))
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- days ----------------------------------------------------------------------------------

void TForm8::Image12Click() {
    Button2->click();
}

void TForm8::Image13Click() {
    Button3->click();
}

void TForm8::Button2Click() {
    const int day = ADOTable_t->isEmpty() ? 1 : diet::nextDayNumber(db_);
    // The number may be that of a day deleted in this window: what was chosen for that day
    // is not this one's.
    mealOfDay_.remove(day);
    ADOTable_t->append();
    ADOTable_t->setField(QStringLiteral("tsid"), day);
    ADOTable_t->post();
}

void TForm8::Button3Click() {
    DBGrid2->setFocus();
    if (ADOTable_t->isEmpty())
        return;
    const qint64 day = ADOTable_t->field(QStringLiteral("tsid")).asInt();
    const auto answer = gui::MessageBox::question(
        this, QStringLiteral("确定要删除 第") + QString::number(day) + QStringLiteral("天 食谱吗?"));
    if (answer != gui::MessageBox::Answer::Yes)
        return; // the day and its entries as they were, the chosen entry still chosen
    diet::deleteCurrentDay(db_, *ADOTable_t);
    ADOTable_ts->close();
    ADOTable_ts->open();
}

// ---- entries -------------------------------------------------------------------------------

void TForm8::Image8Click() {
    addEntry();
}

bool TForm8::addEntry() {
    const diet::EntryProblem problem =
        diet::checkNewEntry(db_, ComboBox2->currentText(), LabeledEdit1->text());
    switch (problem) {
    case diet::EntryProblem::NoDays:
        gui::MessageBox::information(this, gui::diet::entryProblemText(problem));
        return false;
    case diet::EntryProblem::EmptyName:
        gui::MessageBox::information(this, gui::diet::entryProblemText(problem));
        ComboBox2->setFocus();
        return false;
    case diet::EntryProblem::BadWeight:
    case diet::EntryProblem::NotPositiveWeight:
        gui::MessageBox::information(this, gui::diet::entryProblemText(problem));
        LabeledEdit1->clear();
        LabeledEdit1->setFocus();
        return false;
    case diet::EntryProblem::UnknownFood:
        DBGrid1->setFocus();
        gui::MessageBox::information(this, gui::diet::entryProblemText(problem));
        ComboBox2->setFocus();
        return false;
    case diet::EntryProblem::None:
        break;
    }
    double weight = 0;
    if (!edibleWeightOfEntry(&weight))
        return false;
    DBGrid1->setFocus();
    const qint64 day = ADOTable_t->field(QStringLiteral("tsid")).asInt();
    const int meal = ComboBoxMeal->currentIndex() + 1;
    ADOTable_ts->append();
    ADOTable_ts->setField(QStringLiteral("tc"), day);
    ADOTable_ts->setField(QStringLiteral("swname"), common::trimmed(ComboBox2->currentText()));
    ADOTable_ts->setField(QStringLiteral("zl"), weight);
    ADOTable_ts->setField(QStringLiteral("cc"), meal);
    try {
        ADOTable_ts->post();
    } catch (...) {
        ADOTable_ts->cancel();
        throw;
    }
    // Each food is weighed anew: a weight left in the box would go with the next food
    // unseen when she presses Return.
    LabeledEdit1->clear();
    return true;
}

void TForm8::showConversion() {
    ConversionLabel->clear();
    if (ComboBoxWeightBasis->currentIndex() != 1 || !diet::isDecimalNumber(LabeledEdit1->text()))
        return;
    const std::optional<double> portion = diet::ediblePortionOf(db_, ComboBox2->currentText());
    if (!portion)
        return;
    const double typed = common::trimmed(LabeledEdit1->text()).toDouble();
    ConversionLabel->setText(diet::conversionLine(typed, diet::edibleWeight(typed, *portion)));
}

bool TForm8::edibleWeightOfEntry(double* weight) {
    const double typed = common::trimmed(LabeledEdit1->text()).toDouble();
    if (ComboBoxWeightBasis->currentIndex() != 1) {
        *weight = typed;
        return true;
    }
    const std::optional<double> portion = diet::ediblePortionOf(db_, ComboBox2->currentText());
    if (!portion) {
        gui::MessageBox::information(
            this, QStringLiteral("食物成分表中没有该食物的食部比例，请按可食部生重输入。"));
        ComboBoxWeightBasis->setFocus();
        return false;
    }
    *weight = diet::edibleWeight(typed, *portion);
    ConversionLabel->setText(diet::conversionLine(typed, *weight));
    return true;
}

void TForm8::offerMealOfDay() {
    if (ADOTable_t->isEmpty() || ADOTable_t->state() != store::RowSet::State::Browse)
        return;
    const qint64 day = ADOTable_t->field(QStringLiteral("tsid")).asInt();
    int meal = mealOfDay_.value(day, 0);
    if (meal == 0)
        meal = diet::lastMealOfDay(db_, day).value_or(diet::kBreakfast);
    ComboBoxMeal->setCurrentIndex(meal - 1);
}

void TForm8::rememberMeal() {
    if (!ADOTable_t->isEmpty())
        mealOfDay_.insert(ADOTable_t->field(QStringLiteral("tsid")).asInt(),
                          ComboBoxMeal->currentIndex() + 1);
}

void TForm8::addEntryFromKeyboard() {
    bool added = false;
    gui::guarded(this, [&] { added = addEntry(); });
    if (!added)
        return; // the failed check has put the focus where the fault is
    // Ready for the next food (addEntry has emptied the weight box).
    ComboBox2->clearEditText();
    ComboBox2->setFocus(Qt::OtherFocusReason);
}

void TForm8::Image9Click() {
    DBGrid1->setFocus();
    if (!ADOTable_ts->isEmpty())
        ADOTable_ts->remove();
}

bool TForm8::commitEntryEdit(int row, const QString& field, const QString& text) {
    // A change typed into the grid passes the same checks as a new entry. On a refusal the
    // stored value stays, and the focus goes back to the grid, so that a button whose
    // press closed the editor does not go on to act (the image buttons drop such a press).
    auto refuse = [this](const QString& message) {
        gui::MessageBox::information(this, message);
        DBGrid1->setFocus(Qt::OtherFocusReason);
        return false;
    };
    QVariant value;
    if (field == QLatin1String("zl")) {
        if (const diet::EntryProblem problem = diet::checkWeight(text); problem != diet::EntryProblem::None)
            return refuse(gui::diet::entryProblemText(problem));
        value = common::trimmed(text).toDouble();
    } else if (field == QLatin1String("cc")) {
        const std::optional<int> meal = diet::mealNumber(text);
        if (!meal)
            return refuse(QStringLiteral("请选择餐次！"));
        value = *meal;
    } else {
        const diet::EntryProblem problem = diet::checkEntryName(db_, text);
        if (problem != diet::EntryProblem::None)
            return refuse(gui::diet::entryProblemText(problem));
        value = common::trimmed(text);
    }
    ADOTable_ts->setCurrentRow(row);
    ADOTable_ts->edit();
    ADOTable_ts->setField(field, value);
    try {
        ADOTable_ts->post();
    } catch (...) {
        ADOTable_ts->cancel();
        throw;
    }
    return true;
}

void TForm8::entriesChanged() {
    if (ADOTable_ts->state() != store::RowSet::State::Browse)
        return; // a row being appended or edited: its post reports again
    const qint64 day = ADOTable_t->isEmpty() ? 0 : ADOTable_t->field(QStringLiteral("tsid")).asInt();
    TotalsLabel->setText(
        gui::diet::dayTotalsText(ADOTable_t->isEmpty() ? diet::DayTotals{} : diet::dayTotals(db_, day)));
    fitEntryColumns();
    if (completer_)
        completer_->recordChanged();
}

void TForm8::fitEntryColumns() {
    // Measured once per change of the rows, not per repaint: the weight and meal columns as
    // wide as their widest value or title, the name column the rest, or its longest name
    // when that is wider (the grid then scrolls sideways rather than cut a name).
    QHeaderView* header = DBGrid1->horizontalHeader();
    DBGrid1->resizeColumnToContents(1);
    DBGrid1->resizeColumnToContents(2);
    const int weightWidth = DBGrid1->columnWidth(1) + DBGrid1->columnWidth(2);
    DBGrid1->resizeColumnToContents(0); // the wider of its longest name and its title
    const int nameWidth = DBGrid1->columnWidth(0);
    const int frame = 2 * DBGrid1->frameWidth();
    int spare = DBGrid1->width() - frame - weightWidth;
    if (DBGrid1->verticalScrollBar()->isVisible() ||
        DBGrid1->model()->rowCount() * DBGrid1->verticalHeader()->defaultSectionSize() >
            DBGrid1->height() - frame - header->height())
        spare -= DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGrid1);
    DBGrid1->setColumnWidth(0, std::max(nameWidth, spare));
}

// ---- the other windows -----------------------------------------------------------------

void TForm8::Image3Click() {
    lsswname = ADOTable_ts->isEmpty() ? QString() : ADOTable_ts->field(QStringLiteral("swname")).asString();
    if (!lsswname.isEmpty())
        openFoodCard();
    else
        gui::MessageBox::information(this, QStringLiteral("没有选定食物或食物录入为空！"));
}

void TForm8::Image4Click() {
    openFoodQuery();
}

void TForm8::Image6Click() {
    if (diet::entryCount(db_) > 0)
        openAnalysis();
    else
        gui::MessageBox::information(this, QStringLiteral("没有食物数据可以处理！"));
}

void TForm8::Image7Click() {
    openSummary();
}

void TForm8::Button1Click() {
    if (diet::dayCount(db_) > 0)
        gui::openModal(Form16, this, db_, *ADOTable_t, *ADOTable_ts);
    else
        gui::MessageBox::information(this, QStringLiteral("请先增加天数！"));
}

void TForm8::xpBitBtn1Click() {
    // The save walks the day's entries; the entry chosen in the grid stays the chosen one,
    // so that a 删除 after the save takes it and no other.
    const int chosen = ADOTable_ts->currentRow();
    gui::openModal(Form4, this, db_, *ADOTable_ts);
    if (ADOTable_ts->isActive() && chosen >= 0 && chosen < ADOTable_ts->recordCount())
        ADOTable_ts->setCurrentRow(chosen);
}

void TForm8::xpBitBtn2Click() {
    if (diet::dayCount(db_) > 0)
        gui::openModal(Form10, this, db_, *ADOTable_t, *ADOTable_ts);
    else
        gui::MessageBox::information(this, QStringLiteral("请先增加天数！"));
}

// The arrow took the focus with its press; the box whose list drops down gets it back.
void TForm8::Image10Click() {
    ComboBox1->setFocus(Qt::MouseFocusReason);
    ComboBox1->showPopup();
}

void TForm8::Image11Click() {
    ComboBox2->setFocus(Qt::MouseFocusReason);
    ComboBox2->showPopup();
}

void TForm8::Image2Click() {
    close();
}

void TForm8::Image5Click() {
    close();
}

void TForm8::openFoodQuery() {
    // A double-click there puts the food's name into this window's food-name box.
    gui::openModal(Form15, this, db_, ComboBox2);
}

void TForm8::openFoodCard() {
    gui::openModal(Form11, this, db_, lsswname);
}

void TForm8::openAnalysis() {
    gui::openModal(Form13, this, db_);
}

void TForm8::openSummary() {
    gui::openModal(Form14, this, db_);
}
