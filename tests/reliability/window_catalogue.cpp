#include "window_catalogue.h"

#include "fixture_store.h"

#include "common/clock.h"
#include "common/config.h"
#include "gui/analysis/analysis_window.h"
#include "gui/analysis/summary_window.h"
#include "gui/clients/client_list_window.h"
#include "gui/diet/diet_record_window.h"
#include "gui/diet/recipe_browser_window.h"
#include "gui/diet/recipe_import_window.h"
#include "gui/diet/recipe_save_window.h"
#include "gui/foods/food_card_window.h"
#include "gui/foods/food_maintenance_window.h"
#include "gui/foods/food_query_window.h"
#include "gui/message_box.h"
#include "gui/profile/profile_window.h"
#include "gui/profile/weight_gain_window.h"
#include "gui/recipes/recipe_pictures_window.h"
#include "gui/shell/about_window.h"
#include "gui/shell/activity_level_window.h"
#include "gui/shell/help_window.h"
#include "gui/shell/main_window.h"
#include "gui/shell/password_window.h"
#include "gui/shell/restore_window.h"
#include "gui/shell/splash_window.h"
#include "gui/visits/prescription_window.h"
#include "gui/visits/visit_survey_window.h"
#include "gui/visits/visit_trend_window.h"
#include "gui/visits/visit_window.h"
#include "gui/window_opener.h"
#include "reports/report_runner.h"
#include "store/backup.h"
#include "store/clients.h"
#include "store/key_change.h"
#include "store/query.h"
#include "store/row_set.h"
#include "visits/visit_store.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reliability {

namespace {

// The clients of the fixture's folder, for as long as the window's opener lives, on a
// connection of their own: opening a client moves it, and the run's store checks stay on
// the shared store.
struct ClientsHolder : QObject {
    ClientsHolder(QObject* parent, store::Database& db)
        : QObject(parent), connection(db.path(), testsupport::defaultPassword()),
          clients(connection, QDir::currentPath(), db.path(), testsupport::defaultPassword()) {}
    store::Database connection;
    store::ClientStores clients;
};

// A pregnant woman with a closed visit that kept a day of two entries, and a day in the
// working record: what the visit windows need to show something. Returns the closed visit.
visits::Visit pregnantWithVisits(store::Database& db) {
    if (visits::visitList(db).isEmpty()) {
        store::Query q(db);
        q.setSql(QStringLiteral("update personinf set name='王芳', csjd='孕妇', yq_jd='中期', "
                                "mcyjrq='2026-07-01', yltz=55, high=160"));
        q.execute();
        visits::Visit v;
        v.date = QDate(2026, 11, 2);
        v.weightKg = 60;
        v.hyperglycaemia = true;
        visits::addVisit(db, v);
        q.setSql(QStringLiteral("delete from foodcheck; delete from ts; insert into ts (tsid) values (1); "
                                "insert into foodcheck (tc, swname, zl) values (1, '稻米（代表值）', 150); "
                                "insert into foodcheck (tc, swname, zl) "
                                "values (1, '鸡蛋（代表值）', 50)"));
        q.execute();
        visits::closeVisit(db, visits::openVisit(db)->id);
        q.setSql(QStringLiteral("insert into ts (tsid) values (1); insert into foodcheck (tc, swname, zl) "
                                "values (1, '鸡蛋（代表值）', 60)"));
        q.execute();
    }
    return visits::visitList(db).first();
}

// The recipe dialogs work on the diet window's sets: a diet window (never shown) on a
// record of two days, with a recipe of her own and one of the shared library.
QWidget* recipeDialog(store::Database& db, QWidget* opener, int which) {
    auto* diet = opener->findChild<TForm8*>();
    if (!diet) {
        store::Query q(db);
        q.setSql(QStringLiteral("select count(*) from ts"));
        q.open();
        if (q.scalar().asInt() == 0)
            db.exec(QStringLiteral(
                "insert into ts (tsid) values (1), (2);"
                "insert into foodcheck (tc, swname, zl) values (1, '稻米（代表值）', 90), (1, "
                "'鸡蛋（代表值）', 50);"
                "insert into sps (spname, sptime, swname, zl) values ('早餐', '2026-12-01 08:00:00.000', "
                "'鸡蛋（代表值）', 50);"
                "insert into sps_shared (spname, sptime, swname, zl) values ('早餐', '2026-12-01 "
                "08:00:00.000', "
                "'稻米（代表值）', 80), ('午餐', '2026-12-01 12:00:00.000', '鸡蛋（代表值）', 60);"));
        diet = new TForm8(opener, db);
    }
    auto* days = diet->findChild<store::RowSet*>(QStringLiteral("ADOTable_t"));
    auto* entries = diet->findChild<store::RowSet*>(QStringLiteral("ADOTable_ts"));
    if (which == 4)
        return new TForm4(diet, db, *entries);
    if (which == 10)
        return new TForm10(diet, db, *days, *entries);
    return new TForm16(diet, db, *days, *entries);
}

} // namespace

