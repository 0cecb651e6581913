// The profile window driven as a user drives it: type into the edits, pick from the lists,
// click the image buttons, then read what the store holds.
#include "fixture_store.h"
#include "named_child.h"

#include "common/clock.h"
#include "common/config.h"
#include "gui/message_box.h"
#include "gui/profile/profile_window.h"
#include "gui/shell/activity_level_window.h"
#include "gui/shell/main_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "profile/rules.h"
#include "reports/report_runner.h"
#include "store/database.h"
#include "store/query.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <memory>

using gui::ImageButton;
using gui::MessageBox;
using reports::ReportRunner;
using testsupport::FixtureStore;

namespace {

const QDate kToday(2025, 6, 30);

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A fixture store, today fixed, the fixture's folder as the current one, and the window.
struct Session {
    FixtureStore fixture;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<TForm3> window;
    QString previousDir = QDir::currentPath();

    Session() {
        db = fixture.open();
        QDir::setCurrent(fixture.dir());
    }
    ~Session() {
        window.reset();
        QDir::setCurrent(previousDir);
    }

    void exec(const QString& sql, const QVariantMap& params = {}) {
        store::Query q(*db);
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.bind(it.key(), it.value());
        q.execute();
    }
    store::Field value(const QString& sql) {
        store::Query q(*db);
        q.setSql(sql);
        q.open();
        return q.field(q.rows().columns().at(0));
    }
    double number(const QString& sql) { return value(sql).asDouble(); }
    QString text(const QString& sql) { return value(sql).asString(); }

    // Every table the profile touches, cell by cell with the cell's type.
    QString dump() {
        QString out;
        for (const char* table : {"personinf", "lstzpj", "lsyysfx", "sdrn"}) {
            store::Query q(*db);
            q.setSql(QStringLiteral("select * from %1 order by rowid").arg(QString::fromLatin1(table)));
            q.open();
            out += QString::fromLatin1(table) + QLatin1Char('\n');
            for (int r = 0; r < q.recordCount(); ++r) {
                for (const QVariant& v : q.rows().row(r))
                    out += QStringLiteral("%1:%2|").arg(v.typeName() ? v.typeName() : "null", v.toString());
                out += QLatin1Char('\n');
            }
        }
        return out;
    }

    void storeProfile(const QVariantMap& fields) {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            exec(QStringLiteral("update personinf set %1=:v").arg(it.key()),
                 {{QStringLiteral("v"), it.value()}});
    }

