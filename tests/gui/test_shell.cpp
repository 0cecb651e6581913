#include "fixture_store.h"
#include "named_child.h"

#include "common/paths.h"
#include "gui/application.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/recipes/recipe_pictures_window.h"
#include "gui/shell/about_window.h"
#include "gui/shell/activity_level_window.h"
#include "gui/shell/main_window.h"
#include "gui/shell/splash_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "store/backup.h"
#include "store/error.h"
#include "store/query.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <random>

using gui::ImageButton;
using gui::MessageBox;
using testsupport::FixtureStore;

namespace {
void moveOver(QWidget* widget) {
    QTest::mouseMove(widget, widget->rect().center());
    // Offscreen, a synthetic move reaches the widget only through an event.
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->rect().center()),
                     widget->mapToGlobal(QPointF(widget->rect().center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Records each window that the modal helper would show, then closes it.
struct ModalRecorder {
    QStringList opened;
    std::function<void(QDialog*)> inspect;
    ModalRecorder() {
        gui::setModalHook([this](QDialog* window) {
            opened << QString::fromLatin1(window->metaObject()->className());
            if (inspect)
                inspect(window);
            return int(QDialog::Accepted);
        });
    }
    ~ModalRecorder() { gui::setModalHook({}); }
};

void writeSettings(const QString& dir, const QByteArray& text) {
    QFile f(QDir(dir).filePath(QStringLiteral("nurelle.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void mainWindowCaptionAndSize();
    void buttonsStandAndHover_data();
    void buttonsStandAndHover();
    void systemInfoOpensAboutWindow();
    void mainButtonsOpenTheirWindows_data();
    void mainButtonsOpenTheirWindows();
    void recipesButtonOpensRecipeWindow();
    void exitAndSystemCloseEndTheProcess();
    void aboutWindowClosesWithItsButton();
    void aboutLabelsFitTheirText_data();
    void aboutLabelsFitTheirText();
    void activityWindowCloses_data();
    void activityWindowCloses();
    void activityTableBreaksBetweenWords();
    void splashEndsOnClickOrTimer();
    void splashEscapeSkipsCloseEnds();
    void startUpRunsSplashThenMainWindow();
    void startUpEndsWhenSplashIsDismissed();
    void unreadableStoreShowsErrorAndGoesOn_data();
    void unreadableStoreShowsErrorAndGoesOn();
    void chineseFont();
    void settingsJunkGivesAShortWarning_data();
    void settingsJunkGivesAShortWarning();
    void qtOwnTextsAreChinese();
    void calendarsAndDatesAreChinese();
    void startUpOpensTheStoreAndCopiesItOnce_data();
    void startUpOpensTheStoreAndCopiesItOnce();
    void buttonBeforeStartUpWorks();
};

void TestShell::initTestCase() {
    gui::theme::apply(*qApp);
    MessageBox::setRecording(true);
}

void TestShell::init() {
    MessageBox::clearRecord();
}

void TestShell::mainWindowCaptionAndSize() {
    FixtureStore fixture;
    TForm1 w(common::Config::load());
    QCOMPARE(w.windowTitle(), QStringLiteral("Nurelle2.5V-K.7m友情版"));
    QCOMPARE(w.size(), QSize(843, 530));
    QCOMPARE(w.clients().connection().path(), fixture.path());
    QVERIFY(!w.clients().connection().isOpen()); // opens on the first statement, not at start-up
}

void TestShell::buttonsStandAndHover_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("hoverTop");
    QTest::addColumn<int>("restTop");
    QTest::newRow("Image8") << "Image8"
                            << "个人信息 体格评价(P)" << QRect(73, 161, 182, 82) << 158 << 161;
    QTest::newRow("Image9") << "Image9"
                            << "食谱信息管理(D)" << QRect(332, 165, 213, 43) << 162 << 165;
    QTest::newRow("Image10") << "Image10"
                             << "食物成分管理(F)" << QRect(204, 253, 217, 43) << 250 << 253;
    QTest::newRow("Image11") << "Image11"
                             << "推荐食谱(R)" << QRect(72, 344, 144, 42) << 341 << 344;
    QTest::newRow("Image12 rests one lower") << "Image12"
                                             << "系统信息(I)" << QRect(379, 343, 144, 41) << 341 << 344;
    QTest::newRow("Image13 rests two higher") << "Image13"
                                              << "退出(X)" << QRect(660, 471, 104, 54) << 466 << 469;
}

void TestShell::buttonsStandAndHover() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QRect, place);
    QFETCH(int, hoverTop);
    QFETCH(int, restTop);
    FixtureStore fixture;
    TForm1 w(common::Config::load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* button = w.findChild<ImageButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->label(), label);
    QCOMPARE(button->geometry(), place);

    moveOver(button);
    QCOMPARE(button->y(), hoverTop);
    QCOMPARE(button->x(), place.left());
    // Leaving the button alone does not lower it: only the background does.
    moveOver(w.findChild<ImageButton*>(name == QLatin1String("Image8") ? QStringLiteral("Image9")
                                                                       : QStringLiteral("Image8")));
    QCOMPARE(button->y(), hoverTop);
    moveOver(testsupport::child<gui::Picture>(w, "Image1"));
    QCOMPARE(button->y(), restTop);
    QCOMPARE(button->height(), place.height());
}

void TestShell::systemInfoOpensAboutWindow() {
    FixtureStore fixture;
    writeSettings(fixture.dir(), "[Nurelle]\nWebAddress=nurelle.example\nTelephone=010-8888\n");
    TForm1 w(common::Config::load());
    ModalRecorder modal;
    QString caption, label1, label2;
    bool instanceSet = false;
    modal.inspect = [&](QDialog* window) {
        instanceSet = Form9 == window;
        caption = window->windowTitle();
        label1 = window->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        label2 = window->findChild<QLabel*>(QStringLiteral("Label2"))->text();
    };
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image12"), Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList{QStringLiteral("TForm9")});
    QVERIFY(instanceSet);
    QCOMPARE(Form9, nullptr); // freed after it closes
    QCOMPARE(caption, QStringLiteral("网址：nurelle.example 电话：010-8888"));
    QCOMPARE(label1, QStringLiteral("网址：nurelle.example"));
    QCOMPARE(label2, QStringLiteral("电话：010-8888"));
}

void TestShell::mainButtonsOpenTheirWindows_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("个人信息 体格评价") << "Image8"
                                       << "TForm3";
    QTest::newRow("食谱信息管理") << "Image9"
                                  << "TForm8";
    QTest::newRow("食物成分管理") << "Image10"
                                  << "TForm7";
    QTest::newRow("推荐食谱") << "Image11"
                              << "TForm6";
    QTest::newRow("系统信息") << "Image12"
                              << "TForm9";
}

void TestShell::mainButtonsOpenTheirWindows() {
    QFETCH(QString, button);
    QFETCH(QString, window);
    FixtureStore fixture;
    TForm1 w(common::Config::load());
    ModalRecorder modal;
    QTest::mouseClick(w.findChild<ImageButton*>(button), Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList{window});
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestShell::recipesButtonOpensRecipeWindow() {
    FixtureStore fixture;
    TForm1 w(common::Config::load());
    ModalRecorder modal;
    bool instanceSet = false;
    modal.inspect = [&](QDialog* window) { instanceSet = Form6 == window; };
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image11"), Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList{QStringLiteral("TForm6")});
    QVERIFY(instanceSet);
    QCOMPARE(Form6, nullptr); // freed after it closes
}

void TestShell::exitAndSystemCloseEndTheProcess() {
    FixtureStore fixture;
    int ends = 0;
    TForm1::setProcessEnd([&] { ++ends; });
    {
        TForm1 w(common::Config::load());
        w.show();
        QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image13"), Qt::LeftButton);
        QCOMPARE(ends, 1);
        QVERIFY(!w.isVisible());
    }
    {
        TForm1 w(common::Config::load());
        w.show();
        w.close(); // the title bar's close button and the system menu come here
        QCOMPARE(ends, 2);
    }
    TForm1::setProcessEnd([] { QApplication::exit(0); });
}

void TestShell::aboutWindowClosesWithItsButton() {
    FixtureStore fixture;
    TForm9 about(nullptr, common::Config::load());
    QCOMPARE(about.size(), QSize(342, 260));
    QCOMPARE(testsupport::child<QLabel>(about, "Label1")->geometry(), QRect(34, 214, 159, 16));
    QCOMPARE(testsupport::child<QLabel>(about, "Label2")->geometry(), QRect(34, 230, 159, 16));
    QCOMPARE(testsupport::child<gui::ImageButton>(about, "Image2")->y(), 209);
    about.show();
    moveOver(testsupport::child<gui::ImageButton>(about, "Image2"));
    QCOMPARE(testsupport::child<gui::ImageButton>(about, "Image2")->y(), 206);
    moveOver(testsupport::child<gui::Picture>(about, "Image1"));
    QCOMPARE(testsupport::child<gui::ImageButton>(about, "Image2")->y(), 209);
    QTest::mouseClick(testsupport::child<gui::ImageButton>(about, "Image2"), Qt::LeftButton);
    QVERIFY(!about.isVisible());
}

void TestShell::aboutLabelsFitTheirText_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("label1Lines");
    QTest::addColumn<QStringList>("label2Lines");
    QTest::newRow("short texts keep their places")
        << QByteArray("WebAddress=nurelle.example\nTelephone=010-8888\n")
        << QStringList{"网址：nurelle.example"} << QStringList{"电话：010-8888"};
    QTest::newRow("long address is shortened at a whole character")
        << QByteArray(
               "WebAddress=www.nurelle-maternal-nutrition-analysis.example.com.cn\nTelephone=010-8888\n")
        << QStringList{"…"} << QStringList{"电话：010-8888"};
    QTest::newRow("two telephone numbers show on two lines")
        << QByteArray("WebAddress=nurelle.example\nTelephone=010-65432100 400-800-1234-5678\n")
        << QStringList{"网址：nurelle.example"}
        << QStringList{"电话：010-65432100", "　　　400-800-1234-5678"};
}

void TestShell::aboutLabelsFitTheirText() {
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, label1Lines);
    QFETCH(QStringList, label2Lines);
    FixtureStore fixture;
    writeSettings(fixture.dir(), "[Nurelle]\n" + settings);
    TForm9 about(nullptr, common::Config::load());
    const QRect window = about.rect();
    const QRect button = testsupport::child<gui::ImageButton>(about, "Image2")->geometry();
    for (auto [label, lines] : {std::pair{testsupport::child<QLabel>(about, "Label1"), label1Lines},
                                std::pair{testsupport::child<QLabel>(about, "Label2"), label2Lines}}) {
        const QFontMetrics fm(label->font());
        const QStringList shown = label->text().split(u'\n');
        QCOMPARE(shown.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i] == QStringLiteral("…"))
                QVERIFY2(shown[i].endsWith(u'…') && shown[i].startsWith(QStringLiteral("网址：www.")),
                         qPrintable(shown[i]));
            else
                QCOMPARE(shown[i], lines[i]);
            QVERIFY(fm.horizontalAdvance(shown[i]) <= label->width()); // nothing cut at the right
        }
        QVERIFY(label->height() >= (lines.size() == 1 ? 16 : int(lines.size()) * fm.lineSpacing()));
        QVERIFY(window.contains(label->geometry()));
        QVERIFY(!label->geometry().intersects(button));
        QCOMPARE(label->x(), 34);
    }
    QCOMPARE(testsupport::child<QLabel>(about, "Label2")->y(),
             testsupport::child<QLabel>(about, "Label1")->y() +
                 testsupport::child<QLabel>(about, "Label1")->height()); // one under the other
    if (label2Lines.size() == 1 && label1Lines.size() == 1) {
        QCOMPARE(testsupport::child<QLabel>(about, "Label1")->y(), 214);
        QCOMPARE(testsupport::child<QLabel>(about, "Label2")->y(), 230);
    }
}

