// What a clinic hands over: every page names her, an export is named after her and never
// replaces a file unasked, and the pages break where a reader expects.
#include "fixture_store.h"
#include "report_samples.h"

#include "analysis/summary_report.h"
#include "common/clock.h"
#include "common/paths.h"
#include "gui/application.h"
#include "gui/message_box.h"
#include "profile/profile_store.h"
#include "reports/preview_dialog.h"
#include "reports/report_document.h"
#include "reports/report_runner.h"
#include "reports/summary_means.h"
#include "store/query.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using reports::KeepItem;
using reports::ReportRunner;
using samples::Stage;

namespace {

// The text of one page of a PDF, blanks removed; empty when pdftotext is missing.
QString pageText(const QString& pdf, int page) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                   QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                   QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

KeepItem part(double top, double bottom, int heading = 0, bool picture = false) {
    KeepItem k;
    k.top = top;
    k.bottom = bottom;
    k.heading = heading;
    k.picture = picture;
    return k;
}

KeepItem emptyPart(double at) {
    KeepItem k = part(at, at);
    k.empty = true;
    return k;
}

KeepItem table(double top, double bottom, int firstRowPage, int beforeLastRowPage, int lastRowPage) {
    KeepItem k = part(top, bottom);
    k.rows = 5;
    k.firstRowPage = firstRowPage;
    k.beforeLastRowPage = beforeLastRowPage;
    k.lastRowPage = lastRowPage;
    return k;
}

} // namespace

Q_DECLARE_METATYPE(QList<KeepItem>)