    TForm3& open() {
        window = std::make_unique<TForm3>(nullptr, *db);
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the profile window was not exposed");
        return *window;
    }
};

// Replaces an edit's text the way a user does: select all, Delete, type.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else // a character the input method gives, e.g. of a Chinese name
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Picks an item of a list through its arrow picture and the list that drops down.
void pick(QComboBox* list, ImageButton* arrow, int item) {
    QTest::mouseClick(arrow, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    QVERIFY(view->isVisible());
    const QRect cell = view->visualRect(list->model()->index(item, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!view->isVisible());
    QCOMPARE(list->currentIndex(), item);
}

void moveOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->rect().center()),
                     widget->mapToGlobal(QPointF(widget->rect().center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

struct ModalRecorder {
    QStringList opened;
    ModalRecorder() {
        gui::setModalHook([this](QDialog* window) {
            opened << QString::fromLatin1(window->metaObject()->className());
            return int(QDialog::Accepted);
        });
    }
    ~ModalRecorder() { gui::setModalHook({}); }
};

// Fills the whole form as a user: texts, stage, activity and the date.
struct Entry {
    QString name = QStringLiteral("王芳");
    QString age = QStringLiteral("28");
    QString height = QStringLiteral("160");
    QString weight = QStringLiteral("55");
    QString current = QStringLiteral("61");
    int stage = 0;
    int activity = 1;
    QDate lastPeriod = kToday;
};

void fill(TForm3& w, const Entry& e) {
    pick(testsupport::child<QComboBox>(w, "ComboBox1"), testsupport::child<gui::ImageButton>(w, "Image20"),
         e.stage);
    pick(testsupport::child<QComboBox>(w, "ComboBox2"), testsupport::child<gui::ImageButton>(w, "Image21"),
         e.activity);
    typeInto(testsupport::child<QLineEdit>(w, "Edit1"), e.name);
    typeInto(testsupport::child<QLineEdit>(w, "Edit2"), e.age);
    typeInto(testsupport::child<QLineEdit>(w, "Edit3"), e.height);
    typeInto(testsupport::child<QLineEdit>(w, "Edit4"), e.weight);
    if (e.stage != 0)
        typeInto(testsupport::child<QLineEdit>(w, "Edit5"), e.current);
    testsupport::child<QDateEdit>(w, "DateTimePicker1")->setDate(e.lastPeriod);
}

const QStringList kLayoutControls{"Image11",         "Image7", "Image8",  "Edit4",   "Edit5",   "Image10",
                                  "DateTimePicker1", "Image9", "Image14", "Image15", "Image12", "Image13"};

} // namespace

class TestProfileWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void opensFromMainWindow();
    void loadsStoredProfile_data();
    void loadsStoredProfile();
    void stageLayout_data();
    void stageLayout();
    void stageChangeKeepsTypedWeights();
    void numberKeys_data();
    void numberKeys();
    void opensWithFocusOnName();
    void tabOrder_data();
    void tabOrder();
    void unusualNumbersAskFirst_data();
    void unusualNumbersAskFirst();
    void lastPeriodAfterTodayAsks_data();
    void lastPeriodAfterTodayAsks();
    void energySplitStoredAsItsText();
    void requiredFields_data();
    void nameKeepsTheClientRules_data();
    void nameKeepsTheClientRules();
    void requiredFields();
    void unsavedChangesAskFirst_data();
    void unsavedChangesAskFirst();
    void saveShowsFiguresAndNamesHer_data();
    void saveShowsFiguresAndNamesHer();
    void saveStoresProfileAndIntakes_data();
    void saveStoresProfileAndIntakes();
    void badNumberWritesNothing_data();
    void badNumberWritesNothing();
    void failedWriteLeavesEveryTable();
    void clearEmptiesProfile();
    void saveWithoutProfileRows();
    void physiqueEvaluation_data();
    void physiqueEvaluation();
    void physiqueReportRun_data();
    void physiqueReportRun();
    void smallControls();
};

void TestProfileWindow::initTestCase() {
    gui::theme::apply(*qApp);
    MessageBox::setRecording(true);
    ReportRunner::setRecording(true);
    common::setTodayOverride(kToday);
}

void TestProfileWindow::init() {
    MessageBox::clearRecord();
    ReportRunner::clearRecord();
}

void TestProfileWindow::cleanupTestCase() {
    common::setTodayOverride(QDate());
}

void TestProfileWindow::opensFromMainWindow() {
    Session s;
    TForm1 main(common::Config::load());
    QStringList opened;
    QString title;
    QSize size;
    gui::setModalHook([&](QDialog* window) {
        opened << QString::fromLatin1(window->metaObject()->className());
        title = window->windowTitle();
        size = window->size();
        return int(Form3 == window ? QDialog::Accepted : QDialog::Rejected);
    });
    QTest::mouseClick(testsupport::child<gui::ImageButton>(main, "Image8"), Qt::LeftButton);
    gui::setModalHook({});
    QCOMPARE(opened, QStringList{QStringLiteral("TForm3")});
    QCOMPARE(title, QStringLiteral("档案管理及体格分析-K.7m友情版"));
    QCOMPARE(size, QSize(747, 491));
    QCOMPARE(Form3, nullptr); // freed after it closed
}

void TestProfileWindow::loadsStoredProfile_data() {
    QTest::addColumn<QVariant>("csjd");
    QTest::addColumn<QVariant>("hdsp");
    QTest::addColumn<QVariant>("mcyjrq");
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("activity");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("edit5");
    const QVariant null;
    QTest::newRow("育龄 轻") << QVariant("育龄") << QVariant("轻") << QVariant("2025-01-02") << 0 << 0
                             << QDate(2025, 1, 2) << "";
    QTest::newRow("孕妇 中") << QVariant("孕妇") << QVariant("中") << QVariant("2025-03-01") << 1 << 1
                             << QDate(2025, 3, 1) << "61.5";
    QTest::newRow("乳母 重") << QVariant("乳母") << QVariant("重") << QVariant("2024-01-01") << 2 << 2
                             << QDate(2024, 1, 1) << "57";
    // A new client starts at the most common case; 育龄 shows no current weight.
    QTest::newRow("NULLs: 育龄, 轻, today") << null << null << null << 0 << 0 << kToday << "";
    QTest::newRow("unknown words: 育龄, 轻")
        << QVariant("其他") << QVariant("x") << QVariant("2025-01-02") << 0 << 0 << QDate(2025, 1, 2) << "";
}

void TestProfileWindow::loadsStoredProfile() {
    QFETCH(QVariant, csjd);
    QFETCH(QVariant, hdsp);
    QFETCH(QVariant, mcyjrq);
    QFETCH(int, stage);
    QFETCH(int, activity);
    QFETCH(QDate, date);
    QFETCH(QString, edit5);
    Session s;
    s.storeProfile({{"name", "李丽"},
                    {"age", 31.0},
                    {"high", 158.5},
                    {"csjd", csjd},
                    {"hdsp", hdsp},
                    {"mcyjrq", mcyjrq},
                    {"yltz", 52.0},
                    {"yftz", 61.5},
                    {"rmtz", 57.0}});
    TForm3& w = s.open();
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit1")->text(), QStringLiteral("李丽"));
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit2")->text(), QStringLiteral("31"));
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit3")->text(), QStringLiteral("158.5"));
    QCOMPARE(testsupport::child<QComboBox>(w, "ComboBox1")->currentIndex(), stage);
    QCOMPARE(testsupport::child<QComboBox>(w, "ComboBox2")->currentIndex(), activity);
    QCOMPARE(testsupport::child<QDateEdit>(w, "DateTimePicker1")->date(), date);
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit4")->text(), QStringLiteral("52"));
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit5")->text(), edit5);
}

void TestProfileWindow::stageLayout_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QList<int>>("widths"); // in the order of kLayoutControls
    QTest::addColumn<int>("image7Top");
    QTest::addColumn<QString>("edit4");
    QTest::addColumn<QString>("edit5"); // as loaded at the opening: picking a stage keeps it
    //                                   11   7    8    E4   E5   10   DTP  9    14   15   12  13
    QTest::newRow("育龄") << 0 << QList<int>{0, 113, 0, 121, 0, 0, 0, 153, 0, 0, 49, 0} << 152 << "50.5"
                          << "58";
    QTest::newRow("孕妇") << 1 << QList<int>{136, 113, 0, 121, 121, 201, 113, 153, 153, 153, 49, 49} << 205
                          << "50.5"
                          << "53";
    QTest::newRow("乳母") << 2 << QList<int>{0, 113, 136, 121, 121, 0, 0, 153, 153, 0, 49, 49} << 205
                          << "50.5"
                          << "58";
}

void TestProfileWindow::stageLayout() {
    QFETCH(int, stage);
    QFETCH(QList<int>, widths);
    QFETCH(int, image7Top);
    QFETCH(QString, edit4);
    QFETCH(QString, edit5);
    Session s;
    // Opened on another stage, then the user picks this one.
    s.storeProfile({{"csjd", stage == 1 ? "乳母" : "孕妇"}, {"yltz", 50.5}, {"yftz", 58.0}, {"rmtz", 53.0}});
    TForm3& w = s.open();
    pick(testsupport::child<QComboBox>(w, "ComboBox1"), testsupport::child<gui::ImageButton>(w, "Image20"),
         stage);
    for (int i = 0; i < kLayoutControls.size(); ++i) {
        auto* control = w.findChild<QWidget*>(kLayoutControls[i]);
        QVERIFY2(control, qPrintable(kLayoutControls[i]));
        QVERIFY2(control->width() == widths[i],
                 qPrintable(QStringLiteral("%1 is %2 wide").arg(kLayoutControls[i]).arg(control->width())));
    }
    QCOMPARE(testsupport::child<QWidget>(w, "Image7")->y(), image7Top);
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit4")->text(), edit4);
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit5")->text(), edit5);
}

void TestProfileWindow::stageChangeKeepsTypedWeights() {
    Session s;
    s.storeProfile({{"name", "王芳"},
                    {"age", 28.0},
                    {"high", 160.0},
                    {"csjd", "孕妇"},
                    {"hdsp", "中"},
                    {"yltz", 55.0},
                    {"yftz", 61.0},
                    {"rmtz", 0.0}});
    TForm3& w = s.open();
    typeInto(testsupport::child<QLineEdit>(w, "Edit4"), QStringLiteral("56"));
    typeInto(testsupport::child<QLineEdit>(w, "Edit5"), QStringLiteral("62"));
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image2"),
                      Qt::LeftButton); // saved: yltz 56, yftz 62
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("数据保存成功！")});
    QCOMPARE(s.number("select yltz from personinf"), 56.0);
    pick(testsupport::child<QComboBox>(w, "ComboBox1"), testsupport::child<gui::ImageButton>(w, "Image20"),
         2);
    pick(testsupport::child<QComboBox>(w, "ComboBox1"), testsupport::child<gui::ImageButton>(w, "Image20"),
         1);
    // The weights typed stay, whichever stage she passes through.
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit4")->text(), QStringLiteral("56"));
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit5")->text(), QStringLiteral("62"));

    // A new client: the weight typed before the stage is picked is kept, and saved.
    s.exec(QStringLiteral("update personinf set csjd=null, hdsp=null, yltz=null, yftz=null"));
    MessageBox::clearRecord();
    TForm3& fresh = s.open();
    typeInto(testsupport::child<QLineEdit>(fresh, "Edit4"), QStringLiteral("57.5"));
    pick(testsupport::child<QComboBox>(fresh, "ComboBox1"),
         testsupport::child<gui::ImageButton>(fresh, "Image20"), 1);
    QCOMPARE(testsupport::child<QLineEdit>(fresh, "Edit4")->text(), QStringLiteral("57.5"));
    typeInto(testsupport::child<QLineEdit>(fresh, "Edit5"), QStringLiteral("63"));
    QTest::mouseClick(testsupport::child<gui::ImageButton>(fresh, "Image2"), Qt::LeftButton);
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("数据保存成功！")});
    QCOMPARE(s.number("select yltz from personinf"), 57.5);
    QCOMPARE(s.number("select yftz from personinf"), 63.0);
}

void TestProfileWindow::numberKeys_data() {
    // Each step is a key name (BS, Del, Left, Home, End, ^A ^C ^V ^X ^Z) or text typed key by
    // key; every number box starts from "160" with the cursor at its end.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits and the point pass") << QStringList{".5"} << "160.5";
    QTest::newRow("letters, blank and sign refused") << QStringList{"a1b.2 .3-+e,"} << "1601.2.3";
    QTest::newRow("full-width digit refused") << QStringList{"１"} << "160";
    QTest::newRow("Backspace corrects a typo") << QStringList{"7", "BS"} << "160";
    QTest::newRow("Backspace twice") << QStringList{"BS", "BS"} << "1";
    QTest::newRow("arrows move, Backspace deletes") << QStringList{"Left", "Left", "BS"} << "60";
    QTest::newRow("Home, then Delete") << QStringList{"Home", "Del"} << "60";
    QTest::newRow("Home, End, Backspace") << QStringList{"Home", "End", "BS"} << "16";
    QTest::newRow("Ctrl+A then typing replaces") << QStringList{"^A", "5"} << "5";
    QTest::newRow("Ctrl+X cuts, Ctrl+V pastes back") << QStringList{"^A", "^X", "2", "^V"} << "2160";
    QTest::newRow("Ctrl+C copies") << QStringList{"^A", "^C", "End", "^V"} << "160160";
    QTest::newRow("Ctrl+Z undoes") << QStringList{"8", "^Z"} << "160";
}

