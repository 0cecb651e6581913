#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// 设置密码: a new password typed twice, and whether to type it at every start instead of
// keeping it. The change itself (every store and backup under the new key) is the
// opener's, reported step by step to the progress bar.
class SetPasswordWindow : public QDialog {
    Q_OBJECT
public:
    // The work: the new password, whether it is asked at start, and where to tell the
    // progress (done, total). Throws on failure; the window says so and stays open.
    using Change = std::function<void(const QString& password, bool askAtStart,
                                      const std::function<void(int, int)>& progress)>;
    SetPasswordWindow(QWidget* parent, Change change, bool askAtStart);

private:
    QLabel* LabelPassword;
    QLineEdit* EditPassword;
    QLabel* LabelRepeat;
    QLineEdit* EditRepeat;
    QCheckBox* CheckAskAtStart;
    QLabel* LabelNote;
    QProgressBar* ProgressChange;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

    Change change_;

public:
    void okClick();
};

// Asked at start, before any store is opened, when the password is not kept: OK tries it
// (`check`); a wrong one is told and asked again; 取消 ends the program.
class StartPasswordWindow : public QDialog {
    Q_OBJECT
public:
    StartPasswordWindow(QWidget* parent, std::function<bool(const QString&)> check);
    const QString& password() const { return password_; }

private:
    QLabel* LabelPassword;
    QLineEdit* EditPassword;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

    std::function<bool(const QString&)> check_;
    QString password_;

public:
    void okClick();
};

// The transfer password of a client's file: typed twice for 导出, once for 导入.
class TransferPasswordWindow : public QDialog {
    Q_OBJECT
public:
    // What was typed goes to `typed` when OK accepts it.
    TransferPasswordWindow(QWidget* parent, bool twice, QString* typed);

private:
    QLabel* LabelPassword;
    QLineEdit* EditPassword;
    QLabel* LabelRepeat;
    QLineEdit* EditRepeat;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

    bool twice_;
    QString* typed_;

public:
    void okClick();
};

// Asks for a transfer password; empty when the user cancels.
QString askTransferPassword(QWidget* parent, bool twice);

extern SetPasswordWindow* SetPassword;
extern TransferPasswordWindow* TransferPassword;
extern StartPasswordWindow* StartPassword;