void TestShell::activityTableBreaksBetweenWords() {
    // Each row's examples, as the picture draws them, break only after a 、, and every
    // line fits its cell.
    const QFontMetrics fm(gui::theme::font(12));
    const QStringList whole{
        QStringLiteral("办公室工作、修理电器钟表、售货员、酒店服务员、化学实验操作、讲课等"),
        QStringLiteral("学生日常活动、机动车驾驶、电工安装、车床操作、金工切割等"),
        QStringLiteral("非机械化农业劳动、炼钢、舞蹈、体育运动、装卸、采矿等")};
    for (int row = 0; row < 3; ++row) {
        const QStringList lines = TForm2::workLines(row);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.join(QString()), whole[row]);
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(fm.horizontalAdvance(lines[i]) <= TForm2::workTextWidth(), qPrintable(lines[i]));
            if (i + 1 < lines.size())
                QVERIFY2(lines[i].endsWith(QChar(0x3001)), qPrintable(lines[i]));
        }
    }
    // The 退出 button lines up with the table's right edge.
    TForm2 table(nullptr);
    QCOMPARE(testsupport::child<gui::ImageButton>(table, "Image2")->geometry().right(),
             TForm2::tableRect().right());
}

void TestShell::activityWindowCloses_data() {
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("exit button") << false;
    QTest::newRow("double-click on the table") << true;
}

