// Opens each window with the fonts the machine has and tells which texts do not fit the
// controls they stand in, then saves what each window looks like:
//   font_fit <output folder>
// Run by tests/package/fonts.sh once per font set (a fontconfig file that shows only some
// fonts), to learn whether a lighter CJK font draws the interface as the usual one does.
// Texts painted into pictures are not measured here: the saved pictures show them.
#include "fixture_store.h"

#include "common/clock.h"
#include "common/config.h"
#include "gui/analysis/analysis_window.h"
#include "gui/analysis/summary_window.h"
#include "gui/diet/diet_record_window.h"
#include "gui/foods/food_card_window.h"
#include "gui/foods/food_maintenance_window.h"
#include "gui/foods/food_query_window.h"
#include "gui/message_box.h"
#include "gui/profile/profile_window.h"
#include "gui/profile/weight_gain_window.h"
#include "gui/recipes/recipe_pictures_window.h"
#include "gui/shell/about_window.h"
#include "gui/shell/activity_level_window.h"
#include "gui/shell/main_window.h"
#include "gui/shell/splash_window.h"
#include "gui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Removes the marks of keyboard shortcuts, which take no room on screen. An ampersand followed by
// another is kept and the second goes, so "&Save" becomes "Save" and "A && B" becomes "A & B".
QString plain(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// The texts of `window` that need more room than their control gives them.
QStringList cutTexts(QWidget* window) {
    QStringList cuts;
    // Names the control by its object name, or by its class when it has none, and keeps 30
    // characters of the text so that each finding stays on a short line.
    const auto report = [&](QWidget* w, const QString& text, QSize needs, QSize has) {
        cuts << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                    .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName(),
                         text.left(30))
                    .arg(needs.width())
                    .arg(needs.height())
                    .arg(has.width())
                    .arg(has.height());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Asks whether the control would show with its window, so controls hidden on purpose,
        // which may have no sensible size, are left out.
        if (!w->isVisibleTo(window))
            continue;
        const QFontMetrics fm(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Text set as rich is passed over because plain font metrics would measure its tags as
            // if they were drawn.
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            QSize needs;
            // The width is fixed and the height practically open, so wrapped text that is too long
            // shows as too much height. A single word wider than the label still shows as too much
            // width.
            if (label->wordWrap())
                needs = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text())
                            .size();
            else
                needs = fm.size(0, label->text());
            if (needs.width() > room.width() || needs.height() > room.height())
                report(label, label->text(), needs, room.size());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QString text = plain(button->text());
            if (text.isEmpty())
                continue;
            // A push button's frame and a box's tick take some room of their own.
            const int own = qobject_cast<QPushButton*>(button) ? 6 : button->iconSize().width() + 8;
            const QSize needs = fm.size(Qt::TextSingleLine, text) + QSize(own, 0);
            // The width includes the allowance for frame or tick, while the height compares the
            // bare font with the button.
            if (needs.width() > button->width() || fm.height() > button->height())
                report(button, text, needs, button->size());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            const QString text = plain(group->title());
            if (!text.isEmpty() && fm.horizontalAdvance(text) + 16 > group->width())
                report(group, text, {fm.horizontalAdvance(text) + 16, fm.height()}, group->size());
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            // Every entry is measured, not just the current one, because any of them may be chosen
            // later.
            for (int i = 0; i < box->count(); ++i) {
                const int needs = fm.horizontalAdvance(box->itemText(i)) + 24; // the arrow
                if (needs > box->width())
                    report(box, box->itemText(i), {needs, fm.height()}, box->size());
            }
        }
    }
    return cuts;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    // Made absolute now, because the working directory changes further down and a relative output
    // folder would then point into the fixture.
    const QDir out(QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath());
    QDir().mkpath(out.path());
    // QFont holds the family asked for, and QFontInfo tells which one the system matched. The
    // difference shows whether a font set lacks the family.
    const QFontInfo used(gui::theme::font(13));
    std::printf("font family asked: %s; drawn with: %s\n", qPrintable(gui::theme::chineseFontFamily()),
                qPrintable(used.family()));

    testsupport::FixtureStore fixture;
    QDir::setCurrent(fixture.dir());
    // The recipe pictures as the program finds them beside its store.
    const QDir pictures(QString::fromLocal8Bit(qgetenv("NURELLE_RECIPE_PICTURES")));
    // The relative paths land in the fixture's folder, which is the working directory by now.
    // QFile::copy does not create folders, so this one has to exist first.
    QDir().mkpath(QStringLiteral("sp"));
    for (const QString& picture : pictures.entryList({QStringLiteral("*.jpg")}, QDir::Files))
        QFile::copy(pictures.filePath(picture), QStringLiteral("sp/") + picture);
    // Boxes are listed, not waited on.
    gui::MessageBox::setRecording(true);
    // A fixed day keeps dates in the windows, and so the widths and pictures, the same from run to
    // run.
    common::setTodayOverride(QDate(2026, 12, 16));
    auto db = fixture.open();
    // Parent of most of the windows and not shown itself. It is declared before the loop, so it
    // outlives each window made there.
    QWidget opener;
    TForm1::setProcessEnd([] {});

    using Make = std::function<QWidget*()>;
    // Holds functions and not windows, so each window is built when its turn comes and is gone
    // before the next one.
    const QList<std::pair<const char*, Make>> windows = {
        {"main", [] { return new TForm1(common::Config::load()); }},
        {"splash", [] { return new TForm5; }},
        {"about", [&] { return new TForm9(&opener, common::Config::load()); }},
        {"activity_levels", [&] { return new TForm2(&opener); }},
        {"profile", [&] { return new TForm3(&opener, *db); }},
        {"weight_gain", [&] { return new WeightGainWindow(&opener, *db); }},
        {"recipe_pictures", [&] { return new TForm6(&opener, *db); }},
        {"food_maintenance", [&] { return new TForm7(&opener, *db); }},
        {"food_query",
         [&] {
             // The query window is handed a combo box, so one is made for it. It belongs to opener
             // and is deleted with that, not with the window.
             auto* box = new QComboBox(&opener);
             box->setEditable(true);
             return new TForm15(&opener, *db, box);
         }},
        {"food_card", [&] { return new TForm11(&opener, *db, QStringLiteral("稻米（代表值）")); }},
        {"diet_record", [&] { return new TForm8(&opener, *db); }},
        {"analysis", [&] { return new TForm13(&opener, *db); }},
        {"summary", [&] { return new TForm14(&opener, *db); }},
    };
    int total = 0;
    for (const auto& [name, make] : windows) {
        // Deleting a window takes it off its parent's list of children, so owning it here does not
        // clash with opener's own cleanup.
        std::unique_ptr<QWidget> window(make());
        if (auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1")))
            timer->stop(); // the splash stays up to be measured
        window->show();
        // A window that does not appear is reported and still measured, so one failure does not
        // end the run.
        if (!QTest::qWaitForWindowExposed(window.get()))
            std::printf("%s: not shown\n", name);
        // Lets events run for 150 ms, so that layout and painting that follow the first showing
        // are done before anything is measured.
        QTest::qWait(150);
        const QStringList cuts = cutTexts(window.get());
        total += int(cuts.size());
        std::printf("%s: %d cut\n", name, int(cuts.size()));
        for (const QString& cut : cuts)
            std::printf("  %s\n", qPrintable(cut));
        for (const QString& box : gui::MessageBox::shownTexts())
            std::printf("  box: %s\n", qPrintable(box.simplified()));
        // The record is shared by all windows. Without this, a box would be listed again under
        // each later window.
        gui::MessageBox::clearRecord();
        window->grab().save(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        window->hide();
    }
    std::printf("texts cut: %d\n", total);
    common::setTodayOverride({});
    // The exit code is 0 however many texts are cut. The findings are in the printed lines and the
    // pictures.
    return 0;
}
