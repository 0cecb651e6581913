#include "gui/visits/visit_survey_window.h"

#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/widgets/list_table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

VisitSurveyWindow* FormVisitSurvey = nullptr;

namespace {

void fill(QTableWidget* table, const QList<QStringList>& rows) {
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    table->resizeColumnsToContents();
}

QString number(double value, int decimals = 2) {
    return QString::number(value, 'f', decimals);
}

} // namespace

VisitSurveyWindow::VisitSurveyWindow(QWidget* opener, store::Database& db, const visits::Visit& visit)
    : QDialog(opener), db_(db), visit_(visit) {
    setObjectName(QStringLiteral("VisitSurveyWindow"));
    setWindowTitle(QStringLiteral("随访膳食调查（只读）"));
    resize(940, 600);
    survey_ = visits::surveyOf(db_, visit_.id);

    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setText(QStringLiteral("%1 随访的膳食调查：%2 天，%3 条记录")
                            .arg(visit_.date.toString(QStringLiteral("yyyy-MM-dd")))
                            .arg(survey_.days.size())
                            .arg(survey_.entries.size()));
    EntryTable = gui::listTable(this, "EntryTable",
                                {QStringLiteral("天"), QStringLiteral("食物"), QStringLiteral("重量（g）")});
    NutrientTable = gui::listTable(this, "NutrientTable",
                                   {QStringLiteral("营养素"), QStringLiteral("摄入量"),
                                    QStringLiteral("参考量"), QStringLiteral("占参考 %")});
    SharesLabel = new QLabel(this);
    SharesLabel->setObjectName(QStringLiteral("SharesLabel"));
    LayerTable = gui::listTable(
        this, "LayerTable",
        {QStringLiteral("膳食宝塔"), QStringLiteral("g/天"), QStringLiteral("推荐"), QStringLiteral("评价")});
    CopyBackButton = new QPushButton(QStringLiteral("复制到当前膳食记录"), this);
    CopyBackButton->setObjectName(QStringLiteral("CopyBackButton"));
    CopyBackButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("关闭"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);

    QList<QStringList> rows;
    for (const visits::SurveyEntry& e : std::as_const(survey_.entries))
        rows << QStringList{QString::number(e.day), e.name, number(e.grams, 1)};
    fill(EntryTable, rows);
    rows.clear();
    for (const visits::SurveyNutrient& n : std::as_const(survey_.nutrients))
        rows << QStringList{n.name + QStringLiteral("（") + n.unit + QStringLiteral("）"), number(n.intake),
                            number(n.reference), n.reference != 0 ? number(n.percent) : QStringLiteral("—")};
    fill(NutrientTable, rows);
    rows.clear();
    for (const visits::SurveyLayer& l : std::as_const(survey_.layers))
        rows << QStringList{l.name, number(l.grams, 1), l.amount.isEmpty() ? QStringLiteral("—") : l.amount,
                            l.verdict};
    fill(LayerTable, rows);
    SharesLabel->setText(
        survey_.nutrients.isEmpty()
            ? QStringLiteral("这次随访结束时膳食记录中没有食物，没有营养分析结果。")
            : QStringLiteral("供能比：蛋白质 %1 %，脂肪 %2 %，碳水化物 %3 %")
                  .arg(number(survey_.shares[0]), number(survey_.shares[1]), number(survey_.shares[2])));

    auto* right = new QVBoxLayout;
    right->addWidget(NutrientTable, 3);
    right->addWidget(SharesLabel);
    right->addWidget(LayerTable, 2);
    auto* middle = new QHBoxLayout;
    middle->addWidget(EntryTable, 1);
    middle->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyBackButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* page = new QVBoxLayout(this);
    page->addWidget(TitleLabel);
    page->addLayout(middle, 1);
    page->addLayout(buttons);

    gui::connectGuarded(CopyBackButton, &QPushButton::clicked, this, &VisitSurveyWindow::CopyBackButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

void VisitSurveyWindow::CopyBackButtonClick() {
    if (survey_.days.isEmpty()) {
        gui::MessageBox::warning(this, QStringLiteral("这次随访没有膳食记录可复制。"),
                                 QStringLiteral("提示"));
        return;
    }
    const QString question =
        visits::workingDaysExist(db_)
            ? QStringLiteral(
                  "当前膳食记录中已有记录。复制后，当前膳食记录将被这次随访的 %1 天记录替换。确定复制吗？")
            : QStringLiteral("将这次随访的 %1 天记录复制到当前膳食记录吗？");
    if (gui::MessageBox::question(this, question.arg(survey_.days.size())) != gui::MessageBox::Answer::Yes)
        return;
    visits::copySurveyBack(db_, visit_.id);
    gui::MessageBox::information(this, QStringLiteral("已复制到当前膳食记录。"), QStringLiteral("提示"));
}