void TestShell::activityWindowCloses() {
    QFETCH(bool, byDoubleClick);
    TForm2 table(nullptr);
    QCOMPARE(table.windowTitle(), QStringLiteral("活动水平标准"));
    QCOMPARE(table.size(), QSize(619, 330));
    QCOMPARE(testsupport::child<gui::ImageButton>(table, "Image2")->pos(), QPoint(488, 291));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    if (byDoubleClick)
        QTest::mouseDClick(testsupport::child<gui::Picture>(table, "Image1"), Qt::LeftButton, {},
                           QPoint(300, 150));
    else
        QTest::mouseClick(testsupport::child<gui::ImageButton>(table, "Image2"), Qt::LeftButton);
    QVERIFY(!table.isVisible());
}

void TestShell::splashEndsOnClickOrTimer() {
    {
        TForm5 splash;
        QCOMPARE(splash.size(), QSize(459, 319));
        QCOMPARE(testsupport::child<QTimer>(splash, "Timer1")->interval(), 2800);
        QTimer::singleShot(50, &splash, [&] {
            QTest::mouseClick(testsupport::child<gui::Picture>(splash, "Image1"), Qt::LeftButton);
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(splash.exec(), int(QDialog::Accepted));
        QVERIFY(clock.elapsed() < 2800); // the click ended it, not the timer
        QVERIFY(!testsupport::child<QTimer>(splash, "Timer1")->isActive());
    }
    {
        TForm5 splash;
        QCOMPARE(splash.exec(), int(QDialog::Accepted)); // the timer ends it by itself
        QVERIFY(!testsupport::child<QTimer>(splash, "Timer1")->isActive());
    }
}

void TestShell::splashEscapeSkipsCloseEnds() {
    {
        TForm5 splash;
        QTimer::singleShot(50, &splash, [&] { QTest::keyClick(&splash, Qt::Key_Escape); });
        QCOMPARE(splash.exec(), int(QDialog::Accepted)); // on to the main window
        QVERIFY(!testsupport::child<QTimer>(splash, "Timer1")->isActive());
    }
    {
        TForm5 splash;
        QTimer::singleShot(50, &splash, [&] { splash.close(); });
        QCOMPARE(splash.exec(), int(QDialog::Rejected)); // the program ends
    }
}

void TestShell::startUpRunsSplashThenMainWindow() {
    FixtureStore fixture;
    writeSettings(fixture.dir(), "[Nurelle]\nApplicationTitle=Nurelle 测试\n");
    bool splashFirst = false;
    bool splashSeen = false;
    QString captionShown;
    QString titleDuringSplash;
    // Watched as it happens rather than at fixed times, so that a slow machine (or a
    // sanitized build under load) sees the same order: the splash, a click on it, then the
    // main window, which is closed as soon as it shows.
    QElapsedTimer waited;
    waited.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!splashSeen && Form5 && Form5->isVisible()) {
            splashSeen = true;
            splashFirst = Form1 && !Form1->isVisible();
            titleDuringSplash = QCoreApplication::applicationName();
            QTest::mouseClick(testsupport::child<gui::Picture>(Form5, "Image1"), Qt::LeftButton);
        } else if (splashSeen && Form1 && Form1->isVisible() && !QApplication::activeModalWidget()) {
            watch.stop();
            captionShown = Form1->windowTitle();
            Form1->close(); // ends the event loop, as the real process end does
        } else if (waited.elapsed() > 60000) {
            watch.stop();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            if (Form1)
                Form1->close();
        }
    });
    watch.start(10);
    const int code = gui::run(*static_cast<gui::Application*>(qApp), {});
    QCOMPARE(code, 0);
    QVERIFY(splashFirst);
    QCOMPARE(captionShown, QStringLiteral("Nurelle2.5V-K.7m友情版"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Nurelle 测试"));
    QCOMPARE(titleDuringSplash, QStringLiteral("Nurelle 测试")); // set before the first window
    QCOMPARE(Form1, nullptr);
    QCOMPARE(QDir::currentPath(), QDir(fixture.dir()).canonicalPath());
}

void TestShell::startUpEndsWhenSplashIsDismissed() {
    FixtureStore fixture;
    // Watches the whole run for a main window being shown; if one ever is, the run is
    // ended at once so that the test fails instead of waiting.
    struct MainWindowWatch : QObject {
        bool shown = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && qobject_cast<TForm1*>(watched)) {
                shown = true;
                QApplication::exit(1);
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    // The splash's own close, once it shows (a slow start may take a while to get there).
    QTimer closeSplash;
    QObject::connect(&closeSplash, &QTimer::timeout, [&closeSplash] {
        if (Form5 && Form5->isVisible()) {
            closeSplash.stop();
            Form5->close();
        }
    });
    closeSplash.start(10);
    const int code = gui::run(*static_cast<gui::Application*>(qApp), {});
    qApp->removeEventFilter(&watch);
    QCOMPARE(code, 0);
    QVERIFY(!watch.shown);
    QCOMPARE(Form1, nullptr);
}

void TestShell::unreadableStoreShowsErrorAndGoesOn_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("explains");
    QTest::addColumn<QString>("storeSays");
    QTest::newRow("missing") << "missing"
                             << "找不到数据文件"
                             << "找不到或无法打开数据文件";
    QTest::newRow("wrong password") << "password"
                                    << "密码不正确"
                                    << "无法解读数据文件";
    QTest::newRow("damaged") << "damaged"
                             << "文件已损坏"
                             << "无法解读数据文件";
}

void TestShell::unreadableStoreShowsErrorAndGoesOn() {
    QFETCH(QString, damage);
    QFETCH(QString, explains);
    QFETCH(QString, storeSays);
    FixtureStore fixture;
    if (damage == QLatin1String("missing")) {
        QFile::remove(fixture.path());
    } else if (damage == QLatin1String("password")) {
        writeSettings(fixture.dir(), "[Nurelle]\nStorePassword=wrong\n");
    } else {
        QFile f(fixture.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(64, '\0'));
    }
    TForm1 w(common::Config::load());
    // What a window's handler does on its first read.
    const bool finished = gui::guarded(&w, [&] {
        store::Query q(w.clients().connection());
        q.setSql(QStringLiteral("select * from personinf"));
        q.open();
    });
    QVERIFY(!finished);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Error);
    const QString text = MessageBox::shown().at(0).text;
    const QString details = MessageBox::shown().at(0).details;
    QVERIFY2(text.contains(explains), qPrintable(text));
    QVERIFY2(details.contains(storeSays), qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral("yfdb.dbz")), qPrintable(details));
    for (const QString& shown : {text, details}) {
        QVERIFY(!shown.contains(QLatin1String("wrong")) && !shown.contains(QLatin1String("kqmorb7.3")));
        // SQLite's own sentence stays out of the box.
        QVERIFY2(!shown.contains(QLatin1String("database")), qPrintable(shown));
    }

    // The application goes on: the main window still answers its buttons.
    ModalRecorder modal;
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image12"), Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList{QStringLiteral("TForm9")});
    QCOMPARE(QFile::exists(fixture.path()), damage != QLatin1String("missing"));
}

