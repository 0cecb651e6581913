#include "gui/application.h"

#include "common/config.h"
#include "common/paths.h"
#include "common/private_files.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/shell/main_window.h"
#include "gui/shell/password_window.h"
#include "gui/shell/splash_window.h"
#include "gui/theme.h"
#include "reports/report_runner.h"
#include "gui/window_opener.h"
#include "store/error.h"
#include "store/key_change.h"
#include "store/program_lock.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <utility>

namespace gui {

namespace {

// A few of Qt's own texts in the words this application uses everywhere else; looked up
// before Qt's translations.
class OwnWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // Qt's catalogue has the older 撤消; the common form is 撤销.
        if (qstrcmp(sourceText, "&Undo") == 0)
            return QStringLiteral("撤销(&U)");
        if (qstrcmp(context, "QMessageBox") == 0) {
            if (qstrcmp(sourceText, "Show Details...") == 0)
                return QStringLiteral("显示详细信息");
            if (qstrcmp(sourceText, "Hide Details...") == 0)
                return QStringLiteral("隐藏详细信息");
        }
        return {};
    }
};

// Date boxes show the date as the store writes it, and calendars start the week on
// Monday as Chinese calendars do, unless a window chose otherwise.
class IsoDates : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* edit = qobject_cast<QDateTimeEdit*>(watched)) {
                if (edit->displayFormat() == QLocale().dateFormat(QLocale::ShortFormat))
                    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            } else if (auto* calendar = qobject_cast<QCalendarWidget*>(watched)) {
                if (calendar->firstDayOfWeek() == QLocale().firstDayOfWeek())
                    calendar->setFirstDayOfWeek(Qt::Monday);
            }
        }
        return false;
    }
};

// Runs `then` once, after the watched window's first paint has been done.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            // After this paint has reached the screen, not in the middle of it.
            QTimer::singleShot(0, this, std::exchange(then_, {}));
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void useChineseLocale() {
    static bool done = false;
    if (done || !qApp)
        return;
    done = true;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Owned by the application object, which outlives every window.
    auto* qt = new QTranslator(qApp);
    if (qt->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    // Installed last, so asked first.
    QCoreApplication::installTranslator(new OwnWords(qApp));
    qApp->installEventFilter(new IsoDates(qApp));
}

void useDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QStringLiteral("nurelle"));
    QIcon own;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        own.addFile(QStringLiteral(":/icons/%1x%1/nurelle.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("nurelle"), own));
}

void useOwnReportQuestions() {
    // A report export that would replace a file asks in the application's own box.
    reports::ReportRunner::setReplaceQuestion([](QWidget* parent, const QString& path) {
        return MessageBox::question(parent, reports::ReportRunner::replaceQuestionText(path)) ==
               MessageBox::Answer::Yes;
    });
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    useChineseLocale();
    useDesktopIdentity();
    useOwnReportQuestions();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const store::Error& e) {
        showStoreError(nullptr, e);
    } catch (const std::exception& e) {
        showError(nullptr, e);
    }
    return false;
}

namespace {

// One program per data folder (and per store file named with --store): a second start
// says which folder or file is in use and ends before it writes anything.
bool claimFiles(store::ProgramLock& lock, const StartOptions& options) {
    const QString dataDir = common::dataDir();
    // The installed layout's folder may not exist yet: the lock lives in it.
    common::makePrivateFolder(dataDir);
    using Outcome = store::ProgramLock::Outcome;
    if (lock.take(store::ProgramLock::lockFileOfFolder(dataDir)) == Outcome::Held) {
        MessageBox::warning(nullptr,
                            QStringLiteral("数据文件夹 %1 正被另一个已经打开的本程序使用。"
                                           "同一个数据文件夹只能由一个程序使用，否则双方的修改会互相覆盖，"
                                           "记录会丢失。请切换到已经打开的程序窗口；如果要重新启动，"
                                           "请先关闭它。")
                                .arg(QDir::toNativeSeparators(dataDir)));
        return false;
    }
    if (!options.store.isEmpty() &&
        lock.take(store::ProgramLock::lockFileOfStore(options.store)) == Outcome::Held) {
        MessageBox::warning(nullptr,
                            QStringLiteral("数据文件 %1 正被另一个已经打开的本程序使用。"
                                           "同一个数据文件只能由一个程序打开，否则双方的修改会互相覆盖，"
                                           "记录会丢失。请先关闭那个程序后再打开这个文件。")
                                .arg(QDir::toNativeSeparators(options.store)));
        return false;
    }
    return true;
}

// The key of the stores for this run. A password not kept is asked for (Cancel ends the
// program). The first start of an installed copy puts its data under a key of its own,
// kept in the settings file, so that no two installations share one; a portable folder
// keeps the delivered password until one is set. A store removed from an installed
// folder comes back as a fresh copy of the delivered one: it is put under the folder's
// key too. False: end the program.
bool settleKey(common::Config& config) {
    using Key = common::Config::Key;
    namespace keychange = store::keychange;
    const QString storeFile = common::storePath();
    const QString delivered = common::Config::defaultValue(Key::StorePassword);
    const bool installed = common::layout() == common::Layout::Installed;
    const bool freshCopy = installed && keychange::opensWith(storeFile, delivered);
    if (config.asksPasswordAtStart()) {
        QString accepted;
        const auto opens = [&](const QString& typed) {
            bool right = !QFileInfo::exists(storeFile) || keychange::opensWith(storeFile, typed);
            if (!right && freshCopy) {
                // The fresh copy cannot tell: the other stores of the folder can.
                const QStringList others = keychange::storeFiles(common::dataDir()).mid(1);
                right = others.isEmpty() || std::any_of(others.begin(), others.end(), [&](const QString& f) {
                            return keychange::opensWith(f, typed);
                        });
            }
            if (right)
                accepted = typed;
            return right;
        };
        if (openModal(StartPassword, nullptr, opens) != QDialog::Accepted || accepted.isEmpty())
            return false;
        config.setValue(Key::StorePassword, accepted);
        if (freshCopy && accepted != delivered) {
            try {
                keychange::changeKey(common::dataDir(), common::settingsPath(), delivered, accepted, true,
                                     {});
            } catch (const store::Error&) {
                // The fresh copy stays as delivered; its open reports the wrong password.
            }
        }
        return true;
    }
    if (!freshCopy)
        return true;
    try {
        if (config.usesDeliveredPassword()) {
            const QString key = keychange::giveOwnKey(common::dataDir(), common::settingsPath(), delivered);
            if (!key.isEmpty())
                config.setValue(Key::StorePassword, key);
        } else {
            // Only the files still under the delivered password are written anew.
            keychange::changeKey(common::dataDir(), common::settingsPath(), delivered,
                                 config.value(Key::StorePassword), false, {});
        }
    } catch (const store::Error&) {
        // The stores keep the password they have and open with it; 系统信息 says so.
    }
    return true;
}

} // namespace

