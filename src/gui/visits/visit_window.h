#pragma once

#include "visits/visit_store.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace store {
class Database;
}

// 随访记录: the open client's visits. Each visit's date, week, weight (also written into the
// weight log), measures, symptoms, flags, diagnosis, energy target and next date; one visit
// at a time is open and the working diet record is its survey. 结束随访 keeps the survey
// with the visit and empties the working days; a closed visit's survey opens read-only.
class VisitWindow : public QDialog {
    Q_OBJECT
public:
    VisitWindow(QWidget* opener, store::Database& db);

private:
    QLabel* HeaderLabel;
    QTableWidget* VisitTable; // 日期, 孕周, 体重, 血压, 诊断, 状态
    QDateEdit* DateEdit;
    QLabel* WeekLabel;
    QLineEdit* WeightEdit;
    QLineEdit* SystolicEdit;
    QLineEdit* DiastolicEdit;
    QLineEdit* HaemoglobinEdit;
    QLineEdit* GlucoseEdit;
    QLineEdit* Ogtt0Edit;
    QLineEdit* Ogtt1Edit;
    QLineEdit* Ogtt2Edit;
    QList<QCheckBox*> SymptomChecks; // SymptomCheck1…6
    QLineEdit* NoteEdit;
    QCheckBox* HyperglycaemiaCheck;
    QCheckBox* AnaemiaCheck;
    QCheckBox* MultipleCheck;
    QLineEdit* DiagnosisEdit;
    QLineEdit* EnergyTargetEdit;
    QCheckBox* NextVisitCheck;
    QDateEdit* NextVisitEdit;
    QLabel* DeliveryLabel;
    QDateEdit* DeliveryEdit;
    QPushButton* NewButton;          // 新建
    QPushButton* SaveButton;         // 保存
    QPushButton* DeleteButton;       // 删除
    QPushButton* CloseVisitButton;   // 结束随访
    QPushButton* SurveyButton;       // 膳食调查
    QPushButton* TrendButton;        // 随访趋势
    QPushButton* PrescriptionButton; // 营养处方
    QPushButton* CloseButton;        // 关闭

public:
    void NewButtonClick();
    void SaveButtonClick();
    void DeleteButtonClick();
    void CloseVisitButtonClick();
    void SurveyButtonClick();
    void TrendButtonClick();
    void PrescriptionButtonClick();
    void VisitTableSelectionChange();
    void DateEditChange();
    // Closing (关闭, the cross, Esc) with a change not saved asks 保存/放弃/取消 first.
    void reject() override;

private:
    void load(qint64 select);
    void showVisit(const visits::Visit& visit);
    void clearForm();
    std::optional<visits::Visit> selectedVisit() const;
    QWidget* fieldWidget(visits::Field field) const;
    bool asksDelivery() const;
    // What the form holds, to tell a change typed since it was shown or saved.
    QStringList formState() const;
    void markShown(qint64 id);
    // Before the form is replaced, or the visit closed or printed: a change not saved is
    // saved, discarded (the form shows the visit as stored again) or kept by 取消 (false).
    bool settleEdits();
    // Selects the row of a visit (none for 0) without showing it again.
    void selectRowOf(qint64 id);

    store::Database& db_;
    visits::ClientFacts facts_;
    QDate delivery_;
    QList<visits::Visit> visits_;
    qint64 shownId_ = 0; // the visit the form shows, 0 for a new one
    QStringList shownState_;
};

extern VisitWindow* FormVisits;
