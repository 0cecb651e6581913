#include "gui/message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QQueue>
#include <QtDebug>

namespace gui {

namespace {
struct Recorder {
    bool on = false;
    QQueue<MessageBox::Answer> answers;
    QList<MessageBox::Shown> shown;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}
} // namespace

MessageBox::Answer MessageBox::show(Kind kind, QWidget* parent, const QString& text, const QString& title,
                                    const QString& details, bool threeWay) {
    const QString caption = title.isEmpty() ? QCoreApplication::applicationName() : title;
    Recorder& r = recorder();
    if (r.on) {
        r.shown.append({kind, caption, text, details});
        if (kind != Kind::Question)
            return Answer::Yes;
        if (r.answers.isEmpty()) {
            qWarning("MessageBox: a question was asked with no answer set; answering No");
            return threeWay ? Answer::Cancel : Answer::No;
        }
        const Answer answer = r.answers.dequeue();
        // A yes-or-no question has no third answer: a queued Cancel counts as No there.
        return !threeWay && answer == Answer::Cancel ? Answer::No : answer;
    }

    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    if (!details.isEmpty())
        box.setDetailedText(details);
    switch (kind) {
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Kind::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (kind == Kind::Question && threeWay) {
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        box.button(QMessageBox::Save)->setText(QStringLiteral("保存(&S)"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("放弃(&D)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消(&C)"));
        const int chosen = box.exec();
        return chosen == QMessageBox::Save      ? Answer::Yes
               : chosen == QMessageBox::Discard ? Answer::No
                                                : Answer::Cancel;
    }
    if (kind == Kind::Question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void MessageBox::information(QWidget* parent, const QString& text, const QString& title) {
    show(Kind::Information, parent, text, title);
}

void MessageBox::warning(QWidget* parent, const QString& text, const QString& title) {
    show(Kind::Warning, parent, text, title);
}

void MessageBox::error(QWidget* parent, const QString& text, const QString& title, const QString& details) {
    show(Kind::Error, parent, text, title, details);
}

MessageBox::Answer MessageBox::question(QWidget* parent, const QString& text, const QString& title) {
    return show(Kind::Question, parent, text, title.isEmpty() ? QStringLiteral("确认") : title);
}

MessageBox::Answer MessageBox::saveQuestion(QWidget* parent, const QString& text, const QString& title) {
    return show(Kind::Question, parent, text, title.isEmpty() ? QStringLiteral("确认") : title, {}, true);
}

void MessageBox::setRecording(bool on) {
    recorder().on = on;
}
bool MessageBox::isRecording() {
    return recorder().on;
}
void MessageBox::setNextAnswer(Answer answer) {
    recorder().answers.enqueue(answer);
}
const QList<MessageBox::Shown>& MessageBox::shown() {
    return recorder().shown;
}

QStringList MessageBox::shownTexts() {
    QStringList texts;
    for (const Shown& s : recorder().shown)
        texts << s.text;
    return texts;
}

void MessageBox::clearRecord() {
    recorder().shown.clear();
    recorder().answers.clear();
}

} // namespace gui