void TestProfileWindow::numberKeys() {
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    Session s;
    s.storeProfile({{"csjd", "孕妇"}}); // Edit5 shown too
    TForm3& w = s.open();
    const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {"BS", {Qt::Key_Backspace, Qt::NoModifier}}, {"Del", {Qt::Key_Delete, Qt::NoModifier}},
        {"Left", {Qt::Key_Left, Qt::NoModifier}},    {"Home", {Qt::Key_Home, Qt::NoModifier}},
        {"End", {Qt::Key_End, Qt::NoModifier}},      {"^A", {Qt::Key_A, Qt::ControlModifier}},
        {"^C", {Qt::Key_C, Qt::ControlModifier}},    {"^V", {Qt::Key_V, Qt::ControlModifier}},
        {"^X", {Qt::Key_X, Qt::ControlModifier}},    {"^Z", {Qt::Key_Z, Qt::ControlModifier}},
    };
    for (QLineEdit* edit :
         {testsupport::child<QLineEdit>(w, "Edit2"), testsupport::child<QLineEdit>(w, "Edit3"),
          testsupport::child<QLineEdit>(w, "Edit4"), testsupport::child<QLineEdit>(w, "Edit5")}) {
        edit->setFocus();
        edit->setText(QStringLiteral("160")); // as loaded: nothing to undo yet
        edit->end(false);
        for (const QString& step : steps) {
            if (keys.contains(step)) {
                QTest::keyClick(edit, keys[step].first, keys[step].second);
                continue;
            }
            for (const QChar c : step) {
                if (c.unicode() < 128)
                    QTest::keyClick(edit, c.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
        QVERIFY2(edit->text() == expected,
                 qPrintable(QStringLiteral("%1: %2").arg(edit->objectName(), edit->text())));
    }
    // The name has no filter.
    typeInto(testsupport::child<QLineEdit>(w, "Edit1"), QStringLiteral("Ann x-1"));
    QTest::keyClick(testsupport::child<QLineEdit>(w, "Edit1"), Qt::Key_Backspace);
    QCOMPARE(testsupport::child<QLineEdit>(w, "Edit1")->text(), QStringLiteral("Ann x-"));
}

void TestProfileWindow::opensWithFocusOnName() {
    Session s;
    s.storeProfile({{"name", "李丽"}, {"csjd", "孕妇"}});
    TForm3& w = s.open();
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(testsupport::child<QLineEdit>(w, "Edit1")));
    // Typing straight away goes into the name.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("芳"),
                        Qt::NoModifier);
    QVERIFY2(testsupport::child<QLineEdit>(w, "Edit1")->text().endsWith(QStringLiteral("芳")),
             qPrintable(testsupport::child<QLineEdit>(w, "Edit1")->text()));
}

void TestProfileWindow::tabOrder_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QStringList>("fields"); // between 活动水平 and the action buttons
    QTest::newRow("育龄") << 0 << QStringList{"Edit4"};
    QTest::newRow("孕妇") << 1 << QStringList{"Edit4", "Edit5", "DateTimePicker1"};
    QTest::newRow("乳母") << 2 << QStringList{"Edit4", "Edit5"};
}

void TestProfileWindow::tabOrder() {
    QFETCH(int, stage);
    QFETCH(QStringList, fields);
    Session s;
    s.storeProfile({{"csjd", QStringList{"育龄", "孕妇", "乳母"}[stage]}});
    TForm3& w = s.open();
    // Down the left column, the stage before the weights it decides, then the right column,
    // then the actions; controls the stage hides are passed by. Image buttons join the
    // chain where they take focus.
    QStringList expected{"Edit1", "Edit2", "Edit3", "ComboBox1", "ComboBox2"};
    auto takesTab = [&](const char* name) {
        return (w.findChild<QWidget*>(QLatin1String(name))->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    };
    if (takesTab("Image19"))
        expected << "Image19";
    expected << fields;
    // 体重增长 is there for a pregnancy only.
    for (const char* button : {"Image2", "Image3", "Image4", "WeightGainButton", "Image6"}) {
        if (takesTab(button) && w.findChild<QWidget*>(QLatin1String(button))->isVisible())
            expected << QString::fromLatin1(button);
    }
    expected << "Edit1"; // round again
    // The control of the form that holds the focus (the date picker's own edit is inside it).
    auto focused = [&w]() -> QWidget* {
        QWidget* f = QApplication::focusWidget();
        while (f && f->parentWidget() != &w)
            f = f->parentWidget();
        return f;
    };
    testsupport::child<QLineEdit>(w, "Edit1")->setFocus();
    QStringList visited{focused()->objectName()};
    for (int step = 0; step < 40 && visited.size() <= expected.size(); ++step) {
        QWidget* at = focused();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The date picker steps through its year, month and day first.
        if (focused() == at)
            continue;
        visited << focused()->objectName();
        if (visited.last() == QLatin1String("Edit1"))
            break;
    }
    QCOMPARE(visited, expected);
}

void TestProfileWindow::unusualNumbersAskFirst_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("answers");   // Y/N, one per question
    QTest::addColumn<QStringList>("asked"); // the questions, in order
    QTest::addColumn<QString>("stopAt");    // empty: saved
    auto q = [](const char* text) { return QString::fromUtf8(text); };
    const QString h16 = q("身高 16 厘米超出常见范围（100–250），确定保存吗？");
    QTest::newRow("height 16, No") << "Image2" << 0 << "28"
                                   << "16"
                                   << "55"
                                   << ""
                                   << "N" << QStringList{h16} << "Edit3";
    QTest::newRow("height 16, Yes") << "Image2" << 0 << "28"
                                    << "16"
                                    << "55"
                                    << ""
                                    << "Y" << QStringList{h16} << "";
    QTest::newRow("体格评价 asks too") << "Image4" << 0 << "28"
                                       << "16"
                                       << "55"
                                       << ""
                                       << "N" << QStringList{h16} << "Edit3";
    QTest::newRow("age 2830") << "Image2" << 0 << "2830"
                              << "160"
                              << "55"
                              << ""
                              << "N" << QStringList{q("年龄 2830 岁超出常见范围（12–60），确定保存吗？")}
                              << "Edit2";
    QTest::newRow("age 11.99") << "Image2" << 0 << "11.99"
                               << "160"
                               << "55"
                               << ""
                               << "N" << QStringList{q("年龄 11.99 岁超出常见范围（12–60），确定保存吗？")}
                               << "Edit2";
    QTest::newRow("育龄 weight 25") << "Image2" << 0 << "28"
                                    << "160"
                                    << "25"
                                    << ""
                                    << "N"
                                    << QStringList{q("现体重 25 千克超出常见范围（30–250），确定保存吗？")}
                                    << "Edit4";
    QTest::newRow("孕妇 weight 251") << "Image2" << 1 << "28"
                                     << "160"
                                     << "251"
                                     << "61"
                                     << "N"
                                     << QStringList{q(
                                            "孕前体重 251 千克超出常见范围（30–250），确定保存吗？")}
                                     << "Edit4";
    QTest::newRow("乳母 current 300.5")
        << "Image2" << 2 << "28"
        << "160"
        << "55"
        << "300.5"
        << "N" << QStringList{q("现体重 300.5 千克超出常见范围（30–250），确定保存吗？")} << "Edit5";
    QTest::newRow("lower bounds pass") << "Image2" << 1 << "12"
                                       << "100"
                                       << "30"
                                       << "30"
                                       << "" << QStringList{} << "";
    QTest::newRow("upper bounds pass") << "Image2" << 2 << "60"
                                       << "250"
                                       << "250"
                                       << "250"
                                       << "" << QStringList{} << "";
    QTest::newRow("two fields: Yes to the first, No to the second")
        << "Image2" << 0 << "70"
        << "1.6"
        << "55"
        << ""
        << "YN"
        << QStringList{q("年龄 70 岁超出常见范围（12–60），确定保存吗？"),
                       q("身高 1.6 厘米超出常见范围（100–250），确定保存吗？")}
        << "Edit3";
    QTest::newRow("two fields: Yes to both")
        << "Image2" << 0 << "70"
        << "1.6"
        << "55"
        << ""
        << "YY"
        << QStringList{q("年龄 70 岁超出常见范围（12–60），确定保存吗？"),
                       q("身高 1.6 厘米超出常见范围（100–250），确定保存吗？")}
        << "";
}

