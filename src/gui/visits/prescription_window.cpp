#include "gui/visits/prescription_window.h"

#include "diet/recipe_sheet.h"
#include "diet/recipes.h"
#include "gui/error_guard.h"
#include "profile/rules.h"
#include "reports/visit_reports.h"
#include "store/query.h"
#include "store/schema.h"
#include "visits/prescription.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

PrescriptionWindow* FormPrescription = nullptr;

namespace {

// The menu sheets built into the program, sorted by their file names (the sheets' order).
QList<sheets::Sheet> builtInMenus() {
    QStringList files;
    QDirIterator it(QStringLiteral(":/recipe_sheets"), {QStringLiteral("*.txt")}, QDir::Files);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());
    QList<sheets::Sheet> menus;
    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            sheets::Sheet sheet = sheets::parseSheet(file.readAll(), file.fileName());
            if (sheet.isMenu())
                menus.append(std::move(sheet));
        } catch (const sheets::SheetError& e) {
            qWarning("recipe sheet left out: %s", e.what());
        }
    }
    return menus;
}

enum Kind { None = 0, Menu = 1, Recipe = 2 };

} // namespace

PrescriptionWindow::PrescriptionWindow(QWidget* opener, store::Database& db, const visits::Visit& visit)
    : QDialog(opener), db_(db), visit_(visit) {
    setObjectName(QStringLiteral("PrescriptionWindow"));
    setWindowTitle(QStringLiteral("营养处方"));
    resize(560, 420);

    VisitLabel = new QLabel(this);
    VisitLabel->setObjectName(QStringLiteral("VisitLabel"));
    VisitLabel->setWordWrap(true);
    SampleCombo = new QComboBox(this);
    SampleCombo->setObjectName(QStringLiteral("SampleCombo"));
    AdviceEdit = new QPlainTextEdit(this);
    AdviceEdit->setObjectName(QStringLiteral("AdviceEdit"));
    AdviceEdit->setTabChangesFocus(true); // a tab in the advice is never wanted; Tab goes on
    AdviceEdit->setPlaceholderText(QStringLiteral("建议，如营养补充剂：叶酸 0.4 mg/天……"));
    PreviewButton = new QPushButton(QStringLiteral("预览"), this);
    PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    PreviewButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("关闭"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);

    const visits::ClientFacts facts = visits::clientFacts(db_);
    QString period = facts.storedPeriod;
    if (visits::pregnancyJudged(facts))
        period = store::schema::storedText(
            profile::pregnancyPeriod(profile::pregnancyDayCount(facts.lastPeriod, visit_.date)));
    VisitLabel->setText(QStringLiteral("%1 · %2 随访 · %3")
                            .arg(facts.name, visit_.date.toString(QStringLiteral("yyyy-MM-dd")),
                                 visits::visitWeekText(facts.storedStage, facts.lastPeriod,
                                                       visits::storedDelivery(db_), visit_.date)));

    // Her stage's menus first, then the other menus, then her own recipes.
    SampleCombo->addItem(QStringLiteral("（不附食谱）"), QVariantList{None, QString()});
    const QString stage = visits::menuStageFor(facts.storedStage, period);
    const QList<sheets::Sheet> menus = builtInMenus();
    for (bool own : {true, false})
        for (const sheets::Sheet& m : menus)
            if ((m.stage == stage) == own)
                SampleCombo->addItem(QStringLiteral("推荐食谱：%1").arg(m.title),
                                     QVariantList{Menu, m.title});
    for (const QString& name : diet::recipeNames(db_))
        SampleCombo->addItem(QStringLiteral("她的食谱：%1").arg(name), QVariantList{Recipe, name});
    if (SampleCombo->count() > 1)
        SampleCombo->setCurrentIndex(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PreviewButton);
    buttons->addWidget(CloseButton);
    auto* page = new QVBoxLayout(this);
    page->addWidget(VisitLabel);
    page->addWidget(new QLabel(QStringLiteral("一日食谱举例"), this));
    page->addWidget(SampleCombo);
    page->addWidget(new QLabel(QStringLiteral("建议（含营养补充剂）"), this));
    page->addWidget(AdviceEdit, 1);
    page->addLayout(buttons);

    gui::connectGuarded(PreviewButton, &QPushButton::clicked, this, &PrescriptionWindow::PreviewButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

void PrescriptionWindow::PreviewButtonClick() {
    reports::PrescriptionChoice choice;
    choice.visitId = visit_.id;
    choice.advice = AdviceEdit->toPlainText();
    const QVariantList chosen = SampleCombo->currentData().toList();
    const int kind = chosen.size() == 2 ? chosen[0].toInt() : None;
    const QString key = chosen.size() == 2 ? chosen[1].toString() : QString();
    if (kind == Menu) {
        for (const sheets::Sheet& m : builtInMenus())
            if (m.title == key) {
                choice.sampleTitle = m.title;
                choice.sample = visits::sampleDay(m);
            }
    } else if (kind == Recipe) {
        store::Query items(db_);
        diet::openRecipeItems(items, key);
        QStringList foods;
        for (items.first(); !items.eof(); items.next())
            foods << QStringLiteral("%1 %2 g").arg(
                items.field(QStringLiteral("swname")).asString(),
                QString::number(items.field(QStringLiteral("zl")).asDouble(), 'g', 6));
        choice.sampleTitle = key;
        if (!foods.isEmpty())
            choice.sample.append({QStringLiteral("全天"), foods.join(QStringLiteral("；"))});
    }
    reports::runPrescription(this, db_, choice);
}
