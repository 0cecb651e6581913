// A report that cannot run reaches the user through the one error guard of the windows.
#include "fixture_store.h"

#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "reports/report_runner.h"

#include <QDir>
#include <QTest>

class TestReportErrors : public QObject {
    Q_OBJECT

private slots:
    void guardShowsTheMissingFile() {
        testsupport::FixtureStore fixture;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(fixture.dir());
        gui::MessageBox::setRecording(true);
        gui::MessageBox::clearRecord();
        const bool finished = gui::guarded(nullptr, [] {
            reports::ReportRunner runner;
            runner.setProjectFile(QStringLiteral("rmtzbg.rav"));
            runner.execute();
        });
        QDir::setCurrent(previous);
        QVERIFY(!finished);
        const QStringList texts = gui::MessageBox::shownTexts();
        gui::MessageBox::setRecording(false);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.front().contains(QStringLiteral("报表无法打印")), qPrintable(texts.front()));
        QVERIFY2(texts.front().contains(QStringLiteral("rmtzbg.rav")), qPrintable(texts.front()));
    }
};

QTEST_MAIN(TestReportErrors)
#include "test_report_errors.moc"
