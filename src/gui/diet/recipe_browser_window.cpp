#include "gui/diet/recipe_browser_window.h"

#include "diet/meals.h"
#include "diet/recipes.h"
#include "gui/diet/diet_grids.h"
#include "gui/diet/recipe_dialogs_common.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/window_opener.h"
#include "store/result_table_model.h"
#include "store/row_set.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TForm16* Form16 = nullptr;

TForm16::TForm16(QWidget* opener, store::Database& db, store::RowSet& days, store::RowSet& entries)
    : QDialog(opener, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), db_(db), days_(days),
      entries_(entries) {
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("食谱明细"));
    resize(697, 478);
    setStyleSheet(gui::diet::styleSheet());

    // The name as shown (a shared recipe marked), then the name and its library, which
    // stay hidden.
    ADOQuery1 = new store::ResultTableModel(db,
                                            {{QStringLiteral("shown"), QStringLiteral("食谱名称")},
                                             {QStringLiteral("spname"), QStringLiteral("spname")},
                                             {QStringLiteral("gx"), QStringLiteral("gx"), true}},
                                            this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    AdoQ_sp = new store::ResultTableModel(db,
                                          {{QStringLiteral("sptime"), QStringLiteral("配餐时间")},
                                           {QStringLiteral("swname"), QStringLiteral("食物名称")},
                                           {QStringLiteral("zl"), QStringLiteral("重量（克/毫升）")},
                                           {QStringLiteral("cc"), QStringLiteral("餐次")}},
                                          this);
    AdoQ_sp->setObjectName(QStringLiteral("AdoQ_sp"));
    // Every cell centred, the moment of writing to the second.
    ADOQuery1->setAlignment(0, Qt::AlignCenter);
    for (int column = 0; column < 4; ++column)
        AdoQ_sp->setAlignment(column, Qt::AlignCenter);
    AdoQ_sp->setFormat(0, diet::recipeMomentForDisplay);
    // The meal each food was eaten at, as the copy into a day keeps it.
    AdoQ_sp->setFormat(3, [](const QString& stored) {
        return diet::mealName(stored.isEmpty() ? QVariant() : QVariant(stored));
    });

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(ADOQuery1);
    gui::diet::styleGrid(DBGrid1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setFixedWidth(176);
    DBGrid1->setColumnHidden(1, true);
    DBGrid1->setColumnHidden(2, true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setModel(AdoQ_sp);
    gui::diet::styleGrid(DBGrid2);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = DBGrid2->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->setSectionResizeMode(3, QHeaderView::Fixed);
    DBGrid2->setColumnWidth(0, 150);
    DBGrid2->setColumnWidth(2, 120);
    DBGrid2->setColumnWidth(3, 70);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setProperty("strip", true);
    xpButton1 = gui::diet::makeGradientButton(QStringLiteral("导   入"), "xpButton1", Panel1);
    auto* strip = new QHBoxLayout(Panel1);
    strip->setContentsMargins(12, 8, 24, 8);
    strip->addStretch();
    strip->addWidget(xpButton1);

    auto* grids = new QHBoxLayout;
    grids->setContentsMargins(8, 8, 8, 8);
    grids->setSpacing(6);
    grids->addWidget(DBGrid1);
    grids->addWidget(DBGrid2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(grids, 1);
    layout->addWidget(Panel1);

    // Over the window that opened the diet record, which is where the user looks.
    QWidget* over = opener ? opener->window() : nullptr;
    if (over && over->parentWidget())
        over = over->parentWidget()->window();
    if (over) {
        QRect frame = frameGeometry();
        frame.moveCenter(over->frameGeometry().center());
        move(frame.topLeft());
    } else {
        gui::centerOnScreen(this);
    }

    connect(DBGrid1, &QTableView::clicked, this,
            [this](const QModelIndex& cell) { gui::guarded(this, [&] { DBGrid1CellClick(cell); }); });
    // The recipes, their foods, then the button that imports the chosen one.
    setTabOrder(DBGrid1, DBGrid2);
    setTabOrder(DBGrid2, xpButton1);
    DBGrid1->setFocus(Qt::OtherFocusReason);

    gui::connectGuarded(xpButton1, &QPushButton::clicked, this, &TForm16::xpButton1Click);
    FormCreate();
}

void TForm16::FormCreate() {
    ADOQuery1->setQuery(diet::recipeListSql(), diet::recipeListParams());
    // The first recipe is the chosen one until she picks another.
    if (ADOQuery1->rowCount() > 0)
        DBGrid1->selectRow(0);
    loadItems(chosenName());
}

diet::RecipeChoice TForm16::recipeInRow(int row) const {
    return {ADOQuery1->text(row, 1),
            ADOQuery1->value(row, 2).toInt() == 1 ? diet::RecipeLibrary::Shared : diet::RecipeLibrary::Own};
}

diet::RecipeChoice TForm16::chosenName() const {
    if (ADOQuery1->rowCount() == 0)
        return {};
    const int row = DBGrid1->currentIndex().row();
    return recipeInRow(row >= 0 ? row : 0);
}

void TForm16::loadItems(const diet::RecipeChoice& recipe) {
    // Always in the order of writing, so what is shown is what a copy appends.
    AdoQ_sp->setQuery(diet::recipeItemsSql(recipe.library), {{QStringLiteral("lsname"), recipe.name}});
}

void TForm16::DBGrid1CellClick(const QModelIndex& cell) {
    if (!cell.isValid() || cell.row() >= ADOQuery1->rowCount())
        return;
    loadItems(recipeInRow(cell.row()));
}

void TForm16::xpButton1Click() {
    if (ADOQuery1->rowCount() == 0) {
        gui::MessageBox::information(this, QStringLiteral("食谱为空！"));
        return;
    }
    const diet::RecipeChoice recipe = chosenName();
    loadItems(recipe);
    const int day = static_cast<int>(days_.field(QStringLiteral("tsid")).asInt());
    // The copy adds to what the day already holds: she confirms which recipe goes where.
    if (gui::MessageBox::question(this, QStringLiteral("把食谱“%1”的 %2 种食物添加到第 %3 天的膳食记录中吗？")
                                            .arg(recipe.name)
                                            .arg(AdoQ_sp->rowCount())
                                            .arg(day)) != gui::MessageBox::Answer::Yes)
        return;
    diet::copyRecipeIntoDay(db_, entries_, day, recipe.name, recipe.library);
    close();
}
