#include "window_fuzzer.h"
#include "store/error.h"

#include "gui/message_box.h"
#include "gui/widgets/image_button.h"
#include "gui/window_opener.h"
#include "reports/report_runner.h"
#include "store/database.h"
#include "store/query.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTimeEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace reliability {

namespace {

// The tables a window may write; a refused input must leave every one as it was.
const char* const kTables[] = {"personinf", "lstzpj",      "lsyysfx",   "sdrn",   "ts",    "foodcheck",
                               "sps",       "sps_shared",  "Foodnurti", "tzjl",   "sfjl",  "sffm",
                               "sfts",      "sffoodcheck", "sfyysfx",   "sfsdrn", "sfceng"};

const QStringList& textPalette() {
    static const QStringList palette = [] {
        QStringList p{QString(),
                      QStringLiteral(" "),
                      QStringLiteral("0"),
                      QStringLiteral("-0"),
                      QStringLiteral("1e999"),
                      QStringLiteral("-1e999"),
                      QStringLiteral("99999999999"),
                      QStringLiteral("2147483648"),
                      QStringLiteral("-2147483649"),
                      QStringLiteral("１２３"),
                      QStringLiteral("１２.５"),
                      QStringLiteral("12.5"),
                      QStringLiteral("65"),
                      QStringLiteral("160"),
                      QStringLiteral("3."),
                      QStringLiteral("."),
                      QStringLiteral(".."),
                      QStringLiteral("1..2"),
                      QStringLiteral("+7"),
                      QStringLiteral("0x1F"),
                      QStringLiteral("NaN"),
                      QStringLiteral("inf"),
                      QStringLiteral("'"),
                      QStringLiteral("';--"),
                      QStringLiteral("1; drop table ts; --"),
                      QStringLiteral("%"),
                      QStringLiteral("_"),
                      QStringLiteral("\\"),
                      QStringLiteral("%_\\'\""),
                      QStringLiteral("<b>x</b>"),
                      QStringLiteral("大米"),
                      QStringLiteral("稻米（代表值）"),
                      QStringLiteral("鸡蛋（代表值）"),
                      QStringLiteral("dm"),
                      QStringLiteral("01001"),
                      QStringLiteral("99x01"),
                      QStringLiteral("2026-02-30"),
                      QStringLiteral("\x01\x02\t\r\n\x7f"),
                      QString(QChar(0xD800)),
                      QString(QChar(0xDFFF)) + QStringLiteral("a"),
                      QStringLiteral("\u202Eabc\u200B"),
                      QStringLiteral("😀👶"),
                      QString(10000, QChar(0x6D4B)),
                      QString(400, QLatin1Char('9')),
                      QStringLiteral("食物") + QString(300, QLatin1Char('x'))};
        return p;
    }();
    return palette;
}

// Types text character by character as key events carrying the character, the way a
// keyboard or an input method delivers it (QTest's own typing knows only plain ASCII).
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const int key = c.isDigit() && c.unicode() < 128 ? Qt::Key_0 + (c.unicode() - '0') : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

bool usable(QWidget* w) {
    return w->isVisible() && w->isEnabled() && w->width() > 0 && w->height() > 0;
}

} // namespace

WindowFuzzer::WindowFuzzer(store::Database& db, quint64 seed) : db_(db), rng_(seed) {}

QString WindowFuzzer::randomText() {
    const QStringList& p = textPalette();
    if (chance(0.15)) { // random characters, surrogates and controls included
        QString s;
        const int n = pick(12) + 1;
        for (int i = 0; i < n; ++i)
            s += QChar(static_cast<char16_t>(chance(0.5) ? pick(128) : pick(0xFFFF) + 1));
        return s;
    }
    if (chance(0.15)) // two pieces glued
        return p[pick(int(p.size()))] + p[pick(int(p.size()))];
    return p[pick(int(p.size()))];
}

QByteArray WindowFuzzer::storeDigest() {
    // The fuzzer reads through a connection of its own; a restore from a backup done by the
    // window puts another file in the store's place, which that connection reports once as
    // it moves to the new file. The digest is then read again, from the file now in place.
    try {
        return readStoreDigest();
    } catch (const store::Error& e) {
        if (e.kind() != store::Error::Kind::Replaced)
            throw;
    }
    return readStoreDigest();
}

