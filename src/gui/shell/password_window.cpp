/*
 * Three modal password dialogs: one sets a new password for the data, one asks for the existing
 * password, and one takes a password for an exported or imported file. Each reads its fields in
 * okClick and accepts only when the input has passed its checks; otherwise it stays open for
 * another try. The work behind a password is left to the callers: the first two dialogs call a
 * function handed to their constructor, while the third writes the text through a pointer. The
 * field, button and checking helpers at the top are shared.
 */
#include "gui/shell/password_window.h"

#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/window_opener.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <exception>

SetPasswordWindow* SetPassword = nullptr;
StartPasswordWindow* StartPassword = nullptr;
TransferPasswordWindow* TransferPassword = nullptr;

namespace {

constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QLineEdit* passwordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    // Longer input is cut by the field itself: of 250 pasted characters the first 200 stay. All
    // the dialogs here use this field, so a password set in one can be typed in another; a
    // different limit in one of them would break that.
    edit->setMaxLength(200);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The password as typed, or empty after telling what is wrong: nothing typed (`missing`
// says so), or a repeat that differs (when `repeat` is asked for).
QString checkedPassword(QWidget* window, QLineEdit* edit, QLineEdit* repeat, const QString& missing) {
    // Taken untrimmed, so blanks count as part of the password and a single blank is not empty.
    const QString typed = edit->text();
    if (typed.isEmpty()) {
        gui::MessageBox::warning(window, missing);
        edit->setFocus();
        return {};
    }
    if (repeat && typed != repeat->text()) {
        gui::MessageBox::warning(window, QStringLiteral("两次输入的密码不一致，请重新输入。"));
        // Only the repeat is cleared; the first entry stays, so a slip in the second costs one
        // retyping.
        repeat->clear();
        repeat->setFocus();
        return {};
    }
    return typed;
}

} // namespace

SetPasswordWindow::SetPasswordWindow(QWidget* parent, Change change, bool askAtStart)
    : QDialog(parent, kDialogFlags), change_(std::move(change)) {
    setObjectName(QStringLiteral("SetPassword"));
    setWindowTitle(QStringLiteral("设置密码"));

    LabelPassword = new QLabel(QStringLiteral("新密码："), this);
    LabelPassword->setObjectName(QStringLiteral("LabelPassword"));
    EditPassword = passwordEdit(this, "EditPassword");
    LabelRepeat = new QLabel(QStringLiteral("再输入一次："), this);
    LabelRepeat->setObjectName(QStringLiteral("LabelRepeat"));
    EditRepeat = passwordEdit(this, "EditRepeat");
    CheckAskAtStart = new QCheckBox(QStringLiteral("启动时输入密码"), this);
    CheckAskAtStart->setObjectName(QStringLiteral("CheckAskAtStart"));
    CheckAskAtStart->setChecked(askAtStart);
    LabelNote = new QLabel(QStringLiteral("所有数据文件和备份都会用新密码重新加密。选择“启动时输入密码”后，"
                                          "密码不保存在电脑上，每次启动都要输入；忘记密码就无法再打开数据。"),
                           this);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    LabelNote->setWordWrap(true);
    ProgressChange = new QProgressBar(this);
    ProgressChange->setObjectName(QStringLiteral("ProgressChange"));
    // A range of 0 to 0 would turn the bar into Qt's endless busy animation; 0 to 1 at value 0
    // shows an idle, empty bar.
    ProgressChange->setRange(0, 1);
    ProgressChange->setValue(0);
    ProgressChange->setTextVisible(true);
    ButtonOk = button(this, "ButtonOk", QStringLiteral("确定"));
    ButtonOk->setDefault(true);
    ButtonCancel = button(this, "ButtonCancel", QStringLiteral("取消"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelPassword, 0, 0);
    grid->addWidget(EditPassword, 0, 1, 1, 2);
    grid->addWidget(LabelRepeat, 1, 0);
    grid->addWidget(EditRepeat, 1, 1, 1, 2);
    grid->addWidget(CheckAskAtStart, 2, 1, 1, 2);
    grid->addWidget(LabelNote, 3, 0, 1, 3);
    grid->addWidget(ProgressChange, 4, 0, 1, 3);
    grid->addWidget(ButtonOk, 5, 1);
    grid->addWidget(ButtonCancel, 5, 2);
    setFixedWidth(380);

    // OK goes through the guarded connection because okClick calls code that can throw; Cancel
    // only rejects and needs no guard.
    gui::connectGuarded(ButtonOk, &QPushButton::clicked, this, &SetPasswordWindow::okClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    gui::centerOnScreen(this);
}

// Runs the whole change on the GUI thread inside this call. The dialog is accepted only after the
// change has returned without an exception, and TForm1::setPassword reads that result as
// "changed".
void SetPasswordWindow::okClick() {
    const QString password =
        checkedPassword(this, EditPassword, EditRepeat, QStringLiteral("请输入新密码。"));
    // An empty result means checkedPassword has already told the user and placed the focus, so
    // nothing more is said here.
    if (password.isEmpty())
        return;
    // The progress callback runs the event loop in the middle of the change, so the controls are
    // locked first. This also keeps the check box as it was, which matters because it is read
    // again for the closing message.
    for (QWidget* w :
         std::initializer_list<QWidget*>{EditPassword, EditRepeat, CheckAskAtStart, ButtonOk, ButtonCancel})
        w->setEnabled(false);
    // Re-enables the controls in its destructor, so each way out of okClick restores them,
    // including the early return after a failure, where the user needs them to try again. Its list
    // must match the one disabled above.
    struct Enable {
        SetPasswordWindow* window;
        QList<QWidget*> widgets;
        ~Enable() {
            for (QWidget* w : widgets)
                w->setEnabled(true);
        }
    } enable{this, {EditPassword, EditRepeat, CheckAskAtStart, ButtonOk, ButtonCancel}};
    const bool ok = gui::guarded(this, [&] {
        try {
            change_(password, CheckAskAtStart->isChecked(), [this](int done, int total) {
                // The total is raised to at least 1 to avoid the busy animation of an empty range:
                // a total of 0 gives 0 to 1, while 3 done of 8 gives 0 to 8 with the bar at 3.
                ProgressChange->setRange(0, std::max(1, total));
                ProgressChange->setValue(done);
                // The bar moves; nothing typed or clicked meanwhile reaches the windows.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const std::exception&) {
            gui::MessageBox::error(this, QStringLiteral("密码没有更改，数据仍使用原来的密码，可以照常打开。"
                                                        "请检查数据文件夹是否可以写入、磁盘空间是否充足。"));
            // Rethrown so that guarded sees the failure and returns false; swallowing it here
            // would lead on to the success message and accept().
            throw;
        }
    });
    if (!ok)
        return;
    gui::MessageBox::information(this, CheckAskAtStart->isChecked()
                                           ? QStringLiteral("密码已更改。以后每次启动都要输入这个密码。")
                                           : QStringLiteral("密码已更改。"));
    accept();
}

StartPasswordWindow::StartPasswordWindow(QWidget* parent, std::function<bool(const QString&)> check)
    : QDialog(parent, kDialogFlags), check_(std::move(check)) {
    setObjectName(QStringLiteral("StartPassword"));
    setWindowTitle(QStringLiteral("输入密码"));
    LabelPassword = new QLabel(QStringLiteral("请输入数据的密码："), this);
    LabelPassword->setObjectName(QStringLiteral("LabelPassword"));
    EditPassword = passwordEdit(this, "EditPassword");
    ButtonOk = button(this, "ButtonOk", QStringLiteral("确定"));
    ButtonOk->setDefault(true);
    ButtonCancel = button(this, "ButtonCancel", QStringLiteral("取消"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelPassword, 0, 0, 1, 3);
    grid->addWidget(EditPassword, 1, 0, 1, 3);
    grid->addWidget(ButtonOk, 2, 1);
    grid->addWidget(ButtonCancel, 2, 2);
    setFixedWidth(320);
    gui::connectGuarded(ButtonOk, &QPushButton::clicked, this, &StartPasswordWindow::okClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    gui::centerOnScreen(this);
}

void StartPasswordWindow::okClick() {
    const QString typed = EditPassword->text();
    // The empty case is tested first, so check_ is never called with an empty string. Both cases
    // give the same message and leave the dialog open.
    if (typed.isEmpty() || !check_(typed)) {
        gui::MessageBox::warning(this, QStringLiteral("密码不正确，请重新输入。"));
        EditPassword->clear();
        EditPassword->setFocus();
        return;
    }
    // Stored only after check_ has agreed, so a rejected entry never lands in password_.
    password_ = typed;
    accept();
}

// With twice set this is the export form, which asks for a repeat because a new password is being
// chosen; without it, the import form asks once. The string behind typed must outlive the dialog's
// run, and a null pointer is allowed.
TransferPasswordWindow::TransferPasswordWindow(QWidget* parent, bool twice, QString* typed)
    : QDialog(parent, kDialogFlags), twice_(twice), typed_(typed) {
    setObjectName(QStringLiteral("TransferPassword"));
    setWindowTitle(twice ? QStringLiteral("导出：传送密码") : QStringLiteral("导入：传送密码"));
    LabelPassword = new QLabel(twice ? QStringLiteral("给这个文件设一个传送密码，并另行告诉接收的人：")
                                     : QStringLiteral("请输入导出时设的传送密码："),
                               this);
    LabelPassword->setObjectName(QStringLiteral("LabelPassword"));
    LabelPassword->setWordWrap(true);
    EditPassword = passwordEdit(this, "EditPassword");
    LabelRepeat = new QLabel(QStringLiteral("再输入一次："), this);
    LabelRepeat->setObjectName(QStringLiteral("LabelRepeat"));
    EditRepeat = passwordEdit(this, "EditRepeat");
    // The repeat row is created in both forms and merely hidden for import; a grid layout gives
    // hidden widgets no room.
    LabelRepeat->setVisible(twice);
    EditRepeat->setVisible(twice);
    ButtonOk = button(this, "ButtonOk", QStringLiteral("确定"));
    ButtonOk->setDefault(true);
    ButtonCancel = button(this, "ButtonCancel", QStringLiteral("取消"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelPassword, 0, 0, 1, 3);
    grid->addWidget(EditPassword, 1, 0, 1, 3);
    grid->addWidget(LabelRepeat, 2, 0, 1, 3);
    grid->addWidget(EditRepeat, 3, 0, 1, 3);
    grid->addWidget(ButtonOk, 4, 1);
    grid->addWidget(ButtonCancel, 4, 2);
    setFixedWidth(340);
    gui::connectGuarded(ButtonOk, &QPushButton::clicked, this, &TransferPasswordWindow::okClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    gui::centerOnScreen(this);
}

void TransferPasswordWindow::okClick() {
    // For import the repeat must be passed as null: the hidden field is empty, so comparing
    // against it would reject every password.
    const QString typed = checkedPassword(this, EditPassword, twice_ ? EditRepeat : nullptr,
                                          QStringLiteral("请输入传送密码。"));
    if (typed.isEmpty())
        return;
    // Written only on a confirmed, non-empty entry; after Cancel the caller's string is untouched.
    if (typed_)
        *typed_ = typed;
    accept();
}

// Returns an empty string when the dialog is cancelled. That is unambiguous, since okClick never
// accepts an empty password. The local string is filled through the pointer while openModal runs,
// because openModal's own result only tells accepted from rejected.
QString askTransferPassword(QWidget* parent, bool twice) {
    QString password;
    if (gui::openModal(TransferPassword, parent, twice, &password) != QDialog::Accepted)
        return {};
    return password;
}
