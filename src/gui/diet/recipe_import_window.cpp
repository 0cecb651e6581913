#include "gui/diet/recipe_import_window.h"

#include "diet/recipes.h"
#include "gui/diet/diet_grids.h"
#include "gui/diet/recipe_dialogs_common.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/window_opener.h"
#include "store/row_set.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm10* Form10 = nullptr;

namespace {
// Beside each item's name (its user data): whether it is of the shared library.
constexpr int kSharedRole = Qt::UserRole + 1;
} // namespace

TForm10::TForm10(QWidget* opener, store::Database& db, store::RowSet& days, store::RowSet& entries)
    : QDialog(opener, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), db_(db), days_(days),
      entries_(entries) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("导入食谱"));
    setStyleSheet(gui::diet::styleSheet());
    setFixedSize(340, 130);

    Label1 = new QLabel(QStringLiteral("请选择要导入的食谱名称："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumHeight(28);
    xpButton1 = gui::diet::makeGradientButton(QStringLiteral("导   入"), "xpButton1", this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(Label1);
    layout->addWidget(ComboBox1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(xpButton1);
    layout->addLayout(row);
    gui::centerOnScreen(this);

    // The choice first, then the button that imports it.
    setTabOrder(ComboBox1, xpButton1);
    ComboBox1->setFocus(Qt::OtherFocusReason);

    gui::connectGuarded(xpButton1, &QPushButton::clicked, this, &TForm10::xpButton1Click);
    FormCreate();
}

void TForm10::FormCreate() {
    ComboBox1->clear();
    ComboBox1->clearEditText();
    // Her own recipes, then the shared library's, each marked; the item keeps which it is.
    for (const diet::RecipeChoice& recipe : diet::recipeList(db_)) {
        ComboBox1->addItem(diet::recipeLabel(recipe), recipe.name);
        ComboBox1->setItemData(ComboBox1->count() - 1, recipe.library == diet::RecipeLibrary::Shared,
                               kSharedRole);
    }
    ComboBox1->setCurrentIndex(-1); // offered, not chosen
    ComboBox1->clearEditText();
}

void TForm10::xpButton1Click() {
    // Only a name of the list is a recipe; typed text that is none is no choice. The item
    // chosen is the one meant when two read alike (her own named with the mark itself).
    const QString text = ComboBox1->currentText();
    int item = ComboBox1->currentIndex();
    if (item < 0 || ComboBox1->itemText(item) != text)
        item = ComboBox1->findText(text, Qt::MatchExactly);
    if (item < 0) {
        gui::MessageBox::information(this, QStringLiteral("请选择食谱！"));
        return;
    }
    const bool shared = ComboBox1->itemData(item, kSharedRole).toBool();
    const QString name = ComboBox1->itemData(item).toString();
    const int day = static_cast<int>(days_.field(QStringLiteral("tsid")).asInt());
    diet::copyRecipeIntoDay(db_, entries_, day, name,
                            shared ? diet::RecipeLibrary::Shared : diet::RecipeLibrary::Own);
    close();
}