void TestShell::chineseFont() {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC")))
        QSKIP("Noto Sans CJK SC is not installed");
    QCOMPARE(gui::theme::chineseFontFamily(), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(QApplication::font().family(), QStringLiteral("Noto Sans CJK SC"));
}

void TestShell::settingsJunkGivesAShortWarning_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("lines");     // lines of the warning text, its heading included
    QTest::addColumn<QString>("names"); // a line the warning must hold
    QTest::addColumn<QString>("caption");
    QByteArray junk;
    std::mt19937 random(1216);
    for (int i = 0; i < 64 * 1024; ++i)
        junk += char(random() % 256);
    QByteArray manyBad = "[Nurelle]\n";
    for (int i = 0; i < 25; ++i)
        manyBad += "Colour" + QByteArray::number(i) + "=x\n";
    const QByteArray longValue = "[Nurelle]\nMainCaption=" + QByteArray(1001, 'c') + "\n";
    const QByteArray longestValue = "[Nurelle]\nMainCaption=" + QByteArray(1000, 'c') + "\n";
    const QString fallback = QStringLiteral("Nurelle2.5V-K.7m友情版");
    QTest::newRow("64 KB of random bytes") << junk << 12 << QStringLiteral("另有 ") << fallback;
    QTest::newRow("25 unknown names") << manyBad << 12 << QStringLiteral("另有 15 行") << fallback;
    QTest::newRow("a value of 1,001 characters")
        << longValue << 2 << QStringLiteral("第 2 行：MainCaption") << fallback;
    QTest::newRow("a value of 1,000 characters") << longestValue << 0 << QString() << QString(1000, u'c');
}

