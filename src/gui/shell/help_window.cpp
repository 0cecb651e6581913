/*
 * Shows the built-in HTML guide in a modal dialog and lets F1 open it over the active window. The
 * key filter and direct callers both end in showHelp, which creates the dialog through openModal.
 * The global Help pointer is the state they share: while it is set, no second guide is opened.
 */
#include "gui/shell/help_window.h"

#include "gui/error_guard.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/window_opener.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow* Help = nullptr;

namespace {
constexpr const char* kGuideResource = ":/help/guide.html";
}

HelpWindow::HelpWindow(QWidget* opener)
    : QDialog(opener,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("帮助 — 使用指南"));
    resize(760, 600);

    TextBrowser1 = new QTextBrowser(this);
    TextBrowser1->setObjectName(QStringLiteral("TextBrowser1"));
    TextBrowser1->setOpenExternalLinks(false); // the guide links only to its own sections
    TextBrowser1->setOpenLinks(true);
    TextBrowser1->setFont(gui::theme::font(14));
    TextBrowser1->setHtml(guideText());

    Image2 = new gui::ImageButton(QStringLiteral("关闭(&C)"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(110, 36);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Image2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(TextBrowser1, 1);
    layout->addLayout(buttons);

    setTabOrder(TextBrowser1, Image2);
    connect(Image2, &gui::ImageButton::clicked, this, &QDialog::reject);
    gui::centerOnScreen(this);
    TextBrowser1->setFocus(Qt::OtherFocusReason);
}

QString HelpWindow::guideText() {
    QFile file(QString::fromLatin1(kGuideResource));
    // A guide that cannot be read becomes a one-line HTML notice, so the window still opens and
    // the constructor needs no error path.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<p>使用指南未能读出。</p>");
    return QString::fromUtf8(file.readAll());
}

namespace gui {

void showHelp(QWidget* over) {
    if (Help)
        return; // already open: it is the window in front
    gui::openModal(Help, over);
}

namespace {

class HelpKey : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // An application-wide filter sees a key press for the native window object as well as for
        // the widget; only the widget's is acted on. With the guide open, F1 passes on as an
        // ordinary key.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
            watched->isWidgetType() && !Help) {
            // A modal dialog comes first because it blocks the windows beneath it; the watched
            // widget's own window is the last resort when nothing is active.
            QWidget* over = QApplication::activeModalWidget();
            if (!over)
                over = QApplication::activeWindow();
            if (!over)
                over = static_cast<QWidget*>(watched)->window();
            gui::guarded(over, [over] { showHelp(over); });
            // Consumed, so the focused widget does not also handle F1.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QObject* installHelpKey(QObject* owner) {
    // The owner deletes the filter as its child, and Qt drops a destroyed filter by itself.
    auto* key = new HelpKey(owner);
    qApp->installEventFilter(key);
    return key;
}

} // namespace gui