QList<WindowEntry> windowCatalogue() {
    return {
        {"TForm1 main",
         [](store::Database&, QWidget*) -> QWidget* {
             TForm1::setProcessEnd([] {}); // 退出 closes the window, not the test
             auto* main = new TForm1(common::Config::load());
             // As at a real start: the store opened and copied, its faults told.
             main->startUpChecks();
             return main;
         }},
        {"TForm3 profile",
         [](store::Database& db, QWidget* opener) -> QWidget* { return new TForm3(opener, db); }},
        // Opened from the profile window only after it saved a pregnant woman's profile.
        {"WeightGainWindow weight gain",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             pregnantWithVisits(db);
             return new WeightGainWindow(opener, db);
         }},
        {"VisitWindow visits",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             pregnantWithVisits(db);
             return new VisitWindow(opener, db);
         }},
        {"VisitSurveyWindow visit survey",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             return new VisitSurveyWindow(opener, db, pregnantWithVisits(db));
         }},
        {"VisitTrendWindow visit trend",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             pregnantWithVisits(db);
             return new VisitTrendWindow(opener, db);
         }},
        {"PrescriptionWindow prescription",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             return new PrescriptionWindow(opener, db, pregnantWithVisits(db));
         }},
        {"TForm6 recipe pictures",
         [](store::Database& db, QWidget* opener) -> QWidget* { return new TForm6(opener, db); }},
        {"TForm9 about",
         [](store::Database&, QWidget* opener) -> QWidget* {
             return new TForm9(opener, common::Config::load());
         }},
        {"TForm2 activity levels",
         [](store::Database&, QWidget* opener) -> QWidget* { return new TForm2(opener); }},
        {"TForm5 splash", [](store::Database&, QWidget*) -> QWidget* { return new TForm5; }},
        {"HelpWindow guide",
         [](store::Database&, QWidget* opener) -> QWidget* { return new HelpWindow(opener); }},
        {"TForm7 food maintenance",
         [](store::Database& db, QWidget* opener) -> QWidget* { return new TForm7(opener, db); }},
        {"TForm15 food query",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             // The diet window's food-name box that a double-click fills.
             auto* box = new QComboBox(opener);
             box->setEditable(true);
             return new TForm15(opener, db, box);
         }},
        {"TForm11 food card",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             static int n = 0;
             const QString names[] = {QStringLiteral("稻米（代表值）"), QStringLiteral("没有这种食物"),
                                      QStringLiteral("%"), QString()};
             return new TForm11(opener, db, names[n++ % 4]);
         }},
        // The diet window drives its recipe dialogs, the browser, the food query and card,
        // and the analysis and summary strips as child windows.
        {"TForm8 diet record",
         [](store::Database& db, QWidget* opener) -> QWidget* { return new TForm8(opener, db); }},
        {"TForm4 save as recipe",
         [](store::Database& db, QWidget* opener) -> QWidget* { return recipeDialog(db, opener, 4); }},
        {"TForm10 import a recipe",
         [](store::Database& db, QWidget* opener) -> QWidget* { return recipeDialog(db, opener, 10); }},
        {"TForm16 recipe browser",
         [](store::Database& db, QWidget* opener) -> QWidget* { return recipeDialog(db, opener, 16); }},
        {"TForm13 analysis",
         [](store::Database& db, QWidget* opener) -> QWidget* { return new TForm13(opener, db); }},
        {"TForm14 summary",
         [](store::Database& db, QWidget* opener) -> QWidget* { return new TForm14(opener, db); }},
        {"ClientListWindow clients",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             // One per opener; gone with it (each test makes its opener anew).
             static QPointer<ClientsHolder> holder;
             if (!holder || holder->parent() != opener)
                 holder = new ClientsHolder(opener, db);
             store::ClientStores& clients = holder->clients;
             return new gui::ClientListWindow(opener, clients,
                                              [&clients](const QString& id) { clients.open(id); });
         }},
        // A real change of key, on a folder of its own beside the store (the fuzzed store
        // keeps its key for the integrity check): whatever is typed, every store of that
        // folder opens with the key last set.
        {"SetPasswordWindow set password",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             static QString key;
             const QString folder = QFileInfo(db.path()).dir().filePath(QStringLiteral("keys"));
             if (!QFileInfo::exists(folder + QStringLiteral("/yfdb.dbz"))) {
                 QDir().mkpath(folder);
                 db.copyTo(folder + QStringLiteral("/yfdb.dbz"));
                 key = testsupport::defaultPassword();
             }
             auto change = [folder](const QString& password, bool ask,
                                    const std::function<void(int, int)>& progress) {
                 store::keychange::changeKey(folder, folder + QStringLiteral("/nurelle.ini"), key, password,
                                             ask, progress);
                 key = password;
                 if (!store::keychange::opensWith(folder + QStringLiteral("/yfdb.dbz"), key))
                     qFatal("the store does not open with the password just set");
             };
             return new SetPasswordWindow(opener, change, false);
         }},
        {"StartPasswordWindow start password",
         [](store::Database&, QWidget* opener) -> QWidget* {
             return new StartPasswordWindow(
                 opener, [](const QString& typed) { return typed == QStringLiteral("1"); });
         }},
        // Three copies of the store, one of them damaged, to list and restore from.
        {"RestoreWindow restore",
         [](store::Database& db, QWidget* opener) -> QWidget* {
             const QString folder = QFileInfo(db.path()).dir().filePath(QStringLiteral("backup"));
             if (store::keptBackups(folder).isEmpty()) {
                 const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
                 for (int i = 0; i < 3; ++i) {
                     db.exec(QStringLiteral("insert into ts (tsid) values (%1);").arg(900 + i));
                     store::backupStore(db, folder, start.addDays(i));
                 }
                 QFile damaged(store::keptBackups(folder).first());
                 if (damaged.open(QIODevice::ReadWrite) && damaged.seek(3 * 4096 + 100))
                     damaged.write(QByteArray(300, '\x5a'));
             }
             gui::RestoreWindow::Setup setup;
             setup.targets << gui::RestoreWindow::Target{QStringLiteral("共享数据（yfdb.dbz）"), db.path()};
             setup.backupFolder = folder;
             setup.password = testsupport::defaultPassword();
             setup.release = [&db] { db.close(); };
             return new gui::RestoreWindow(opener, setup);
         }},
    };
}

