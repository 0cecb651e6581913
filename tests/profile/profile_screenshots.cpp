// Shows the profile window in each stage's layout in a real window system and saves what
// it looks like:  profile_screenshots <copy of a store> <output folder>
// Run by tests/profile/screenshots.sh under Xvfb; not part of CTest.
#include "common/clock.h"
#include "common/config.h"
#include "gui/message_box.h"
#include "gui/profile/profile_window.h"
#include "gui/profile/weight_gain_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "named_child.h"
#include "profile/weight_log.h"
#include "store/database.h"
#include "store/query.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    if (argc < 3) {
        std::fprintf(stderr, "usage: profile_screenshots <store copy> <output folder>\n");
        return 2;
    }
    store::Database db(QString::fromLocal8Bit(argv[1]),
                       common::Config::defaultValue(common::Config::Key::StorePassword));
    store::Query q(db);
    q.setSql(QStringLiteral("update personinf set name='王芳',age=28,high=160,csjd='孕妇',hdsp='中',yltz=55,"
                            "yftz=61.5,rmtz=0,mcyjrq='2025-02-10'"));
    q.execute();
    const QDir out(QString::fromLocal8Bit(argv[2]));

    TForm3 window(nullptr, db);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    bool ok = true;
    const char* names[] = {"profile_childbearing_age.png", "profile_pregnant.png", "profile_lactating.png"};
    for (int stage = 0; stage < 3; ++stage) {
        QComboBox* stages = testsupport::child<QComboBox>(window, "ComboBox1");
        stages->setCurrentIndex(stage);
        emit stages->activated(stage); // as her pick from the list
        QTest::qWait(150);
        const QString file = out.filePath(QString::fromLatin1(names[stage]));
        const bool saved = window.grab().save(file);
        std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
        ok &= saved;
    }
    // After a save as a pregnant woman: her index, delivery date and week beside the heading.
    {
        common::setTodayOverride(QDate(2025, 6, 30));
        QComboBox* stages = testsupport::child<QComboBox>(window, "ComboBox1");
        stages->setCurrentIndex(1);
        emit stages->activated(1);
        gui::MessageBox::setRecording(true); // the confirmation box is not the picture
        QTest::mouseClick(testsupport::child<gui::ImageButton>(window, "Image2"), Qt::LeftButton);
        gui::MessageBox::setRecording(false);
        QTest::qWait(150);
        const QString file = out.filePath(QStringLiteral("profile_saved.png"));
        const bool saved = window.grab().save(file);
        std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
        ok &= saved;
    }
    window.hide();

    // The weight-gain window with a log of a few months, as on 30 June (week 20).
    common::setTodayOverride(QDate(2025, 6, 30));
    q.setSql(QStringLiteral("update personinf set yq_week=20"));
    q.execute();
    const QList<QPair<QDate, double>> weighings{{QDate(2025, 3, 20), 55.4}, {QDate(2025, 4, 17), 56.1},
                                                {QDate(2025, 5, 15), 57.6}, {QDate(2025, 6, 2), 58.5},
                                                {QDate(2025, 6, 16), 59.2}, {QDate(2025, 6, 30), 59.8}};
    for (const auto& [date, kg] : weighings)
        profile::recordWeightOfDay(db, date, kg);
    WeightGainWindow gain(nullptr, db);
    gain.show();
    if (!QTest::qWaitForWindowExposed(&gain))
        return 1;
    QTest::qWait(150);
    const QString file = out.filePath(QStringLiteral("weight_gain.png"));
    const bool saved = gain.grab().save(file);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
    ok &= saved;
    return ok ? 0 : 1;
}