// However much junk the settings file holds, the warning stays a box a screen can show.
void TestShell::settingsJunkGivesAShortWarning() {
    QFETCH(QByteArray, settings);
    QFETCH(int, lines);
    QFETCH(QString, names);
    QFETCH(QString, caption);
    FixtureStore fixture;
    writeSettings(fixture.dir(), settings);
    TForm1 w(common::Config::load());
    QCOMPARE(w.windowTitle(), caption);
    w.startUpChecks();
    if (lines == 0) {
        QVERIFY(MessageBox::shown().isEmpty());
        return;
    }
    QCOMPARE(MessageBox::shown().size(), 1);
    const QString text = MessageBox::shown().at(0).text;
    QCOMPARE(text.split(QLatin1Char('\n')).size(), lines);
    QVERIFY2(text.contains(names), qPrintable(text));
    for (const QString& line : text.split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 120, qPrintable(line));
    QVERIFY(!text.contains(QString(50, u'c')));
}

// Qt's own texts speak Chinese everywhere, not only in the print preview.
void TestShell::qtOwnTextsAreChinese() {
    if (QCoreApplication::translate("QWidgetTextControl", "&Copy") == QLatin1String("&Copy") &&
        QCoreApplication::translate("QLineEdit", "&Copy") == QLatin1String("&Copy"))
        QSKIP("Qt's Chinese translations are not installed (qt6-translations-l10n)");
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    const QString all = texts.join(QLatin1Char('|'));
    for (const char* word : {"撤销", "复制", "粘贴"})
        QVERIFY2(all.contains(QString::fromUtf8(word)), qPrintable(all));
    QVERIFY2(!all.contains(QLatin1String("Copy")), qPrintable(all));

    QMessageBox box;
    box.setText(QStringLiteral("数据操作失败。"));
    box.setDetailedText(QStringLiteral("数据库信息：…"));
    box.show();
    QAbstractButton* details = nullptr;
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            details = button;
    }
    QVERIFY(details);
    QCOMPARE(details->text(), QStringLiteral("显示详细信息"));
    details->click();
    QCOMPARE(details->text(), QStringLiteral("隐藏详细信息"));
}

