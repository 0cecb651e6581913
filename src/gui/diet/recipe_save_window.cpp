#include "gui/diet/recipe_save_window.h"

#include "common/text.h"
#include "diet/recipes.h"
#include "gui/diet/diet_grids.h"
#include "gui/diet/recipe_dialogs_common.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/window_opener.h"
#include "store/row_set.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* opener, store::Database& db, store::RowSet& entries)
    : QDialog(opener, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), db_(db),
      entries_(entries) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("保存为食谱"));
    setStyleSheet(gui::diet::styleSheet());
    resize(340, 160);

    Label1 = new QLabel(QStringLiteral("请为食谱起名字："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumHeight(28);
    Label2 = new QLabel(QStringLiteral("保存到："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    RadioButton1 = new QRadioButton(QStringLiteral("个人食谱"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setToolTip(QStringLiteral("只保存在当前记录中"));
    RadioButton2 = new QRadioButton(QStringLiteral("共享食谱库"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setToolTip(QStringLiteral("保存在共享数据中，每位客户都可以导入"));
    // Her own, as before there was a library: a save to the library is a choice made.
    RadioButton1->setChecked(true);
    xpButton1 = gui::diet::makeGradientButton(QStringLiteral("保   存"), "xpButton1", this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    auto* where = new QHBoxLayout;
    where->addWidget(Label2);
    where->addWidget(RadioButton1);
    where->addWidget(RadioButton2);
    where->addStretch();
    layout->addLayout(where);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(xpButton1);
    layout->addLayout(row);
    gui::centerOnScreen(this);

    // The name first, where it goes, then the button that saves it.
    setTabOrder(Edit1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, xpButton1);
    Edit1->setFocus(Qt::OtherFocusReason);

    gui::connectGuarded(xpButton1, &QPushButton::clicked, this, &TForm4::xpButton1Click);
    gui::connectGuarded(Edit1, &QLineEdit::returnPressed, this, &TForm4::Edit1KeyPress);
}

void TForm4::Edit1KeyPress() {
    xpButton1Click();
}

void TForm4::xpButton1Click() {
    const QString name = common::trimmed(Edit1->text());
    if (name.isEmpty()) {
        Edit1->setFocus();
        gui::MessageBox::information(this, QStringLiteral("食谱名称不能为空！"));
        return;
    }
    // A save of no rows would close the window as a save does, and leave no recipe behind.
    if (!entries_.isActive() || entries_.isEmpty()) {
        gui::MessageBox::information(this, QStringLiteral("当前天次没有食物，不能存为食谱！"));
        return;
    }
    diet::saveDayAsRecipe(db_, entries_, name, {},
                          RadioButton2->isChecked() ? diet::RecipeLibrary::Shared : diet::RecipeLibrary::Own);
    close();
}
