#include "gui/diet/recipe_save_window.h"

#include "common/text.h"
#include "diet/recipes.h"
#include "gui/diet/diet_grids.h"
#include "gui/diet/recipe_dialogs_common.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/window_opener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* opener, store::Database& db, store::RowSet& entries)
    : QDialog(opener, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), db_(db),
      entries_(entries) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("保存为食谱"));
    setStyleSheet(gui::diet::styleSheet());
    resize(340, 130);

    Label1 = new QLabel(QStringLiteral("请为食谱起名字："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumHeight(28);
    xpButton1 = gui::diet::makeGradientButton(QStringLiteral("保   存"), "xpButton1", this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(xpButton1);
    layout->addLayout(row);
    gui::centerOnScreen(this);

    // The name first, then the button that saves it.
    setTabOrder(Edit1, xpButton1);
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
    diet::saveDayAsRecipe(db_, entries_, name);
    close();
}