void TestShell::calendarsAndDatesAreChinese() {
    QCalendarWidget calendar;
    calendar.setCurrentPage(2026, 1);
    calendar.show();
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("一月"));
    QCOMPARE(calendar.firstDayOfWeek(), Qt::Monday);
    auto* view = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(view);
    const QAbstractItemModel* days = view->model();
    QStringList heading;
    for (int column = 0; column < days->columnCount(); ++column)
        heading << days->index(0, column).data().toString();
    QVERIFY2(heading.contains(QStringLiteral("周一")), qPrintable(heading.join(QLatin1Char(' '))));
    QVERIFY2(heading.indexOf(QStringLiteral("周一")) < heading.indexOf(QStringLiteral("周日")),
             qPrintable(heading.join(QLatin1Char(' '))));

    QDateEdit date(QDate(2026, 3, 1));
    date.show();
    QCOMPARE(date.text(), QStringLiteral("2026-03-01"));
    // A box whose window chose its own format keeps it.
    QDateEdit own(QDate(2026, 3, 1));
    own.setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    own.show();
    QCOMPARE(own.text(), QStringLiteral("2026年3月1日"));
}

void TestShell::startUpOpensTheStoreAndCopiesItOnce_data() {
    QTest::addColumn<bool>("splash");
    QTest::addColumn<bool>("doneAtMainPaint");
    // With the splash the work is made while it shows; without, once the main window is up.
    QTest::newRow("with the splash") << true << true;
    QTest::newRow("without the splash") << false << false;
}