void TestProfileWindow::unusualNumbersAskFirst() {
    QFETCH(QString, button);
    QFETCH(int, stage);
    QFETCH(QString, age);
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QString, current);
    QFETCH(QString, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, stopAt);
    Session s;
    s.storeProfile({{"name", "旧名"}});
    TForm3& w = s.open();
    Entry e;
    e.stage = stage;
    e.age = age;
    e.height = height;
    e.weight = weight;
    e.current = current;
    fill(w, e);
    testsupport::child<QLineEdit>(w, "Edit1")->setFocus();
    for (const QChar a : answers)
        MessageBox::setNextAnswer(a == QLatin1Char('Y') ? MessageBox::Answer::Yes : MessageBox::Answer::No);
    const QString before = s.dump();
    QTest::mouseClick(w.findChild<ImageButton*>(button), Qt::LeftButton);

    QStringList questions;
    for (const MessageBox::Shown& shown : MessageBox::shown()) {
        if (shown.kind == MessageBox::Kind::Question)
            questions << shown.text;
    }
    QCOMPARE(questions, asked);
    if (stopAt.isEmpty()) {
        QCOMPARE(s.text("select name from personinf"), QStringLiteral("王芳"));
        QCOMPARE(s.number("select high from personinf"), height.toDouble());
        QCOMPARE(s.number("select age from personinf"), age.toDouble());
    } else {
        QCOMPARE(QApplication::focusWidget()->objectName(), stopAt);
        QCOMPARE(s.dump(), before);
        QCOMPARE(ReportRunner::recorded().size(), 0);
        QCOMPARE(MessageBox::shown().size(), asked.size()); // no success, no error
    }
}

// A last period still to come is asked about, in pregnancy only (the other stages hide the
// date); No goes back to the date and writes nothing, the weight log included.
void TestProfileWindow::lastPeriodAfterTodayAsks_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("stopAt"); // empty: saved
    auto q = [](const char* text) { return QString::fromUtf8(text); };
    const QString tomorrow = q("末次月经日期 2025-07-01 晚于今天（2025-06-30），确定保存吗？");
    QTest::newRow("tomorrow, No") << "Image2" << 1 << "160" << QDate(2025, 7, 1) << "N"
                                  << QStringList{tomorrow} << "DateTimePicker1";
    QTest::newRow("tomorrow, Yes") << "Image2" << 1 << "160" << QDate(2025, 7, 1) << "Y"
                                   << QStringList{tomorrow} << "";
    QTest::newRow("体格评价, No") << "Image4" << 1 << "160" << QDate(2025, 7, 1) << "N"
                                  << QStringList{tomorrow} << "DateTimePicker1";
    QTest::newRow("next year, No") << "Image2" << 1 << "160" << QDate(2026, 2, 10) << "N"
                                   << QStringList{q(
                                          "末次月经日期 2026-02-10 晚于今天（2025-06-30），确定保存吗？")}
                                   << "DateTimePicker1";
    QTest::newRow("today passes") << "Image2" << 1 << "160" << QDate(2025, 6, 30) << "" << QStringList{}
                                  << "";
    QTest::newRow("乳母 hides the date")
        << "Image2" << 2 << "160" << QDate(2025, 7, 1) << "" << QStringList{} << "";
    QTest::newRow("育龄 hides the date")
        << "Image2" << 0 << "160" << QDate(2025, 7, 1) << "" << QStringList{} << "";
    QTest::newRow("after the height: Yes, then No")
        << "Image2" << 1 << "16" << QDate(2025, 7, 1) << "YN"
        << QStringList{q("身高 16 厘米超出常见范围（100–250），确定保存吗？"), tomorrow} << "DateTimePicker1";
}

void TestProfileWindow::lastPeriodAfterTodayAsks() {
    QFETCH(QString, button);
    QFETCH(int, stage);
    QFETCH(QString, height);
    QFETCH(QDate, lastPeriod);
    QFETCH(QString, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, stopAt);
    Session s;
    s.storeProfile({{"name", "旧名"}, {"mcyjrq", "2025-02-10"}});
    TForm3& w = s.open();
    Entry e;
    e.stage = stage;
    e.height = height;
    e.lastPeriod = lastPeriod;
    fill(w, e);
    testsupport::child<QLineEdit>(w, "Edit1")->setFocus();
    for (const QChar a : answers)
        MessageBox::setNextAnswer(a == QLatin1Char('Y') ? MessageBox::Answer::Yes : MessageBox::Answer::No);
    const QString before = s.dump();
    const QString logBefore = s.text("select count(*) from tzjl");
    QTest::mouseClick(w.findChild<ImageButton*>(button), Qt::LeftButton);

    QStringList questions;
    for (const MessageBox::Shown& shown : MessageBox::shown()) {
        if (shown.kind == MessageBox::Kind::Question)
            questions << shown.text;
    }
    QCOMPARE(questions, asked);
    if (stopAt.isEmpty()) {
        QCOMPARE(s.text("select name from personinf"), QStringLiteral("王芳"));
        QCOMPARE(s.text("select mcyjrq from personinf"), lastPeriod.toString(QStringLiteral("yyyy-MM-dd")));
    } else {
        QCOMPARE(QApplication::focusWidget()->objectName(), stopAt);
        QCOMPARE(s.dump(), before);
        QCOMPARE(s.text("select count(*) from tzjl"), logBefore);
        QCOMPARE(ReportRunner::recorded().size(), 0);
        QCOMPARE(MessageBox::shown().size(), asked.size()); // no success, no error
    }
}

// The energy split a save writes is the double nearest its two-decimal text: 40 kcal of
// 1619 is 2.4707 %, stored as 2.47 exactly (whole plus fraction summed in double gives
// 2.4699999999999998).
void TestProfileWindow::energySplitStoredAsItsText() {
    Session s;
    s.exec(QStringLiteral("update lsyysfx set srl=10 where id=2;"));
    s.exec(QStringLiteral("update lsyysfx set srl=43 where id=3;"));
    s.exec(QStringLiteral("update lsyysfx set srl=298 where id=4;"));
    TForm3& w = s.open();
    Entry e;
    e.stage = 0;
    e.activity = 1;
    e.height = QStringLiteral("170");
    e.weight = QStringLiteral("46.2");
    fill(w, e);
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image2"), Qt::LeftButton);
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("数据保存成功！")});
    const double expected[3] = {2.47, 23.9, 73.62};
    for (int id = 1; id <= 3; ++id) {
        const double stored = s.number(QStringLiteral("select value1 from sdrn where id=%1").arg(id));
        QVERIFY2(sameBits(stored, expected[id - 1]),
                 qPrintable(QStringLiteral("id %1: %2").arg(id).arg(stored, 0, 'g', 17)));
    }
    QVERIFY(sameBits(s.number("select y from lstzpj"), 15.98));
}

void TestProfileWindow::requiredFields_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("focus"); // empty: the action runs
    QTest::addColumn<QString>("said");  // the warning, naming the field
    for (const char* button : {"Image2", "Image4"}) {
        auto row = [&](const char* what, int stage, const char* empty, const char* focus, const char* said) {
            QTest::addRow("%s, %s", button, what)
                << button << stage << empty << focus << QString::fromUtf8(said);
        };
        row("name", 1, "Edit1", "Edit1", "请输入姓名！");
        row("age", 1, "Edit2", "Edit2", "请输入年龄！");
        row("height", 1, "Edit3", "Edit3", "请输入身高！");
        row("no stage", 1, "ComboBox1", "ComboBox1", "请选择测试阶段！");
        row("no activity", 1, "ComboBox2", "ComboBox2", "请选择活动水平！");
        row("孕妇 weight", 1, "Edit4", "Edit4", "请输入孕前体重！");
        row("育龄 weight", 0, "Edit4", "Edit4", "请输入现体重！");
        row("乳母 weight", 2, "Edit4", "Edit4", "请输入非孕体重！");
        row("name before age", 1, "Edit1,Edit2", "Edit1", "请输入姓名！");
        row("height before stage", 1, "Edit3,ComboBox1", "Edit3", "请输入身高！");
        row("孕妇 current weight", 1, "Edit5", "Edit5", "请输入现体重！");
        row("乳母 current weight", 2, "Edit5", "Edit5", "请输入现体重！");
    }
}

