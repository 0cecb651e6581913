#pragma once

#include "visits/visit_store.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace store {
class Database;
}

// 营养处方: the page she takes home from a visit. The dietitian picks the sample day (one
// of the stage menus or one of her saved recipes) and writes the advice; 预览 shows the
// page to print or save as PDF.
class PrescriptionWindow : public QDialog {
    Q_OBJECT
public:
    PrescriptionWindow(QWidget* opener, store::Database& db, const visits::Visit& visit);

private:
    QLabel* VisitLabel;
    QComboBox* SampleCombo; // 不附食谱, the stage menus, then her recipes
    QPlainTextEdit* AdviceEdit;
    QPushButton* PreviewButton; // 预览
    QPushButton* CloseButton;

public:
    void PreviewButtonClick();

private:
    store::Database& db_;
    visits::Visit visit_;
};

extern PrescriptionWindow* FormPrescription;