QByteArray WindowFuzzer::readStoreDigest() {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    store::Query q(db_);
    for (const char* table : kTables) {
        q.setSql(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
        q.open();
        hash.addData(QByteArray(table));
        for (int r = 0; r < q.recordCount(); ++r) {
            for (const QVariant& v : q.rows().row(r)) {
                hash.addData(v.isNull() ? QByteArray("\x00N", 2) : v.toString().toUtf8());
                hash.addData(QByteArray("\x1f", 1));
            }
        }
    }
    return hash.result();
}

void WindowFuzzer::fuzz(const std::function<QWidget*()>& make, int steps) {
    gui::MessageBox::setRecording(true);
    reports::ReportRunner::setRecording(true);
    // A window opened from the one under test is driven for a while, then closed.
    gui::setModalHook([this](QDialog* child) {
        driveChild(child, depth_ + 1);
        return chance(0.5) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QPointer<QWidget> window;
    for (int i = 0; i < steps; ++i) {
        if (!window || !window->isVisible()) {
            if (window) {
                delete window.data();
                ++report_.reopened;
            }
            window = make();
            window->show();
        }
        step(window, 0);
        ++report_.steps;
        reports::ReportRunner::clearRecord();
    }
    delete window.data();
    gui::setModalHook({});
}

void WindowFuzzer::driveChild(QWidget* child, int depth) {
    ++report_.children;
    if (depth > 2)
        return;
    const int saved = depth_;
    depth_ = depth;
    child->show();
    const int steps = pick(8) + 1;
    for (int i = 0; i < steps && child->isVisible(); ++i)
        step(child, depth);
    child->hide();
    depth_ = saved;
    // What the child wrote is the opener's starting point from here on: a refusal the
    // opener shows afterwards is judged against the store as the child left it.
    if (before_)
        *before_ = storeDigest();
}

void WindowFuzzer::step(QWidget* window, int /*depth*/) {
    // Answers for whatever the step asks, at random.
    gui::MessageBox::clearRecord();
    for (int i = 0; i < 4; ++i)
        gui::MessageBox::setNextAnswer(chance(0.5) ? gui::MessageBox::Answer::Yes
                                                   : gui::MessageBox::Answer::No);
    QByteArray before = storeDigest();
    QByteArray* const outerBefore = before_;
    before_ = &before;

    QList<QWidget*> targets;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!usable(w))
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<gui::ImageButton*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QAbstractItemView*>(w) || qobject_cast<QDateTimeEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            targets << w;
    }
    QString action = QStringLiteral("nothing");
    if (!targets.isEmpty()) {
        QWidget* target = targets[pick(int(targets.size()))];
        action =
            QString::fromLatin1(target->metaObject()->className()) + QLatin1Char(' ') + target->objectName();
        if (auto* edit = qobject_cast<QLineEdit*>(target)) {
            if (!edit->isReadOnly()) {
                edit->setFocus();
                if (chance(0.5)) {
                    edit->selectAll();
                    typeText(edit, randomText().left(30));
                } else { // a paste: the validator and length limit still apply
                    edit->clear();
                    edit->insert(randomText());
                }
                if (chance(0.3))
                    QTest::keyClick(edit, chance(0.5) ? Qt::Key_Return : Qt::Key_Backspace);
            }
        } else if (auto* box = qobject_cast<QComboBox*>(target)) {
            if (box->count() > 0 && !box->isEditable() && chance(0.5)) {
                // Chosen by the keyboard, as a user steps through a list: the box reports
                // the choice as the user's (activated), which a set index does not.
                box->setFocus();
                QTest::keyClick(box, chance(0.5) ? Qt::Key_Down : Qt::Key_Up);
            } else if (box->count() > 0 && (chance(0.6) || !box->isEditable()))
                box->setCurrentIndex(pick(box->count()));
            else if (box->isEditable())
                box->setEditText(randomText());
        } else if (auto* button = qobject_cast<gui::ImageButton*>(target)) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (auto* push = qobject_cast<QAbstractButton*>(target)) {
            push->click();
        } else if (auto* view = qobject_cast<QAbstractItemView*>(target)) {
            QAbstractItemModel* model = view->model();
            if (model && model->rowCount() > 0 && model->columnCount() > 0) {
                const QModelIndex index = model->index(pick(model->rowCount()), pick(model->columnCount()));
                view->setCurrentIndex(index);
                if (chance(0.2)) {
                    const QRect cell = view->visualRect(index);
                    if (cell.isValid())
                        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
                } else if (chance(0.2)) {
                    view->edit(index);
                    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                        editor->selectAll();
                        typeText(editor, randomText().left(20));
                        QTest::keyClick(editor, Qt::Key_Return);
                    }
                } else if (chance(0.2)) {
                    QTest::keyClick(view, chance(0.5) ? Qt::Key_Down : Qt::Key_Up);
                }
            }
        } else if (auto* date = qobject_cast<QDateTimeEdit*>(target)) {
            date->setDate(QDate(1900 + pick(200), pick(12) + 1, pick(28) + 1));
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
            if (!plain->isReadOnly())
                plain->setPlainText(randomText());
        } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
            if (!rich->isReadOnly())
                rich->setPlainText(randomText());
        }
    }
    QCoreApplication::processEvents();

    const QList<gui::MessageBox::Shown> shown = gui::MessageBox::shown();
    bool refused = false;
    for (const gui::MessageBox::Shown& box : shown) {
        ++report_.boxes;
        if (box.kind == gui::MessageBox::Kind::Question)
            ++report_.questions;
        // Every box but a question or a confirmation of work done (a save, a restore from a
        // backup) tells of a refusal or a failure.
        const bool done =
            box.text == QStringLiteral("数据保存成功！") ||
            box.text == QStringLiteral("已复制到当前膳食记录。") ||
            box.text.startsWith(QStringLiteral("随访已结束。")) ||
            (box.kind == gui::MessageBox::Kind::Information && box.text.startsWith(QStringLiteral("已用 ")) &&
             box.text.contains(QStringLiteral("的备份恢复")));
        if (box.kind != gui::MessageBox::Kind::Question && !done) {
            ++report_.refusals;
            refused = true;
        }
    }
    before_ = outerBefore;
    if (refused && storeDigest() != before) {
        QStringList texts;
        for (const gui::MessageBox::Shown& box : shown)
            texts << box.text.left(80);
        report_.violations << QStringLiteral(
                                  "step %1, %2 (%3): the store changed although the window said: %4")
                                  .arg(report_.steps)
                                  .arg(action, window->metaObject()->className(),
                                       texts.join(QStringLiteral(" | ")));
    }
}

} // namespace reliability