// A start opens the store and makes one backup copy, all on the GUI thread, and with a
// sound store and settings tells nothing.
void TestShell::startUpOpensTheStoreAndCopiesItOnce() {
    QFETCH(bool, splash);
    QFETCH(bool, doneAtMainPaint);
    FixtureStore fixture;
    const QString backups = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    bool painted = false;
    bool doneAtPaint = !doneAtMainPaint;
    int copiesAtSplashEnd = -1;
    bool openAtEnd = false;
    int copiesAtEnd = -1;
    // The splash is skipped (as a click does) once the work it covers is done.
    QTimer skip;
    QObject::connect(&skip, &QTimer::timeout, [&] {
        if (Form5 && Form1 && Form1->startUpDone()) {
            copiesAtSplashEnd = store::keptBackups(backups).size();
            Form5->Image1Click();
        }
    });
    if (splash)
        skip.start(5);
    gui::StartOptions options;
    options.showSplash = splash;
    options.whenPainted = [&] {
        painted = true;
        doneAtPaint = Form1->startUpDone();
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            if (!Form1->startUpDone())
                return;
            poll->stop();
            poll->deleteLater();
            openAtEnd = Form1->clients().connection().isOpen();
            copiesAtEnd = store::keptBackups(backups).size();
            Form1->close();
        });
        poll->start(5);
    };
    QTimer::singleShot(20000, [] { QApplication::exit(1); });
    const int code = gui::run(*static_cast<gui::Application*>(qApp), options);
    QCOMPARE(code, 0);
    QVERIFY(painted);
    QCOMPARE(doneAtPaint, doneAtMainPaint);
    if (splash)
        QCOMPARE(copiesAtSplashEnd, 1);
    QVERIFY(openAtEnd);
    QCOMPARE(copiesAtEnd, 1);
    QVERIFY(MessageBox::shown().isEmpty());
}

// A handler needs nothing made before it: a button clicked before the start-up work opens
// its window on the store, and the start-up work made afterwards still copies the store.
void TestShell::buttonBeforeStartUpWorks() {
    FixtureStore fixture;
    TForm1 w(common::Config::load());
    ModalRecorder modal;
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image8"), Qt::LeftButton);
    QCOMPARE(modal.opened, QStringList{QStringLiteral("TForm3")});
    QVERIFY(!w.startUpDone());
    w.startUpChecks();
    QVERIFY(w.startUpDone());
    QVERIFY(w.clients().connection().isOpen());
    QCOMPARE(store::keptBackups(QDir(fixture.dir()).filePath(QStringLiteral("backup"))).size(), 1);
    QVERIFY(MessageBox::shown().isEmpty());
}

int main(int argc, char** argv) {
    // The start-up is tested with the application's own application object.
    gui::Application app(argc, argv);
    TestShell test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell.moc"
