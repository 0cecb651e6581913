#pragma once

#include "visits/visit_store.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace store {
class Database;
}

// 随访膳食调查: a closed visit's diet survey as it was kept, read-only: the entries by day,
// the nutrients against their references, the energy shares and the food-guide layers.
// 复制到当前膳食记录 puts its days and entries back into the working record.
class VisitSurveyWindow : public QDialog {
    Q_OBJECT
public:
    VisitSurveyWindow(QWidget* opener, store::Database& db, const visits::Visit& visit);

private:
    QLabel* TitleLabel;
    QTableWidget* EntryTable;    // 天, 食物, 重量
    QTableWidget* NutrientTable; // 营养素, 摄入量, 参考量, 占参考 %
    QLabel* SharesLabel;
    QTableWidget* LayerTable;    // 层, g/天, 推荐, 评价
    QPushButton* CopyBackButton; // 复制到当前膳食记录
    QPushButton* CloseButton;

public:
    void CopyBackButtonClick();
    const visits::Survey& survey() const { return survey_; }

private:
    store::Database& db_;
    visits::Visit visit_;
    visits::Survey survey_;
};

extern VisitSurveyWindow* FormVisitSurvey;