class TestPrintouts : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fixture_ = std::make_unique<testsupport::FixtureStore>();
        QVERIFY(fixture_->isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(fixture_->dir());
        const QDir projects(testsupport::sourcePath(QStringLiteral("data/reports")));
        for (const QString& f : projects.entryList({QStringLiteral("*.rav")}))
            QVERIFY(QFile::copy(projects.filePath(f), QDir(fixture_->dir()).filePath(f)));
        db_ = fixture_->open();
        common::setTodayOverride(QDate(2027, 1, 1));
        ReportRunner::clearRecord();
        ReportRunner::setRecording(true, QDir(fixture_->dir()).filePath(QStringLiteral("pdf")));
    }

    void cleanup() {
        ReportRunner::setRecording(false);
        ReportRunner::clearRecord();
        ReportRunner::setSaveFileNameProvider({});
        ReportRunner::setReplaceQuestion({});
        gui::MessageBox::setRecording(false);
        common::setTodayOverride(QDate());
        db_.reset();
        QDir::setCurrent(previous_);
        fixture_.reset();
    }

    // ---- names ----

    void exportFileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("her name and the report") << "李娜-膳食营养分析"
                                                 << "李娜-膳食营养分析-2027-01-01.pdf";
        QTest::newRow("a path in the name") << "../../etc/李娜-体质测试"
                                            << "etc李娜-体质测试-2027-01-01.pdf";
        QTest::newRow("a Windows path") << "C:\\临时\\王芳-孕期体质测试"
                                        << "C临时王芳-孕期体质测试-2027-01-01.pdf";
        QTest::newRow("control characters")
            << QStringLiteral("李\n娜\t-膳食\x7f营养\u0085分析") << "李娜-膳食营养分析-2027-01-01.pdf";
        QTest::newRow("a hidden file") << ".李娜-体质测试"
                                       << "李娜-体质测试-2027-01-01.pdf";
        QTest::newRow("characters other systems refuse") << "李*娜?<x>|\"-分析:"
                                                         << "李娜x-分析-2027-01-01.pdf";
        QTest::newRow("dots parted by blanks") << ". .李娜-体质测试"
                                               << "李娜-体质测试-2027-01-01.pdf";
        QTest::newRow("a dot behind a removed character") << " /.李娜-体质测试"
                                                          << "李娜-体质测试-2027-01-01.pdf";
        QTest::newRow("nothing left") << "../"
                                      << "报表-2027-01-01.pdf";
    }

    void exportFileName() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(reports::exportFileName(name, QStringLiteral("pdf")), expected);
        // Whatever the name, the file lands in the folder it is suggested in.
        const QString path = reports::suggestedExportPath(name, QStringLiteral("pdf"));
        QCOMPARE(QFileInfo(path).fileName(), expected);
    }

    void reportsAreNamedAfterHer_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("header");
        QTest::newRow("育龄 analysis") << "analysis" << int(Stage::ChildbearingAge) << "李娜-膳食营养分析"
                                       << "膳食营养分析报告 · 李娜 · 育龄 · 2027-01-01";
        QTest::newRow("孕妇 analysis") << "analysis" << int(Stage::Pregnant) << "李娜-孕期膳食营养分析"
                                       << "孕期膳食营养分析报告 · 李娜 · 孕妇 · 2027-01-01";
        QTest::newRow("乳母 analysis") << "analysis" << int(Stage::Lactating) << "李娜-哺乳期膳食营养分析"
                                       << "哺乳期膳食营养分析报告 · 李娜 · 乳母 · 2027-01-01";
        QTest::newRow("育龄 physique") << "physique" << int(Stage::ChildbearingAge) << "李娜-体质测试"
                                       << "体质测试报告 · 李娜 · 育龄 · 2027-01-01";
        QTest::newRow("孕妇 physique") << "physique" << int(Stage::Pregnant) << "李娜-孕期体质测试"
                                       << "孕期体质测试报告 · 李娜 · 孕妇 · 2027-01-01";
        QTest::newRow("乳母 physique") << "physique" << int(Stage::Lactating) << "李娜-哺乳期体质测试"
                                       << "哺乳期体质测试报告 · 李娜 · 乳母 · 2027-01-01";
        QTest::newRow("summary") << "summary" << int(Stage::Pregnant) << "李娜-膳食记录营养素明细"
                                 << "膳食记录营养素明细 · 李娜 · 孕妇 · 2027-01-01";
    }

    // The running header on every page and the export's name, as printed: read back from
    // the PDF page by page.
    void reportsAreNamedAfterHer() {
        QFETCH(QString, kind);
        QFETCH(int, stage);
        QFETCH(QString, fileName);
        QFETCH(QString, header);
        samples::fillProfile(*db_, Stage(stage), QStringLiteral("李娜"));
        samples::fillAnalysis(*db_);
        samples::fillDiet(*db_, kind == QLatin1String("summary") ? 12 : 3, samples::fixtureFoods());
        if (kind == QLatin1String("analysis"))
            samples::runAnalysisReport(*db_, Stage(stage));
        else if (kind == QLatin1String("physique"))
            samples::runPhysiqueReport(*db_, Stage(stage));
        else
            samples::runSummaryReport(*db_);
        QCOMPARE(ReportRunner::recorded().size(), 1);
        const auto& run = ReportRunner::recorded().front();
        QCOMPARE(run.fileName, fileName);
        QCOMPARE(run.header, header);
        if (pageText(run.pdfPath, 1).isEmpty())
            QSKIP("pdftotext is not installed");
        QString printed = header;
        printed.remove(QLatin1Char(' '));
        for (int page = 1; page <= run.pageCount; ++page) {
            const QString text = pageText(run.pdfPath, page);
            QVERIFY2(text.startsWith(printed),
                     qPrintable(QStringLiteral("page %1: %2").arg(page).arg(text.left(60))));
            QVERIFY(text.endsWith(QStringLiteral("第%1页/共%2页").arg(page).arg(run.pageCount)));
        }
    }

    // ---- replacing a file ----

    void existingFileIsReplacedOnlyWhenSheSaysSo_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("a new file: no question") << false << false << false << true;
        QTest::newRow("an existing file, replace") << true << true << true << true;
        QTest::newRow("an existing file, keep it") << true << false << true << false;
    }

    void existingFileIsReplacedOnlyWhenSheSaysSo() {
        QFETCH(bool, exists);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, chosen);
        const QString target =
            QDir(fixture_->dir()).filePath(QStringLiteral("李娜-膳食营养分析-2027-01-01.pdf"));
        if (exists) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an earlier client's report");
        }
        ReportRunner::setSaveFileNameProvider([&](const QString&) { return target; });
        QStringList questions;
        ReportRunner::setReplaceQuestion([&](QWidget*, const QString& path) {
            questions << path;
            return answer;
        });
        const QString path = reports::chooseSaveFile(nullptr, QStringLiteral("导出PDF"), target, QString());
        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(questions.front(), target);
        QCOMPARE(path, chosen ? target : QString());
    }

    // The store, a client's store and a kept copy are never saved over: a notice says why,
    // nothing is asked and the file stays as it was.
    void ownDataFilesAreNeverChosen_data() {
        QTest::addColumn<QString>("target"); // within the data folder
        QTest::addColumn<bool>("refused");
        QTest::newRow("the shared store") << "yfdb.dbz" << true;
        QTest::newRow("a client's store") << "clients/c1.dbz" << true;
        QTest::newRow("a kept copy") << "backup/yfdb-20261201-080000.dbz" << true;
        QTest::newRow("a report beside them") << "李娜-膳食营养分析-2027-01-01.pdf" << false;
    }

    void ownDataFilesAreNeverChosen() {
        QFETCH(QString, target);
        QFETCH(bool, refused);
        QTemporaryDir folder;
        common::setAppDirOverride(folder.path()); // the portable layout: the data folder is here
        const auto back = qScopeGuard([] { common::setAppDirOverride({}); });
        const QString file = QDir(folder.path()).filePath(target);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("hers");
        f.close();
        ReportRunner::setSaveFileNameProvider([&](const QString&) { return file; });
        QStringList questions;
        ReportRunner::setReplaceQuestion([&](QWidget*, const QString& path) {
            questions << path;
            return true;
        });
        const QString chosen = reports::chooseSaveFile(nullptr, QStringLiteral("导出PDF"), file, QString());
        QMessageBox* notice = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("exportRefused") && w->isVisible())
                notice = qobject_cast<QMessageBox*>(w);
        QCOMPARE(chosen, refused ? QString() : file);
        QCOMPARE(questions.size(), refused ? 0 : 1);
        QCOMPARE(bool(notice), refused);
        if (notice) {
            QVERIFY2(notice->text().contains(QDir::toNativeSeparators(file)), qPrintable(notice->text()));
            delete notice;
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("hers"));
    }

    // The application asks in its own box, naming the file.
    void replaceQuestionGoesThroughTheMessageBox() {
        gui::useOwnReportQuestions();
        gui::MessageBox::setRecording(true);
        gui::MessageBox::clearRecord();
        const QString target = QDir(fixture_->dir()).filePath(QStringLiteral("已有.csv"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        ReportRunner::setSaveFileNameProvider([&](const QString&) { return target; });
        gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::No);
        QCOMPARE(reports::chooseSaveFile(nullptr, QString(), target, QString()), QString());
        gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::Yes);
        QCOMPARE(reports::chooseSaveFile(nullptr, QString(), target, QString()), target);
        const auto shown = gui::MessageBox::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.front().kind, gui::MessageBox::Kind::Question);
        QVERIFY2(shown.front().text.contains(QDir::toNativeSeparators(target)),
                 qPrintable(shown.front().text));
    }

    // ---- who can read what she exports ----

    void exportsAreHersAlone_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("mask");
        const QStringList ways{QStringLiteral("导出PDF"), QStringLiteral("导出CSV"),
                               QStringLiteral("print to file")};
        for (const QString& way : ways) {
            // A desktop session's usual umask, and the program's own (which makes a new
            // file private by itself, but not one it replaces).
            QTest::addRow("%s, a new file", qPrintable(way)) << way << false << 022;
            QTest::addRow("%s, replacing a file others could read", qPrintable(way)) << way << true << 022;
            QTest::addRow("%s, replacing it, umask 077", qPrintable(way)) << way << true << 077;
        }
    }

    // Whatever the umask the program was started with, and whatever mode a file it
    // replaces had, her report leaves the program readable by her alone.
    void exportsAreHersAlone() {
        QFETCH(QString, way);
        QFETCH(bool, exists);
        QFETCH(int, mask);
        const mode_t before = ::umask(mode_t(mask));
        const auto restore = qScopeGuard([before] { ::umask(before); });
        const QString target = QDir(fixture_->dir())
                                   .filePath(way == QLatin1String("导出CSV") ? QStringLiteral("李娜.csv")
                                                                             : QStringLiteral("李娜.pdf"));
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther;
        if (exists) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an earlier export");
            f.close();
            QVERIFY(QFile::setPermissions(target, open));
        }
        samples::fillProfile(*db_, Stage::Pregnant, QStringLiteral("李娜"));
        samples::fillDiet(*db_, 2, samples::fixtureFoods());
        if (way == QLatin1String("print to file")) {
            const reports::ReportDocument document(QStringLiteral("<p>李娜 体重 54.6 kg</p>"),
                                                   fixture_->dir(), QStringLiteral("x"));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            document.print(printer);
        } else {
            ReportRunner::setRecording(false);
            ReportRunner::setSaveFileNameProvider([&](const QString&) { return target; });
            ReportRunner::setReplaceQuestion([](QWidget*, const QString&) { return true; });
            bool triggered = false;
            ReportRunner::setPreviewHook([&](QDialog* preview) {
                const auto closeAtEnd = qScopeGuard([preview] { preview->reject(); });
                auto* action = preview->findChild<QAction*>(way);
                QVERIFY(action);
                action->trigger();
                triggered = true;
                delete preview->findChild<QMessageBox*>(QStringLiteral("exportDone"));
            });
            const auto noHook = qScopeGuard([] { ReportRunner::setPreviewHook({}); });
            store::Query rows(*db_), uncounted(*db_), profile(*db_);
            analysis::openSummary(rows);
            analysis::openSummaryUncounted(uncounted);
            profile::openStoredProfile(profile);
            ReportRunner runner;
            runner.setProjectFile(QStringLiteral("sumrep.rav"));
            runner.addConnection(QStringLiteral("RvDataSetConnection1"), rows);
            runner.addConnection(QStringLiteral("RvDataSetConnection2"), uncounted);
            runner.addConnection(QStringLiteral("RvDataSetConnection3"), profile);
            runner.addConnection(QStringLiteral("RvDataSetConnection4"), reports::summaryMeansRows(*db_));
            runner.addCsvExport(QStringLiteral("导出CSV"), QStringLiteral("RvDataSetConnection1"),
                                analysis::summaryCsvHeaders());
            runner.execute();
            QVERIFY(triggered);
        }
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY2(written.readAll() != "an earlier export", "the file was not written");
        QCOMPARE(written.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // ---- page breaks ----

    void keepTogether_data() {
        QTest::addColumn<QList<KeepItem>>("items");
        QTest::addColumn<int>("expected"); // -1: the pages are right as they are
        // Pages of 1000, a short page under 50.
        QTest::newRow("nothing to move")
            << QList<KeepItem>{part(0, 400, 2), part(400, 900), part(1000, 1600)} << -1;
        QTest::newRow("a heading at the foot of a page")
            << QList<KeepItem>{part(0, 900), part(960, 990, 2), part(1000, 1400), part(1400, 1800)} << 1;
        QTest::newRow("a heading followed by empty room, then its text on the next page")
            << QList<KeepItem>{part(0, 900), part(960, 990, 2), emptyPart(990), part(1000, 1400),
                               part(1400, 1800)}
            << 1;
        QTest::newRow("a heading already first on its page")
            << QList<KeepItem>{part(0, 1000), part(1000, 1030, 2), part(1030, 1500)} << -1;
        QTest::newRow("a section with its chart over two pages, fitting on one")
            << QList<KeepItem>{part(0, 600),        part(600, 630, 2),
                               part(630, 700),      part(700, 1100, 0, true),
                               part(1100, 1130, 2), part(1130, 1700)}
            << 1;
        QTest::newRow("the same section too tall for one page")
            << QList<KeepItem>{part(0, 300), part(300, 330, 2), part(330, 700), part(700, 1400, 0, true),
                               part(1400, 1700)}
            << -1;
        QTest::newRow("a section over two pages without a picture")
            << QList<KeepItem>{part(0, 600), part(600, 630, 2), part(630, 1300), part(1300, 1700)} << -1;
        QTest::newRow("a day's total alone at the top of a page")
            << QList<KeepItem>{part(0, 500), table(500, 1040, 0, 0, 1), part(1040, 1600)} << 1;
        QTest::newRow("a table longer than a page keeps its break")
            << QList<KeepItem>{part(0, 100), table(100, 1140, 0, 0, 1), part(1140, 1600)} << -1;
        QTest::newRow("two rows on the next page are fine")
            << QList<KeepItem>{part(0, 500), table(500, 1060, 0, 1, 1), part(1060, 1600)} << -1;
        QTest::newRow("a last line alone on the last page")
            << QList<KeepItem>{part(0, 700), part(700, 980), part(1000, 1020)} << 1;
        QTest::newRow("a last page with enough on it")
            << QList<KeepItem>{part(0, 700), part(700, 980), part(1000, 1120)} << -1;
        QTest::newRow("a last line whose predecessor would not fit with it")
            << QList<KeepItem>{part(0, 10), part(10, 1000), part(1000, 1020)} << -1;
        QTest::newRow("a short last page takes the line before it")
            << QList<KeepItem>{part(0, 700), part(700, 960), part(960, 985), part(1000, 1020)} << 2;
        QTest::newRow("and as many more as it takes")
            << QList<KeepItem>{part(0, 700), part(700, 975), part(975, 985), part(1000, 1020)} << 1;
    }

    void keepTogether() {
        QFETCH(QList<KeepItem>, items);
        QFETCH(int, expected);
        const std::optional<int> at = reports::keepTogetherBreak(items, 1000, 50);
        QCOMPARE(at.value_or(-1), expected);
    }

    // 45 days of meals in the summary: no day's total row begins a page, and no page
    // holds only a line or two; every day's entries are still all printed.
    void summaryTotalsStayWithTheirDay() {
        samples::fillProfile(*db_, Stage::Pregnant, QStringLiteral("李娜"));
        const QStringList foods = samples::fixtureFoods();
        samples::fillDiet(*db_, 45, foods);
        samples::runSummaryReport(*db_);
        const auto& run = ReportRunner::recorded().front();
        QVERIFY(run.pageCount > 3);
        if (pageText(run.pdfPath, 1).isEmpty())
            QSKIP("pdftotext is not installed");
        int totals = 0;
        for (int page = 1; page <= run.pageCount; ++page) {
            const QString text = pageText(run.pdfPath, page);
            totals += int(text.count(QStringLiteral("本日合计")));
            // The page's body: after the column titles that head it (the day's table
            // repeats them), the first line is an entry, never the total.
            const qsizetype titles = text.indexOf(QStringLiteral("μg"));
            const qsizetype total = text.indexOf(QStringLiteral("本日合计"));
            if (titles >= 0 && total >= 0) {
                const QString between = text.mid(titles, total - titles);
                QVERIFY2(
                    between.contains(QStringLiteral("（代表值）")),
                    qPrintable(
                        QStringLiteral("page %1 begins with a total: %2").arg(page).arg(text.left(200))));
            }
            const QString body = text.mid(text.indexOf(QStringLiteral("2027-01-01")) + 10);
            QVERIFY2(body.size() > 40,
                     qPrintable(QStringLiteral("page %1 holds only: %2").arg(page).arg(body)));
        }
        QCOMPARE(totals, 45);
    }

private:
    std::unique_ptr<testsupport::FixtureStore> fixture_;
    std::unique_ptr<store::Database> db_;
    QString previous_;
};

QTEST_MAIN(TestPrintouts)
#include "test_printouts.moc"
