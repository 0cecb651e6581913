#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace gui {

// Every message and question of the application goes through here. Tests switch on
// recording: then nothing is shown, each box is recorded, and a question takes the
// answer given beforehand with setNextAnswer().
class MessageBox {
public:
    enum class Kind { Information, Warning, Error, Question };
    // Cancel is the third answer of saveQuestion() only.
    enum class Answer { Yes, No, Cancel };

    struct Shown {
        Kind kind;
        QString title;
        QString text;
        QString details; // the folded-away details section, if any
    };

    // The title defaults to the application title.
    static void information(QWidget* parent, const QString& text, const QString& title = {});
    static void warning(QWidget* parent, const QString& text, const QString& title = {});
    // `details` goes under a details section the user can unfold (the store's own text).
    static void error(QWidget* parent, const QString& text, const QString& title = {},
                      const QString& details = {});
    // Yes and No; No is the default button, so Enter does not delete by accident.
    static Answer question(QWidget* parent, const QString& text, const QString& title = {});
    // 保存 (Yes), 放弃 (No) or 取消 (Cancel), for a window closed with changes not saved;
    // 取消 is the default button and Esc's answer, so nothing is lost by a stray key.
    static Answer saveQuestion(QWidget* parent, const QString& text, const QString& title = {});

    // ---- test seam ----
    static void setRecording(bool on);
    static bool isRecording();
    static void setNextAnswer(Answer answer); // queued; used in order
    static const QList<Shown>& shown();
    static QStringList shownTexts();
    static void clearRecord();

private:
    static Answer show(Kind kind, QWidget* parent, const QString& text, const QString& title,
                       const QString& details = {}, bool threeWay = false);
};

} // namespace gui
