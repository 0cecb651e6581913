#include "gui/diet/recipe_browser_window.h"

#include "diet/recipes.h"
#include "gui/diet/diet_grids.h"
#include "gui/diet/recipe_dialogs_common.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/window_opener.h"
#include "store/row_set.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TForm16* Form16 = nullptr;

TForm16::TForm16(QWidget* opener, store::Database& db, store::RowSet& days, store::RowSet& entries)
    : QDialog(opener, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ADOQuery1(db),
      AdoQ_sp(db), db_(db), days_(days), entries_(entries) {
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("食谱明细"));
    resize(697, 478);
    setStyleSheet(gui::diet::styleSheet());

    using Column = gui::diet::QueryGridModel::Column;
    namesModel_ = new gui::diet::QueryGridModel(
        &ADOQuery1, {Column{QStringLiteral("spname"), QStringLiteral("食谱名称")}}, this);
    itemsModel_ =
        new gui::diet::QueryGridModel(&AdoQ_sp,
                                      {Column{QStringLiteral("sptime"), QStringLiteral("配餐时间"),
                                              Qt::AlignCenter, diet::recipeMomentForDisplay},
                                       Column{QStringLiteral("swname"), QStringLiteral("食物名称")},
                                       Column{QStringLiteral("zl"), QStringLiteral("重量（克/毫升）")}},
                                      this);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(namesModel_);
    gui::diet::styleGrid(DBGrid1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setFixedWidth(176);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    gui::diet::bindGridToQuery(DBGrid1, namesModel_, &ADOQuery1);

    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setModel(itemsModel_);
    gui::diet::styleGrid(DBGrid2);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = DBGrid2->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    DBGrid2->setColumnWidth(0, 170);
    DBGrid2->setColumnWidth(2, 130);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setProperty("strip", true);
    xpButton1 = gui::diet::makeGradientButton(QStringLiteral("导   出"), "xpButton1", Panel1);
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
    diet::openRecipeNames(ADOQuery1);
    namesModel_->refresh();
    loadItems(ADOQuery1.eof() ? QString() : ADOQuery1.field(QStringLiteral("spname")).asString());
}

void TForm16::loadItems(const QString& name) {
    // Always in the order of writing, so what is shown is what a copy appends.
    diet::openRecipeItems(AdoQ_sp, name);
    itemsModel_->refresh();
}

void TForm16::DBGrid1CellClick(const QModelIndex& cell) {
    if (!cell.isValid() || cell.row() >= ADOQuery1.recordCount())
        return;
    ADOQuery1.rows().setCurrentRow(cell.row());
    loadItems(ADOQuery1.field(QStringLiteral("spname")).asString());
}

void TForm16::xpButton1Click() {
    if (ADOQuery1.recordCount() == 0) {
        gui::MessageBox::information(this, QStringLiteral("食谱为空！"));
        return;
    }
    const QString name = ADOQuery1.field(QStringLiteral("spname")).asString();
    loadItems(name);
    const int day = static_cast<int>(days_.field(QStringLiteral("tsid")).asInt());
    diet::copyRecipeIntoDay(db_, entries_, day, name);
    close();
}