void TestProfileWindow::requiredFields() {
    QFETCH(QString, button);
    QFETCH(int, stage);
    QFETCH(QString, empty);
    QFETCH(QString, focus);
    QFETCH(QString, said);
    Session s;
    TForm3& w = s.open();
    Entry e;
    e.stage = stage;
    fill(w, e);
    for (const QString& name : empty.split(QLatin1Char(','))) {
        if (auto* edit = w.findChild<QLineEdit*>(name))
            typeInto(edit, QString());
        else
            w.findChild<QComboBox*>(name)->setCurrentIndex(-1); // as 清除 leaves it
    }
    testsupport::child<QDateEdit>(w, "DateTimePicker1")->setFocus(); // never a field the checks stop at
    const QString before = s.dump();
    QTest::mouseClick(w.findChild<ImageButton*>(button), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget*>(focus));
    QCOMPARE(MessageBox::shownTexts(), QStringList{said});
    QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Warning);
    QCOMPARE(s.dump(), before);
}

// Her name is her name in the client list: what 新建 and 重命名 refuse, 保存 refuses too,
// before anything is written; a name of blanks saves as the profile always did.
void TestProfileWindow::nameKeepsTheClientRules_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said"); // the warning; empty when saved
    QTest::newRow("a name") << QStringLiteral("李娜") << QString();
    QTest::newRow("fifty characters") << QString(50, QChar(0x5F20)) << QString();
    QTest::newRow("blanks only, as before") << QStringLiteral("  ") << QString();
    QTest::newRow("fifty-one characters")
        << QString(51, QChar(0x5F20)) << QStringLiteral("姓名太长（最多 50 个字），请重新输入姓名。");
    QTest::newRow("a direction override")
        << QStringLiteral("李\u202E娜") << QStringLiteral("姓名中有不可见的控制字符，请重新输入姓名。");
    QTest::newRow("a zero-width joiner")
        << QStringLiteral("李\u200D娜") << QStringLiteral("姓名中有不可见的控制字符，请重新输入姓名。");
}

void TestProfileWindow::nameKeepsTheClientRules() {
    QFETCH(QString, name);
    QFETCH(QString, said);
    Session s;
    TForm3& w = s.open();
    Entry e;
    e.name = name;
    fill(w, e);
    const QString before = s.dump();
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image2"), Qt::LeftButton);
    if (said.isEmpty()) {
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("数据保存成功！")});
        QCOMPARE(s.text("select name from personinf"), name.trimmed()); // stored trimmed
    } else {
        QCOMPARE(MessageBox::shownTexts(), QStringList{said});
        QCOMPARE(QApplication::focusWidget(), testsupport::child<QLineEdit>(w, "Edit1"));
        QCOMPARE(s.dump(), before);
    }
}

void TestProfileWindow::unsavedChangesAskFirst_data() {
    QTest::addColumn<QString>("how");    // how the window is closed
    QTest::addColumn<bool>("change");    // a weight typed before closing
    QTest::addColumn<bool>("emptyName"); // and the name taken away
    QTest::addColumn<int>("answer");     // -1: no question expected
    QTest::addColumn<bool>("closed");
    QTest::addColumn<double>("storedWeight");
    const int save = int(MessageBox::Answer::Yes), discard = int(MessageBox::Answer::No),
              cancel = int(MessageBox::Answer::Cancel);
    QTest::newRow("nothing changed: closes at once") << "Image6" << false << false << -1 << true << 50.0;
    QTest::newRow("退出, 保存") << "Image6" << true << false << save << true << 58.0;
    QTest::newRow("退出, 放弃") << "Image6" << true << false << discard << true << 50.0;
    QTest::newRow("退出, 取消") << "Image6" << true << false << cancel << false << 50.0;
    QTest::newRow("the cross, 保存") << "Image18" << true << false << save << true << 58.0;
    QTest::newRow("Esc, 取消") << "Esc" << true << false << cancel << false << 50.0;
    QTest::newRow("Esc, 放弃") << "Esc" << true << false << discard << true << 50.0;
    // A save that stops at an empty field keeps the window open at it.
    QTest::newRow("保存 with the name empty") << "Image6" << true << true << save << false << 50.0;
}

void TestProfileWindow::unsavedChangesAskFirst() {
    QFETCH(QString, how);
    QFETCH(bool, change);
    QFETCH(bool, emptyName);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(double, storedWeight);
    Session s;
    s.storeProfile(
        {{"name", "王芳"}, {"age", 28.0}, {"high", 160.0}, {"csjd", "育龄"}, {"hdsp", "轻"}, {"yltz", 50.0}});
    TForm3& w = s.open();
    if (change)
        typeInto(testsupport::child<QLineEdit>(w, "Edit4"), QStringLiteral("58"));
    if (emptyName)
        typeInto(testsupport::child<QLineEdit>(w, "Edit1"), QString());
    if (answer >= 0)
        MessageBox::setNextAnswer(MessageBox::Answer(answer));
    if (how == QStringLiteral("Esc"))
        QTest::keyClick(testsupport::child<QLineEdit>(w, "Edit2"), Qt::Key_Escape);
    else
        QTest::mouseClick(w.findChild<ImageButton*>(how), Qt::LeftButton);
    QStringList asked;
    for (const MessageBox::Shown& shown : MessageBox::shown())
        if (shown.kind == MessageBox::Kind::Question)
            asked << shown.text;
    QCOMPARE(asked, answer >= 0 ? QStringList{QStringLiteral("个人信息已修改，尚未保存。是否保存？")}
                                : QStringList{});
    if (emptyName) {
        QVERIFY(MessageBox::shownTexts().contains(QStringLiteral("请输入姓名！")));
        QCOMPARE(QApplication::focusWidget(), testsupport::child<QLineEdit>(w, "Edit1"));
    }
    QCOMPARE(!w.isVisible(), closed);
    QCOMPARE(s.number("select yltz from personinf"), storedWeight);
}

void TestProfileWindow::saveShowsFiguresAndNamesHer_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("figures");
    // Index 55 kg / 1.6 m² = 21.48; a pregnancy from 2025-04-07 is in week 12 on 2025-06-30
    // and due 2026-01-14. 50.67 kg is 19.79 (cut, as stored), just under the bound 19.8.
    QTest::newRow("育龄") << 0 << QDate(2025, 4, 7) << "55" << QStringLiteral("体质指数 21.48");
    QTest::newRow("孕妇") << 1 << QDate(2025, 4, 7) << "55"
                          << QStringLiteral("体质指数 21.48　预产期 2026-01-14　孕 12 周");
    QTest::newRow("乳母") << 2 << QDate(2025, 4, 7) << "55" << QStringLiteral("体质指数 21.48");
    QTest::newRow("under a bound") << 0 << QDate(2025, 4, 7) << "50.67" << QStringLiteral("体质指数 19.79");
}

void TestProfileWindow::saveShowsFiguresAndNamesHer() {
    QFETCH(int, stage);
    QFETCH(QDate, lastPeriod);
    QFETCH(QString, weight);
    QFETCH(QString, figures);
    Session s;
    s.storeProfile({{"name", "旧名"}});
    TForm3& w = s.open();
    const QString caption = QStringLiteral("档案管理及体格分析-K.7m友情版");
    QCOMPARE(w.windowTitle(), caption + QStringLiteral(" — 旧名"));
    QVERIFY(testsupport::child<QLabel>(w, "Label_result")->text().isEmpty());
    Entry e;
    e.name = QStringLiteral("李娜");
    e.stage = stage;
    e.lastPeriod = lastPeriod;
    e.weight = weight;
    fill(w, e);
    QTest::mouseClick(testsupport::child<ImageButton>(w, "Image2"), Qt::LeftButton);
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("数据保存成功！")});
    QCOMPARE(testsupport::child<QLabel>(w, "Label_result")->text(), figures);
    QCOMPARE(w.windowTitle(), caption + QStringLiteral(" — 李娜"));
    // Saved: closing asks nothing.
    QTest::mouseClick(testsupport::child<ImageButton>(w, "Image6"), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(MessageBox::shown().size(), 1);
}

