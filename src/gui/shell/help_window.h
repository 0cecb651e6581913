#pragma once

#include <QDialog>

class QTextBrowser;

namespace gui {
class ImageButton;
} // namespace gui

// 帮助: the short guide to a day's work, read in a browser window of its own. F1 opens it
// over whichever window has the keyboard; its links lead between the guide's sections.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* opener);

    // The guide as built into the program.
    static QString guideText();

private:
    QTextBrowser* TextBrowser1;
    gui::ImageButton* Image2; // 关闭
};

namespace gui {
// Opens the guide over `over` (F1 anywhere, 帮助 on the main window); once at a time.
void showHelp(QWidget* over);
// An application-wide filter that turns F1 into showHelp over the active window.
QObject* installHelpKey(QObject* owner);
} // namespace gui

extern HelpWindow* Help;