void prepareWindowFolder(const QString& folder) {
    // The report projects stand beside the store, as they do beside the application.
    const QDir projects(testsupport::sourcePath(QStringLiteral("data/reports")));
    for (const QString& project : projects.entryList({QStringLiteral("*.rav")}, QDir::Files))
        QFile::copy(projects.filePath(project), QDir(folder).filePath(project));
    // The client list's 导出 / 导入 (reached from the main window too) take a file of the
    // folder instead of the file dialog.
    gui::ClientListWindow::setFileAsker(
        [](bool) { return QDir(QDir::currentPath()).filePath(QStringLiteral("handed-over.dbz")); });
}

QuietWindowSession::QuietWindowSession() : fixture_(std::make_unique<testsupport::FixtureStore>()) {
    QDir::setCurrent(fixture_->dir());
    prepareWindowFolder(fixture_->dir());
    common::setTodayOverride(QDate(2026, 12, 16));
    gui::MessageBox::setRecording(true);
    reports::ReportRunner::setRecording(true);
    gui::setModalHook([](QDialog*) { return int(QDialog::Rejected); });
}

QuietWindowSession::~QuietWindowSession() {
    gui::setModalHook({});
    gui::MessageBox::clearRecord();
    reports::ReportRunner::clearRecord();
    common::setTodayOverride({});
}

} // namespace reliability