// The whole save through the window, for every stage, band and activity level and the
// bounds of the index.
void TestProfileWindow::saveStoresProfileAndIntakes_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<double>("bmi");
    QTest::addColumn<QList<double>>("ckl"); // ids 1, 2, 5 … 14
    QTest::addColumn<int>("week");          // stored for 孕妇 only; otherwise the earlier 7 stays
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("delivery");
    const QList<double> base{800, 14, 100, 1.3, 1.2, 13, 800, 20, 11.5, 50};
    const QList<double> middle{900, 14, 130, 1.5, 1.7, 15, 1200, 25, 16.5, 50};
    const QList<double> late{900, 14, 130, 1.5, 1.7, 15, 1200, 35, 16.5, 50};
    const QList<double> lactating{1200, 14, 130, 1.8, 1.7, 18, 1200, 25, 21.5, 65};
    auto with = [](double energy, double protein, const QList<double>& others) {
        return QList<double>{energy, protein} + others;
    };
    QTest::newRow("育龄 中") << 0 << 1 << "160"
                             << "55" << QDate(2025, 1, 10) << 21.48 << with(2145, 71.5, base) << 7 << "早期"
                             << QDate(2025, 10, 17);
    QTest::newRow("育龄 轻") << 0 << 0 << "160"
                             << "55" << QDate(2025, 1, 10) << 21.48 << with(1925, 63.8, base) << 7 << "早期"
                             << QDate(2025, 10, 17);
    QTest::newRow("育龄 重") << 0 << 2 << "160"
                             << "55" << QDate(2025, 1, 10) << 21.48 << with(2530, 82.5, base) << 7 << "早期"
                             << QDate(2025, 10, 17);
    QTest::newRow("孕妇 day 83") << 1 << 1 << "160"
                                 << "55" << QDate(2025, 4, 7) << 21.48 << with(2295, 76.5, base) << 12
                                 << "早期" << QDate(2026, 1, 14);
    QTest::newRow("孕妇 day 84") << 1 << 1 << "160"
                                 << "55" << QDate(2025, 4, 6) << 21.48 << with(2295, 76.5, base) << 12
                                 << "中期" << QDate(2026, 1, 13);
    QTest::newRow("孕妇 day 93") << 1 << 1 << "160"
                                 << "55" << QDate(2025, 3, 27) << 21.48 << with(2295, 76.5, base) << 14
                                 << "中期" << QDate(2026, 1, 3);
    QTest::newRow("孕妇 day 94") << 1 << 1 << "160"
                                 << "55" << QDate(2025, 3, 26) << 21.48 << with(2345, 86.5, middle) << 14
                                 << "中期" << QDate(2026, 1, 2);
    QTest::newRow("孕妇 day 186") << 1 << 1 << "160"
                                  << "55" << QDate(2024, 12, 29) << 21.48 << with(2345, 86.5, middle) << 27
                                  << "中期" << QDate(2025, 10, 6);
    QTest::newRow("孕妇 day 187") << 1 << 1 << "160"
                                  << "55" << QDate(2024, 12, 28) << 21.48 << with(2345, 96.5, late) << 27
                                  << "晚期" << QDate(2025, 10, 5);
    QTest::newRow("孕妇 轻 late") << 1 << 0 << "160"
                                  << "55" << QDate(2024, 12, 28) << 21.48 << with(2125, 88.8, late) << 27
                                  << "晚期" << QDate(2025, 10, 5);
    QTest::newRow("孕妇 period after today") << 1 << 1 << "160"
                                             << "55" << QDate(2025, 7, 10) << 21.48 << with(2295, 76.5, base)
                                             << -1 << "早期" << QDate(2026, 4, 17);
    QTest::newRow("乳母 中") << 2 << 1 << "160"
                             << "55" << QDate(2024, 5, 25) << 21.48 << with(2645, 96.5, lactating) << 7
                             << "早期" << QDate(2025, 3, 4);
    QTest::newRow("乳母 重 70 kg") << 2 << 2 << "160"
                                   << "70" << QDate(2024, 5, 25) << 27.34 << with(3030, 107.5, lactating) << 7
                                   << "早期" << QDate(2025, 3, 4);
    QTest::newRow("BMI 19.79") << 0 << 1 << "150"
                               << "44.54" << QDate(2025, 1, 10) << 19.79 << with(1755, 58.5, base) << 7
                               << "早期" << QDate(2025, 10, 17);
    QTest::newRow("BMI 19.8") << 0 << 1 << "150"
                              << "44.55" << QDate(2025, 1, 10) << 19.8 << with(1737.45, 57.91, base) << 7
                              << "早期" << QDate(2025, 10, 17);
    QTest::newRow("BMI 26") << 0 << 1 << "150"
                            << "58.5" << QDate(2025, 1, 10) << 26.0 << with(2281.5, 76.05, base) << 7
                            << "早期" << QDate(2025, 10, 17);
    QTest::newRow("BMI 26.01") << 0 << 1 << "150"
                               << "58.53" << QDate(2025, 1, 10) << 26.01 << with(1755, 58.5, base) << 7
                               << "早期" << QDate(2025, 10, 17);
}

