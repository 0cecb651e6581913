// Shows the three food windows over the delivered store in a real window system and
// saves what they look like:
//   foods_screenshots <store> <output folder>
// Run by tests/foods/screenshots.sh under Xvfb; not part of CTest.
#include "common/config.h"
#include "gui/foods/food_card_window.h"
#include "gui/foods/food_maintenance_window.h"
#include "gui/foods/food_query_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "named_child.h"
#include "store/database.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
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
    window.hide();
    return saved;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    if (argc < 3) {
        std::fprintf(stderr, "usage: foods_screenshots <store> <output folder>\n");
        return 2;
    }
    store::Database db(QString::fromLocal8Bit(argv[1]),
                       common::Config::defaultValue(common::Config::Key::StorePassword));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    bool ok = true;

    QComboBox foodName;
    foodName.setEditable(true);
    TForm15 query(nullptr, db, &foodName);
    testsupport::child<QLineEdit>(query, "Edit1")->setText(QStringLiteral("dm"));
    QTest::mouseClick(testsupport::child<gui::ImageButton>(query, "Image6"), Qt::LeftButton);
    ok &= shoot(query, out.filePath(QStringLiteral("foods_query.png")));
    // After a search for milk, sorted by protein, highest first.
    testsupport::child<QLineEdit>(query, "Edit1")->setText(QStringLiteral("牛奶"));
    QTest::mouseClick(testsupport::child<gui::ImageButton>(query, "Image6"), Qt::LeftButton);
    testsupport::child<QTableView>(query, "DBGrid1")->sortByColumn(5, Qt::DescendingOrder);
    ok &= shoot(query, out.filePath(QStringLiteral("food_query_search.png")));

    TForm7 maintenance(nullptr, db);
    QComboBox* kinds = testsupport::child<QComboBox>(maintenance, "ComboBox1");
    kinds->setCurrentIndex(0);
    emit kinds->activated(0); // as her pick from the list
    testsupport::child<QTableView>(maintenance, "DBGrid1")->selectRow(2);
    ok &= shoot(maintenance, out.filePath(QStringLiteral("foods_maintenance.png")));

    // Grown towards a laptop screen: the list takes the room.
    query.resize(1260, 760);
    testsupport::child<QLineEdit>(query, "Edit1")->setText(QStringLiteral("牛奶"));
    QTest::mouseClick(testsupport::child<gui::ImageButton>(query, "Image6"), Qt::LeftButton);
    ok &= shoot(query, out.filePath(QStringLiteral("foods_query_resized.png")));

    TForm11 card(nullptr, db, QStringLiteral("小麦粉（富强粉，特一粉）"));
    ok &= shoot(card, out.filePath(QStringLiteral("foods_card.png")));
    return ok ? 0 : 1;
}
