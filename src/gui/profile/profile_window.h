#pragma once

#include "profile/profile_store.h"
#include "store/query.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace store {
class Database;
}

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

// The profile window: the woman's name, age, height, stage, activity level, weights and
// last menstrual period. 保存 stores the profile with its body-mass index and reference
// intakes; 体格评价 saves silently, evaluates the physique and prints its report.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3(QWidget* opener, store::Database& db);

private:
    gui::Picture* Image1; // background: heading and the fixed labels
    QLineEdit* Edit1;     // 姓名
    QLineEdit* Edit2;     // 年龄
    QLineEdit* Edit3;     // 身高
    QLineEdit* Edit4;     // 现体重 / 孕前体重 / 非孕体重
    QLineEdit* Edit5;     // 现体重 (pregnancy, lactation)
    QComboBox* ComboBox1; // 测试阶段
    QComboBox* ComboBox2; // 活动水平
    QDateEdit* DateTimePicker1;

    // Stage-dependent pictures; hidden by a width of 0.
    QWidget* Image7;  // 现体重
    QWidget* Image11; // 孕前体重
    QWidget* Image8;  // 非孕体重
    QWidget* Image10; // 末次月经日期
    QWidget* Image9;  // frame around Edit4
    QWidget* Image14; // frame around Edit5
    QWidget* Image15; // frame around the date picker
    QWidget* Image12; // kg beside Edit4
    QWidget* Image13; // kg beside Edit5

    gui::ImageButton* Image2;           // 保存
    gui::ImageButton* Image3;           // 清除
    gui::ImageButton* Image4;           // 体格评价
    gui::ImageButton* WeightGainButton; // 体重增长, shown for a pregnancy only
    gui::ImageButton* Image6;           // 退出
    gui::ImageButton* Image18;          // close cross
    gui::ImageButton* Image19;          // magnifier: the activity-level table
    QFrame* Panel1;
    QFrame* Panel2;
    gui::ImageButton* Image20; // opens ComboBox1's list
    gui::ImageButton* Image21; // opens ComboBox2's list
    QPushButton* BitBtn1;      // never shown; its click is the save
    QLabel* Label_result;      // her index (and the delivery date and week) once saved

public:
    void ComboBox1Change();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    // Saves silently, as 体格评价 does, so the window judges the weight just typed.
    void WeightGainButtonClick();
    void BitBtn1Click();
    void Image6Click();
    void Image18Click();
    void Image19Click();
    void Image20Click();
    void Image21Click();

    // The last steps of 体格评价, in their order: the index chart picture "lsbmp.bmp" with
    // the class word on its bar, then the stage's report over lstzpj and personinf.
    void saveBmiChart(const QString& classWord);
    void runPhysiqueReport(const QString& project);

    // Closing (退出, the cross, Esc) with changes not saved asks 保存/放弃/取消 first.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void SetStageLayout();
    // The checks shared by 保存 and 体格评价: the focus goes to the first empty field.
    bool requiredFieldsFilled();
    // The form's numbers, read before anything is written; empty when one cannot be used
    // (said in a message, the focus on it).
    std::optional<profile::ProfileSave> readForm();

    void markChanged() { changed_ = true; }
    // After a save: the figures shown, the caption naming her as saved, nothing unsaved.
    void showSaved(const profile::ProfileSave& save);

    store::Database& db_;
    bool changed_ = false;     // typed or picked since the opening or the last save
    store::Query ADOQuery_gy;  // the profile as it was when the window opened
    store::Query ADOQxxx;      // the saved profile for the report
    store::Query ADOQuery_pic; // lstzpj for the report
};

extern TForm3* Form3;