void TestProfileWindow::saveStoresProfileAndIntakes() {
    QFETCH(int, stage);
    QFETCH(int, activity);
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QDate, lastPeriod);
    QFETCH(double, bmi);
    QFETCH(QList<double>, ckl);
    QFETCH(int, week);
    QFETCH(QString, period);
    QFETCH(QDate, delivery);
    Session s;
    // An earlier pregnancy's week and period, and the intakes of the last analysis.
    s.storeProfile({{"yq_week", 7}, {"yq_jd", "早期"}});
    s.exec(QStringLiteral("update lsyysfx set srl=70 where id=2;"));
    s.exec(QStringLiteral("update lsyysfx set srl=60 where id=3;"));
    s.exec(QStringLiteral("update lsyysfx set srl=300 where id=4;"));
    TForm3& w = s.open();
    Entry e;
    e.name = QStringLiteral("  王芳 ");
    e.stage = stage;
    e.activity = activity;
    e.height = height;
    e.weight = weight;
    e.current = QStringLiteral("61.5");
    e.lastPeriod = lastPeriod;
    fill(w, e);
    // A last period after today is confirmed before it is stored.
    const bool asks = stage == 1 && lastPeriod > kToday;
    if (asks)
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image2"), Qt::LeftButton);

    QCOMPARE(MessageBox::shown().size(), asks ? 2 : 1);
    QCOMPARE(MessageBox::shown().last().text, QStringLiteral("数据保存成功！"));
    QCOMPARE(MessageBox::shown().last().title, QStringLiteral("提示"));

    QVERIFY(sameBits(s.number("select y from lstzpj"), bmi));
    QCOMPARE(s.text("select csdate from lstzpj"), QStringLiteral("2025-06-30"));
    const int ids[12] = {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (int i = 0; i < 12; ++i) {
        const double stored = s.number(QStringLiteral("select ckl from lsyysfx where id=%1").arg(ids[i]));
        QVERIFY2(sameBits(stored, ckl[i]),
                 qPrintable(QStringLiteral("id %1: %2, expected %3").arg(ids[i]).arg(stored).arg(ckl[i])));
    }
    // Fat and carbohydrate keep their delivered references.
    QCOMPARE(s.number("select ckl from lsyysfx where id=3"), 58.33);
    QCOMPARE(s.number("select ckl from lsyysfx where id=4"), 315.0);
    // The energy split of 70 g protein, 60 g fat, 300 g carbohydrate.
    QVERIFY(sameBits(s.number("select value1 from sdrn where id=1"), 13.86));
    QVERIFY(sameBits(s.number("select value1 from sdrn where id=2"), 26.73));
    QVERIFY(sameBits(s.number("select value1 from sdrn where id=3"), 59.4));

    QCOMPARE(s.text("select name from personinf"), QStringLiteral("王芳"));
    QCOMPARE(s.number("select age from personinf"), 28.0);
    QCOMPARE(s.number("select high from personinf"), height.toDouble());
    QCOMPARE(s.text("select csjd from personinf"), store::schema::storedText(profile::stageOfItem(stage)));
    QCOMPARE(s.text("select hdsp from personinf"),
             store::schema::storedText(profile::activityOfItem(activity)));
    QCOMPARE(s.number("select yltz from personinf"), weight.toDouble());
    QCOMPARE(s.number("select yftz from personinf"), stage == 1 ? 61.5 : 0.0);
    QCOMPARE(s.number("select rmtz from personinf"), stage == 2 ? 61.5 : 0.0);
    QCOMPARE(s.text("select mcyjrq from personinf"), lastPeriod.toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(s.text("select ycq from personinf"), delivery.toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(s.text("select typeof(yq_week) from personinf"), QStringLiteral("integer"));
    QCOMPARE(s.value("select yq_week from personinf").asInt(), qint64(week));
    QCOMPARE(s.text("select yq_jd from personinf"), period);
}

void TestProfileWindow::badNumberWritesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    for (const char* button : {"Image2", "Image4"}) {
        QTest::addRow("%s, age a lone point", button) << button << 1 << "Edit2"
                                                      << "."
                                                      << "年龄";
        QTest::addRow("%s, height two points", button) << button << 1 << "Edit3"
                                                       << "16.0.5"
                                                       << "身高";
        QTest::addRow("%s, height 0", button) << button << 1 << "Edit3"
                                              << "0"
                                              << "身高";
        QTest::addRow("%s, height 0.00", button) << button << 0 << "Edit3"
                                                 << "0.00"
                                                 << "身高";
        QTest::addRow("%s, 育龄 weight", button) << button << 0 << "Edit4"
                                                 << ".."
                                                 << "现体重";
        QTest::addRow("%s, 孕妇 weight before pregnancy", button) << button << 1 << "Edit4"
                                                                  << "5..5"
                                                                  << "孕前体重";
        QTest::addRow("%s, 乳母 current weight", button) << button << 2 << "Edit5"
                                                         << "."
                                                         << "现体重";
        // A weight of 0 would give an index of 0 and intakes for nobody.
        QTest::addRow("%s, 育龄 weight 0", button) << button << 0 << "Edit4"
                                                   << "0"
                                                   << "现体重";
        QTest::addRow("%s, 孕妇 weight before pregnancy 0.0", button) << button << 1 << "Edit4"
                                                                      << "0.0"
                                                                      << "孕前体重";
        QTest::addRow("%s, 孕妇 current weight 0", button) << button << 1 << "Edit5"
                                                           << "0"
                                                           << "现体重";
        QTest::addRow("%s, 乳母 current weight 00", button) << button << 2 << "Edit5"
                                                            << "00"
                                                            << "现体重";
    }
}

void TestProfileWindow::badNumberWritesNothing() {
    QFETCH(QString, button);
    QFETCH(int, stage);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, label);
    Session s;
    s.storeProfile({{"name", "旧名"}, {"csjd", "育龄"}, {"yltz", 50.0}});
    TForm3& w = s.open();
    Entry e;
    e.stage = stage;
    fill(w, e);
    auto* bad = w.findChild<QLineEdit*>(edit);
    typeInto(bad, text);
    testsupport::child<QLineEdit>(w, "Edit1")->setFocus();
    const QString before = s.dump();
    QTest::mouseClick(w.findChild<ImageButton*>(button), Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown shown = MessageBox::shown().at(0);
    QCOMPARE(shown.kind, MessageBox::Kind::Warning);
    QVERIFY2(shown.text.contains(QStringLiteral("“%1”").arg(label)), qPrintable(shown.text));
    QCOMPARE(QApplication::focusWidget(), bad);
    QCOMPARE(s.dump(), before);
    QCOMPARE(ReportRunner::recorded().size(), 0);
    QVERIFY(!QFile::exists(QStringLiteral("lsbmp.bmp")));
}

// A save that fails at its last statement leaves every table as it was.
void TestProfileWindow::failedWriteLeavesEveryTable() {
    Session s;
    s.exec(QStringLiteral("update lsyysfx set srl=70 where id=2;"));
    TForm3& w = s.open();
    Entry e;
    e.stage = 1;
    e.lastPeriod = QDate(2025, 1, 1);
    fill(w, e);
    s.exec(QStringLiteral("create trigger refuse before update on personinf "
                          "begin select raise(abort, 'profile is locked'); end;"));
    const QString before = s.dump();
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image2"), Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Error);
    // The rule that refused it, in words; its own English sentence stays out of the box.
    QVERIFY(MessageBox::shown().at(0).details.contains(QStringLiteral("内容不符合数据规则")));
    QVERIFY(!MessageBox::shown().at(0).details.contains(QStringLiteral("profile is locked")));
    QCOMPARE(s.dump(), before);
    QVERIFY(!s.db->inTransaction());
}

void TestProfileWindow::clearEmptiesProfile() {
    Session s;
    s.storeProfile({{"name", "王芳"},
                    {"age", 28.0},
                    {"high", 160.0},
                    {"csjd", "孕妇"},
                    {"hdsp", "中"},
                    {"yltz", 55.0},
                    {"yftz", 61.0},
                    {"rmtz", 3.0},
                    {"mcyjrq", "2025-01-01"},
                    {"ycq", "2025-10-08"},
                    {"yq_week", 26},
                    {"yq_jd", "中期"}});
    s.exec(QStringLiteral("update lstzpj set y=21.48,csdate='2025-06-01',week_add=0.3,week_dj='正常'"));
    TForm3& w = s.open();
    const QString otherTables = s.dump().section(QStringLiteral("lstzpj\n"), 1);
    QList<int> widths;
    for (const QString& name : kLayoutControls)
        widths << w.findChild<QWidget*>(name)->width();

    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image3"), Qt::LeftButton);
    for (QLineEdit* edit :
         {testsupport::child<QLineEdit>(w, "Edit1"), testsupport::child<QLineEdit>(w, "Edit2"),
          testsupport::child<QLineEdit>(w, "Edit3"), testsupport::child<QLineEdit>(w, "Edit4"),
          testsupport::child<QLineEdit>(w, "Edit5")})
        QVERIFY(edit->text().isEmpty());
    QCOMPARE(testsupport::child<QComboBox>(w, "ComboBox1")->currentIndex(), -1);
    QCOMPARE(testsupport::child<QComboBox>(w, "ComboBox2")->currentIndex(), -1);
    QCOMPARE(testsupport::child<QDateEdit>(w, "DateTimePicker1")->date(), kToday);
    QList<int> after;
    for (const QString& name : kLayoutControls)
        after << w.findChild<QWidget*>(name)->width();
    QCOMPARE(after, widths); // the layout of the stage stays
    for (const char* field : {"name", "age", "high", "csjd", "hdsp", "yltz", "yftz", "rmtz"})
        QVERIFY2(s.value(QStringLiteral("select %1 from personinf").arg(QLatin1String(field))).isNull(),
                 field);
    QCOMPARE(s.text("select mcyjrq from personinf"), QStringLiteral("2025-01-01"));
    QCOMPARE(s.text("select ycq from personinf"), QStringLiteral("2025-10-08"));
    QCOMPARE(s.value("select yq_week from personinf").asInt(), qint64(26));
    QCOMPARE(s.text("select yq_jd from personinf"), QStringLiteral("中期"));
    QCOMPARE(s.dump().section(QStringLiteral("lstzpj\n"), 1), otherTables);
    QVERIFY(MessageBox::shown().isEmpty());

    // Saving right after stops at the name and says so.
    testsupport::child<QLineEdit>(w, "Edit3")->setFocus();
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image2"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), testsupport::child<QLineEdit>(w, "Edit1"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("请输入姓名！")});

    // Opened again, the window shows the stored date and, with no stage, 育龄 and 轻.
    TForm3& again = s.open();
    QCOMPARE(testsupport::child<QDateEdit>(again, "DateTimePicker1")->date(), QDate(2025, 1, 1));
    QCOMPARE(testsupport::child<QComboBox>(again, "ComboBox1")->currentIndex(), 0);
    QCOMPARE(testsupport::child<QComboBox>(again, "ComboBox2")->currentIndex(), 0);
}

// Without the single rows the updates change nothing and the save still ends well.
void TestProfileWindow::saveWithoutProfileRows() {
    Session s;
    s.exec(QStringLiteral("delete from personinf; delete from lstzpj;"));
    TForm3& w = s.open();
    QVERIFY(testsupport::child<QLineEdit>(w, "Edit1")->text().isEmpty());
    fill(w, Entry());
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image2"), Qt::LeftButton);
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("数据保存成功！")});
    QCOMPARE(s.number("select count(*) from personinf"), 0.0);
    QCOMPARE(s.number("select count(*) from lstzpj"), 0.0);
    QCOMPARE(s.number("select ckl from lsyysfx where id=1"), 2145.0);
}

