// Shows the diet record and the recipe windows in a real window system, over a copy of
// the delivered store with a few recorded days and recipes, and saves what they look like:
//   diet_screenshots <delivered store> <output folder>
// Not part of CTest; run under Xvfb.
#include "common/config.h"
#include "gui/diet/diet_record_window.h"
#include "gui/diet/food_name_completer.h"
#include "gui/diet/recipe_browser_window.h"
#include "gui/diet/recipe_import_window.h"
#include "gui/diet/recipe_save_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "named_child.h"
#include "store/database.h"
#include "store/row_set.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

bool shoot(QWidget& window, const QString& file) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QTest::qWait(150);
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
    return saved;
}

bool shootScreen(QWidget& window, const QString& file) {
    QTest::qWait(150);
    const QPixmap screen = window.screen()->grabWindow(0);
    const QRect area = window.frameGeometry().adjusted(-4, -4, 4, 260);
    const bool saved = screen.copy(area).save(file);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
    return saved;
}

void add(TForm8& w, const QString& food, const char* grams) {
    testsupport::child<QComboBox>(w, "ComboBox2")->setEditText(food);
    testsupport::child<QLineEdit>(w, "LabeledEdit1")->setText(QString::fromLatin1(grams));
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image8"), Qt::LeftButton);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    if (argc < 3) {
        std::fprintf(stderr, "usage: diet_screenshots <store> <folder>\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("yfdb.dbz"));
    QFile::copy(QString::fromLocal8Bit(argv[1]), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    store::Database db(path, common::Config::defaultValue(common::Config::Key::StorePassword));
    bool ok = true;

    TForm8 w(nullptr, db);
    // Each food with the meal it was eaten at (0 早餐 … 5 晚加餐), typed as a day is told,
    // not in meal order: the grid puts them in order.
    struct Food {
        const char* name;
        const char* weight;
        int meal;
    };
    const QList<QList<Food>> days{{{"粳米（标一）", "150", 2},
                                   {"鸡蛋（代表值）", "50", 0},
                                   {"纯牛奶（代表值，全脂）", "250", 0},
                                   {"菠菜（鲜）[赤根菜]", "200", 2},
                                   {"猪肉（瘦）", "75", 4},
                                   {"苹果（代表值）", "200", 3}},
                                  {{"小麦粉（代表值）", "200", 0},
                                   {"带鱼[白带鱼、刀鱼]", "100", 2},
                                   {"小白菜[青菜]", "250", 4},
                                   {"豆腐（代表值）", "100", 4},
                                   {"香蕉（红皮，海南）", "120", 1}},
                                  {{"稻米（代表值）", "180", 2},
                                   {"鸡胸脯肉", "90", 2},
                                   {"黄瓜（鲜）[胡瓜]", "150", 4},
                                   {"纯牛奶（代表值，全脂）", "250", 5},
                                   {"红旦旦萝卜[樱桃萝卜，小水萝卜]", "80", 4},
                                   {"鸡蛋（代表值）", "60", 0},
                                   {"番茄（整个，罐头）", "120.5", 3}}};
    const QStringList recipes{QStringLiteral("孕中期一日食谱"), QStringLiteral("清淡午餐"),
                              QStringLiteral("早餐 A")};
    for (int d = 0; d < days.size(); ++d) {
        QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image12"), Qt::LeftButton);
        for (const Food& food : days[d]) {
            testsupport::child<QComboBox>(w, "ComboBoxMeal")->setCurrentIndex(food.meal);
            add(w, QString::fromUtf8(food.name), food.weight);
        }
        TForm4 save(&w, db, *testsupport::child<store::RowSet>(w, "ADOTable_ts"));
        testsupport::child<QLineEdit>(save, "Edit1")->setText(recipes[d]);
        QTest::mouseClick(testsupport::child<QPushButton>(save, "xpButton1"), Qt::LeftButton);
    }
    testsupport::child<QComboBox>(w, "ComboBox1")->setCurrentIndex(1);
    testsupport::child<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("番茄（整个，罐头）"));
    testsupport::child<QComboBox>(w, "ComboBoxMeal")->setCurrentIndex(4);
    testsupport::child<QComboBox>(w, "ComboBoxWeightBasis")->setCurrentIndex(1);
    testsupport::child<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("苹果（代表值）"));
    testsupport::child<QLineEdit>(w, "LabeledEdit1")->setText(QStringLiteral("150"));
    ok &= shoot(w, out.filePath(QStringLiteral("diet_record.png")));

    // Keyboard focus on 添加, as Tab from the weight box leaves it: the focus ring.
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        std::printf("the window did not become active; the focus ring may not show\n");
    testsupport::child<QLineEdit>(w, "LabeledEdit1")->setFocus();
    QTest::keyClick(testsupport::child<QLineEdit>(w, "LabeledEdit1"), Qt::Key_Tab);
    ok &= shoot(w, out.filePath(QStringLiteral("diet_record_focus.png")));

    // The completion as the user types a short code.
    QLineEdit* edit = testsupport::child<QComboBox>(w, "ComboBox2")->lineEdit();
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("jd"));
    ok &= shootScreen(w, out.filePath(QStringLiteral("diet_completion.png")));
    w.foodNameCompleter()->popup()->hide();

    // An entry's meal corrected in the grid: the list open on its 餐次 cell.
    auto* grid = testsupport::child<QTableView>(w, "DBGrid1");
    if (grid->model()->rowCount() > 0) {
        const QModelIndex cell = grid->model()->index(0, 2);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::qWait(200);
        ok &= shootScreen(w, out.filePath(QStringLiteral("diet_meal_edit.png")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    TForm16 browser(&w, db, *testsupport::child<store::RowSet>(w, "ADOTable_t"),
                    *testsupport::child<store::RowSet>(w, "ADOTable_ts"));
    ok &= shoot(browser, out.filePath(QStringLiteral("diet_recipe_browser.png")));
    browser.hide();

    TForm4 save(&w, db, *testsupport::child<store::RowSet>(w, "ADOTable_ts"));
    testsupport::child<QLineEdit>(save, "Edit1")->setText(QStringLiteral("孕晚期加餐"));
    ok &= shoot(save, out.filePath(QStringLiteral("diet_recipe_save.png")));
    save.hide();

    TForm10 import(&w, db, *testsupport::child<store::RowSet>(w, "ADOTable_t"),
                   *testsupport::child<store::RowSet>(w, "ADOTable_ts"));
    testsupport::child<QComboBox>(import, "ComboBox1")->setCurrentIndex(0);
    ok &= shoot(import, out.filePath(QStringLiteral("diet_recipe_import.png")));
    import.hide();
    return ok ? 0 : 1;
}