QString firstCopyFailureText(const common::FirstCopyTrouble& trouble) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(trouble.store).absolutePath());
    if (trouble.noRoom)
        return QStringLiteral("第一次启动时要把数据文件复制到数据文件夹 %1，但磁盘空间不足，未能复制"
                              "（需要约 %2 MB）。请清理磁盘空间后重新启动程序。")
            .arg(folder)
            .arg(qMax<qint64>(1, (trouble.bytesNeeded + 1024 * 1024 - 1) / (1024 * 1024)));
    return QStringLiteral("第一次启动时要把数据文件复制到数据文件夹 %1，但未能复制。"
                          "请检查该文件夹是否可以写入后重新启动程序。")
        .arg(folder);
}

int run(Application& app, const StartOptions& options) {
    theme::apply(app);
    // Held until the process ends.
    store::ProgramLock lock;
    if (!claimFiles(lock, options))
        return 1;
    // Chart pictures are written to and read from the current directory, the user's data
    // folder (the executable's folder when portable); report projects are looked up there
    // first and then among the installed data.
    common::FirstCopyTrouble trouble;
    QDir::setCurrent(common::prepareUserFolders(&trouble));
    // Without its store the program has nothing to work on: the box says why, once.
    if (!trouble.store.isEmpty()) {
        MessageBox::error(nullptr, firstCopyFailureText(trouble));
        return 1;
    }

    // The title goes on before the first window is made, so that the task bar and the
    // window class of every window, the splash's included, carry it. The application name,
    // not the display name: Qt would append a display name to every window's caption, and
    // captions are fixed texts.
    // A change of the stores' key cut short is completed, or dropped, before any store is
    // opened; then the key is known.
    store::keychange::settleInterruptedChange(common::dataDir(), common::settingsPath());
    common::Config config = common::Config::load();
    QApplication::setApplicationName(config.value(common::Config::Key::ApplicationTitle));
    if (!settleKey(config))
        return 0;

    TForm1 mainWindow(config);
    Form1 = &mainWindow;
    if (!options.store.isEmpty())
        mainWindow.useStoreFile(options.store);

    if (options.showSplash) {
        auto* splash = new TForm5;
        Form5 = splash;
        // The store's open (its key derivation) and the backup copy are made while the
        // splash is on screen, once it has painted, so that the main window comes up ready.
        new FirstPaint(splash, [&mainWindow] { mainWindow.openStoreAndBackUp(); });
        const int result = splash->exec();
        splash->hide();
        Form5 = nullptr;
        splash->deleteLater(); // freed once pending messages are handled
        if (result != QDialog::Accepted) {
            Form1 = nullptr;
            return 0;
        }
    }

    // The faults the start-up work found are told once the main window has painted. Without
    // a splash the work itself is made then. Without a paint (a window system that never
    // exposes it) this comes a moment later all the same.
    new FirstPaint(&mainWindow, [&mainWindow, options] {
        if (options.whenPainted)
            options.whenPainted();
        if (options.quitWhenShown) {
            QApplication::exit(0);
            return;
        }
        mainWindow.startUpChecks();
        if (options.quitWhenStarted)
            QApplication::exit(0);
    });
    if (!options.quitWhenShown)
        QTimer::singleShot(1000, &mainWindow, &TForm1::startUpChecks);
    mainWindow.show();
    const int code = QApplication::exec();
    // Whatever way the loop ended, a store file removed meanwhile is put back before the
    // connection goes.
    mainWindow.keepStoreFile();
    Form1 = nullptr;
    return code;
}

} // namespace gui
