#pragma once

#include "profile/weight_gain.h"
#include "profile/weight_log.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace store {
class Database;
}

// 体重增长: a pregnant woman's gain judged by the national recommendation. Her pre-pregnancy
// index and class, the recommended gains, her weight log (added to, corrected, deleted
// here), the curve against the recommended band, the verdict at the latest weighing and the
// weekly rate of the last four weeks; beside it the physique evaluation's own verdict, each
// named by its rule. Reads the saved profile; opened from the profile window.
class WeightGainWindow : public QDialog {
    Q_OBJECT
public:
    WeightGainWindow(QWidget* opener, store::Database& db);

private:
    QLabel* BmiLabel;            // 孕前体质指数 and class
    QLabel* RecommendationLabel; // recommended total and weekly gain
    QTableWidget* LogTable;      // 日期, 孕周, 体重, 较孕前增重, 备注
    QDateEdit* DateEdit;
    QLineEdit* WeightEdit;
    QLineEdit* NoteEdit;
    QPushButton* AddButton;     // 添加
    QPushButton* CorrectButton; // 修改
    QPushButton* DeleteButton;  // 删除
    QWidget* Chart;
    QLabel* VerdictLabel;      // by the recommendation
    QLabel* RateLabel;         // the last four weeks
    QLabel* PhysiqueRuleLabel; // by the physique evaluation's weekly change
    QLabel* DerivedNoteLabel;  // the week band is derived
    QPushButton* CloseButton;  // 关闭

public:
    void AddButtonClick();
    void CorrectButtonClick();
    void DeleteButtonClick();
    void LogTableSelectionChange();

    // The assessment shown, for tests.
    const profile::weightgain::Assessment& assessment() const { return assessment_; }

private:
    void load();
    // The entry the editors describe; empty (said in a message) when the weight or date
    // cannot be taken.
    std::optional<profile::LoggedWeight> editedEntry(qint64 id);
    qint64 selectedId() const;

    store::Database& db_;
    double prePregnancyKg_ = 0;
    double storedBmi_ = 0;
    QDate lastPeriod_;
    double currentKg_ = 0;
    qint64 storedWeek_ = 0;
    QList<profile::LoggedWeight> log_;
    profile::weightgain::Assessment assessment_;
};

extern WeightGainWindow* FormWeightGain;