// 体格评价: the silent save, the weekly change and its class, then the chart and the run.
void TestProfileWindow::physiqueEvaluation_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<QVariant>("storedWeek"); // before the save
    QTest::addColumn<double>("bmi");
    QTest::addColumn<double>("weekAdd");
    QTest::addColumn<QString>("weekClass");
    QTest::addColumn<QString>("project");
    // 10 February is day 140 of 30 June: week 20. 21 April is day 69: week 10.
    QTest::newRow("孕妇 week 20, 正常") << 1 << "55"
                                        << "61" << QDate(2025, 2, 10) << QVariant() << 21.48 << 0.3 << "正常"
                                        << "yftzbg.rav";
    QTest::newRow("孕妇 period today, gain 1 kg")
        << 1 << "55"
        << "56" << kToday << QVariant() << 21.48 << 10000.0 << "过重"
        << "yftzbg.rav";
    QTest::newRow("孕妇 period today, no change") << 1 << "55"
                                                  << "55" << kToday << QVariant() << 21.48 << 0.0 << "过轻"
                                                  << "yftzbg.rav";
    QTest::newRow("孕妇 weights 55.4 and 55.6")
        << 1 << "55.4"
        << "55.6" << QDate(2025, 4, 21) << QVariant() << 21.64 << 0.1 << "过轻"
        << "yftzbg.rav";
    QTest::newRow("乳母, the pregnancy's week 20") << 2 << "55"
                                                   << "61" << kToday << QVariant(20) << 21.48 << 0.3 << "正常"
                                                   << "rmtzbg.rav";
    QTest::newRow("乳母, no week ever stored") << 2 << "55"
                                               << "56" << kToday << QVariant() << 21.48 << 10.0 << "过重"
                                               << "rmtzbg.rav";
    QTest::newRow("育龄 keeps the earlier change") << 0 << "55"
                                                   << "" << kToday << QVariant() << 21.48 << -1.5 << "旧"
                                                   << "tzbg.rav";
}

void TestProfileWindow::physiqueEvaluation() {
    QFETCH(int, stage);
    QFETCH(QString, weight);
    QFETCH(QString, current);
    QFETCH(QDate, lastPeriod);
    QFETCH(QVariant, storedWeek);
    QFETCH(double, bmi);
    QFETCH(double, weekAdd);
    QFETCH(QString, weekClass);
    QFETCH(QString, project);
    Session s;
    s.storeProfile({{"yq_week", storedWeek}});
    s.exec(QStringLiteral("update lstzpj set week_add=-1.5,week_dj='旧'"));
    for (const char* name : {"tzbg.rav", "yftzbg.rav", "rmtzbg.rav"}) {
        QFile f(QDir(s.fixture.dir()).filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{{RvDataSetConnection2.name}} {{RvDataSetConnection1.week_dj}} <img src=\"lsbmp.bmp\">\n");
    }
    TForm3& w = s.open();
    Entry e;
    e.stage = stage;
    e.weight = weight;
    e.current = current;
    e.lastPeriod = lastPeriod;
    fill(w, e);
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image4"), Qt::LeftButton);

    // Saved silently first.
    QVERIFY(!MessageBox::shownTexts().contains(QStringLiteral("数据保存成功！")));
    QVERIFY(sameBits(s.number("select y from lstzpj"), bmi));
    QCOMPARE(s.text("select name from personinf"), QStringLiteral("王芳"));
    QVERIFY2(sameBits(s.number("select week_add from lstzpj"), weekAdd),
             qPrintable(s.text("select week_add from lstzpj")));
    QCOMPARE(s.text("select week_dj from lstzpj"), weekClass);

    // Then the chart picture, then the report over it.
    if (QFile::exists(QStringLiteral("lsbmp.bmp"))) {
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(ReportRunner::recorded().size(), 1);
        QCOMPARE(ReportRunner::recorded().at(0).project, project);
    } else {
        // Without the chart picture no report runs, and the failure is said.
        QCOMPARE(ReportRunner::recorded().size(), 0);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Error);
    }
}

void TestProfileWindow::physiqueReportRun_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("project");
    QTest::newRow("育龄") << 0 << "tzbg.rav";
    QTest::newRow("孕妇") << 1 << "yftzbg.rav";
    QTest::newRow("乳母") << 2 << "rmtzbg.rav";
}

void TestProfileWindow::physiqueReportRun() {
    QFETCH(int, stage);
    QFETCH(QString, project);
    Session s;
    QCOMPARE(profile::physiqueReportProject(profile::stageOfItem(stage)), project);
    QFile f(QDir(s.fixture.dir()).filePath(project));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{{RvDataSetConnection2.name}} {{RvDataSetConnection1.y}}\n");
    f.close();
    s.storeProfile({{"name", "王芳"}});
    TForm3& w = s.open();
    w.runPhysiqueReport(project);
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun run = ReportRunner::recorded().at(0);
    QCOMPARE(run.project, project);
    QCOMPARE(run.printJobTitle, QStringLiteral("体质测试报告"));
    // The pregnant report also gets the weight-gain section's row.
    QStringList connections{QStringLiteral("RvDataSetConnection1"), QStringLiteral("RvDataSetConnection2")};
    if (stage == 1)
        connections << QStringLiteral("RvDataSetConnection3");
    QCOMPARE(run.connections, connections);
    if (!run.text.isEmpty())
        QVERIFY2(run.text.contains(QStringLiteral("王芳")), qPrintable(run.text));

    // A missing project file is said, and nothing is recorded.
    QFile::remove(QDir(s.fixture.dir()).filePath(project));
    ReportRunner::clearRecord();
    QVERIFY_THROWS_EXCEPTION(reports::ReportError, w.runPhysiqueReport(project));
    QCOMPARE(ReportRunner::recorded().size(), 0);
}

void TestProfileWindow::smallControls() {
    Session s;
    TForm3& w = s.open();
    // Hover tops, and the background puts every button back.
    struct Hover {
        ImageButton* button;
        int hover;
        int rest;
    };
    QCOMPARE(testsupport::child<gui::ImageButton>(w, "Image6")->y(),
             438); // stands lower until the first reset
    for (const Hover& h : {Hover{testsupport::child<gui::ImageButton>(w, "Image2"), 433, 436},
                           Hover{testsupport::child<gui::ImageButton>(w, "Image3"), 433, 436},
                           Hover{testsupport::child<gui::ImageButton>(w, "Image4"), 433, 436},
                           Hover{testsupport::child<gui::ImageButton>(w, "Image6"), 433, 436},
                           Hover{testsupport::child<gui::ImageButton>(w, "Image18"), 16, 19},
                           Hover{testsupport::child<gui::ImageButton>(w, "Image19"), 97, 100}}) {
        moveOver(h.button);
        QCOMPARE(h.button->y(), h.hover);
        moveOver(testsupport::child<gui::Picture>(w, "Image1"));
        QCOMPARE(h.button->y(), h.rest);
    }
    const int arrowTop = testsupport::child<QFrame>(w, "Panel1")->y();
    moveOver(testsupport::child<gui::ImageButton>(w, "Image20"));
    QCOMPARE(testsupport::child<QFrame>(w, "Panel1")->y(), arrowTop);
    QCOMPARE(testsupport::child<gui::ImageButton>(w, "Image20")->y(), 0); // no hover nudge

    // The magnifier opens the activity-level table.
    {
        ModalRecorder modal;
        QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image19"), Qt::LeftButton);
        QCOMPARE(modal.opened, QStringList{QStringLiteral("TForm2")});
        QCOMPARE(Form2, nullptr);
    }
    // The arrows drop the lists down.
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image21"), Qt::LeftButton);
    QVERIFY(testsupport::child<QComboBox>(w, "ComboBox2")->view()->isVisible());
    testsupport::child<QComboBox>(w, "ComboBox2")->hidePopup();

    // Both close controls close the window.
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image6"), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    w.show();
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image18"), Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestProfileWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_profile_window.moc"
