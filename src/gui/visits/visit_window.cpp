/*
 * Edits the visits of one client: a table lists them, and a form beside it shows the selected
 * visit or a new one. The form is compared with a snapshot taken when it was last shown or saved,
 * and actions that would replace it, close the visit or print it first pass through settleEdits,
 * which can stop them. Saving turns the fields into a checked visit, stores it, reloads the list
 * and takes a new snapshot. The order matters: load must refresh the stored delivery date before a
 * snapshot is taken, because the snapshot depends on it.
 */
#include "gui/visits/visit_window.h"

#include "common/clock.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/visits/prescription_window.h"
#include "gui/visits/visit_survey_window.h"
#include "gui/visits/visit_trend_window.h"
#include "gui/widgets/list_table.h"
#include "gui/window_opener.h"
#include "reports/template.h"
#include "store/database.h"
#include "store/schema.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

VisitWindow* FormVisits = nullptr;

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Auto-default is switched off so that Enter in one of the form's line edits doesn't click a
// button of the dialog.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// The default of 8 characters suits the numeric fields; the two free-text fields pass their own
// length.
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& hint, int length = 8) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(hint);
    edit->setMaxLength(length);
    return edit;
}

QDateEdit* makeDate(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(common::today(), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(kDateFormat);
    edit->setCalendarPopup(true);
    return edit;
}

// An absent value becomes an empty field, not 0. Up to eight significant digits are kept without
// trailing zeros, so 5.10 appears as 5.1.
QString numberText(const std::optional<double>& value) {
    return value ? QString::number(*value, 'g', 8) : QString();
}

} // namespace

VisitWindow::VisitWindow(QWidget* opener, store::Database& db) : QDialog(opener), db_(db) {
    setObjectName(QStringLiteral("VisitWindow"));
    setWindowTitle(QStringLiteral("随访记录"));
    resize(1000, 640);

    HeaderLabel = new QLabel(this);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setWordWrap(true);

    VisitTable =
        gui::listTable(this, "VisitTable",
                       {QStringLiteral("日期"), QStringLiteral("孕周/产后"), QStringLiteral("体重（kg）"),
                        QStringLiteral("血压"), QStringLiteral("营养诊断"), QStringLiteral("状态")});
    VisitTable->setMinimumWidth(430);

    DateEdit = makeDate(this, "DateEdit");
    WeekLabel = new QLabel(this);
    WeekLabel->setObjectName(QStringLiteral("WeekLabel"));
    WeightEdit = makeEdit(this, "WeightEdit", QStringLiteral("kg"));
    SystolicEdit = makeEdit(this, "SystolicEdit", QStringLiteral("收缩压"));
    DiastolicEdit = makeEdit(this, "DiastolicEdit", QStringLiteral("舒张压"));
    HaemoglobinEdit = makeEdit(this, "HaemoglobinEdit", QStringLiteral("g/L"));
    GlucoseEdit = makeEdit(this, "GlucoseEdit", QStringLiteral("mmol/L"));
    Ogtt0Edit = makeEdit(this, "Ogtt0Edit", QStringLiteral("0 h"));
    Ogtt1Edit = makeEdit(this, "Ogtt1Edit", QStringLiteral("1 h"));
    Ogtt2Edit = makeEdit(this, "Ogtt2Edit", QStringLiteral("2 h"));
    auto* symptoms = new QHBoxLayout;
    for (int i = 0; i < visits::symptomNames().size(); ++i) {
        auto* check = new QCheckBox(visits::symptomNames()[i], this);
        check->setObjectName(QStringLiteral("SymptomCheck%1").arg(i + 1));
        SymptomChecks << check;
        symptoms->addWidget(check);
    }
    symptoms->addStretch();
    // The field takes 20 characters more than kMaxNoteLength, so a text slightly too long reaches
    // checkVisit as typed and isn't silently cut at the limit.
    NoteEdit = makeEdit(this, "NoteEdit", QStringLiteral("备注"), visits::kMaxNoteLength + 20);
    HyperglycaemiaCheck = new QCheckBox(QStringLiteral("妊娠期高血糖"), this);
    HyperglycaemiaCheck->setObjectName(QStringLiteral("HyperglycaemiaCheck"));
    AnaemiaCheck = new QCheckBox(QStringLiteral("贫血"), this);
    AnaemiaCheck->setObjectName(QStringLiteral("AnaemiaCheck"));
    MultipleCheck = new QCheckBox(QStringLiteral("多胎"), this);
    MultipleCheck->setObjectName(QStringLiteral("MultipleCheck"));
    DiagnosisEdit =
        makeEdit(this, "DiagnosisEdit", QStringLiteral("营养诊断"), visits::kMaxDiagnosisLength + 20);
    EnergyTargetEdit = makeEdit(this, "EnergyTargetEdit", QStringLiteral("kcal/天"));
    NextVisitCheck = new QCheckBox(QStringLiteral("下次随访"), this);
    NextVisitCheck->setObjectName(QStringLiteral("NextVisitCheck"));
    NextVisitEdit = makeDate(this, "NextVisitEdit");
    DeliveryLabel = new QLabel(QStringLiteral("分娩日期"), this);
    DeliveryLabel->setObjectName(QStringLiteral("DeliveryLabel"));
    DeliveryEdit = makeDate(this, "DeliveryEdit");

    NewButton = makeButton(this, "NewButton", QStringLiteral("新建"));
    SaveButton = makeButton(this, "SaveButton", QStringLiteral("保存"));
    DeleteButton = makeButton(this, "DeleteButton", QStringLiteral("删除"));
    CloseVisitButton = makeButton(this, "CloseVisitButton", QStringLiteral("结束随访"));
    SurveyButton = makeButton(this, "SurveyButton", QStringLiteral("膳食调查"));
    TrendButton = makeButton(this, "TrendButton", QStringLiteral("随访趋势"));
    PrescriptionButton = makeButton(this, "PrescriptionButton", QStringLiteral("营养处方"));
    CloseButton = makeButton(this, "CloseButton", QStringLiteral("关闭"));

    auto* form = new QGridLayout;
    int row = 0;
    // Adds one labelled form row with up to three widgets and moves on to the next. It shares row
    // with the calls around it, so the order of the calls is the order on screen.
    auto line = [&](const QString& label, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
        form->addWidget(new QLabel(label, this), row, 0);
        form->addWidget(a, row, 1);
        if (b)
            form->addWidget(b, row, 2);
        if (c)
            form->addWidget(c, row, 3);
        ++row;
    };
    line(QStringLiteral("随访日期"), DateEdit, WeekLabel);
    // Placed by hand because load shows and hides the label together with its field; line would
    // create a label that nothing else could reach.
    form->addWidget(DeliveryLabel, row, 0);
    form->addWidget(DeliveryEdit, row++, 1);
    line(QStringLiteral("体重（kg）"), WeightEdit);
    line(QStringLiteral("血压（mmHg）"), SystolicEdit, DiastolicEdit);
    line(QStringLiteral("血红蛋白（g/L）"), HaemoglobinEdit);
    line(QStringLiteral("空腹血糖（mmol/L）"), GlucoseEdit);
    line(QStringLiteral("OGTT（mmol/L）"), Ogtt0Edit, Ogtt1Edit, Ogtt2Edit);
    form->addWidget(new QLabel(QStringLiteral("症状"), this), row, 0);
    form->addLayout(symptoms, row++, 1, 1, 3);
    // Like line, but the widget spans all three field columns.
    auto wide = [&](const QString& label, QWidget* w) {
        form->addWidget(new QLabel(label, this), row, 0);
        form->addWidget(w, row++, 1, 1, 3);
    };
    wide(QStringLiteral("备注"), NoteEdit);
    line(QStringLiteral("标记"), HyperglycaemiaCheck, AnaemiaCheck, MultipleCheck);
    wide(QStringLiteral("营养诊断"), DiagnosisEdit);
    line(QStringLiteral("能量目标（kcal/天）"), EnergyTargetEdit);
    line(QString(), NextVisitCheck, NextVisitEdit);
    // row is now one past the last used row; the empty stretch there keeps the fields together at
    // the top.
    form->setRowStretch(row, 1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(VisitTable, 4);
    middle->addLayout(form, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {NewButton, SaveButton, DeleteButton, CloseVisitButton, SurveyButton, TrendButton,
                           PrescriptionButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* page = new QVBoxLayout(this);
    page->addWidget(HeaderLabel);
    page->addLayout(middle, 1);
    page->addLayout(buttons);

    gui::connectGuarded(NewButton, &QPushButton::clicked, this, &VisitWindow::NewButtonClick);
    gui::connectGuarded(SaveButton, &QPushButton::clicked, this, &VisitWindow::SaveButtonClick);
    gui::connectGuarded(DeleteButton, &QPushButton::clicked, this, &VisitWindow::DeleteButtonClick);
    gui::connectGuarded(CloseVisitButton, &QPushButton::clicked, this, &VisitWindow::CloseVisitButtonClick);
    gui::connectGuarded(SurveyButton, &QPushButton::clicked, this, &VisitWindow::SurveyButtonClick);
    gui::connectGuarded(TrendButton, &QPushButton::clicked, this, &VisitWindow::TrendButtonClick);
    gui::connectGuarded(PrescriptionButton, &QPushButton::clicked, this,
                        &VisitWindow::PrescriptionButtonClick);
    gui::connectGuarded(VisitTable, &QTableWidget::itemSelectionChanged, this,
                        &VisitWindow::VisitTableSelectionChange);
    gui::connectGuarded(DateEdit, &QDateEdit::dateChanged, this, &VisitWindow::DateEditChange);
    gui::connectGuarded(DeliveryEdit, &QDateEdit::dateChanged, this, &VisitWindow::DateEditChange);
    connect(NextVisitCheck, &QCheckBox::toggled, NextVisitEdit, &QWidget::setEnabled);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    // The facts are read once and stay fixed while the window lives; load refreshes only the
    // delivery date and the visits. Both calls below depend on what comes before them: load uses
    // the facts for the header and weeks, and clearForm takes its flags from the visits just
    // loaded.
    facts_ = visits::clientFacts(db_);
    load(0);
    clearForm();
}

// A delivery date is asked for only while the stored stage is lactating and no date is stored. The
// answer changes as soon as load reads a stored date, and with it the visibility of the field and
// the last entry of formState.
bool VisitWindow::asksDelivery() const {
    return facts_.storedStage == store::schema::storedText(store::schema::Stage::Lactating) &&
           !delivery_.isValid();
}

// Rereads the visits and rebuilds the header and table, leaving the row with id select selected,
// or none if no row has it. Except for showing or hiding the delivery field, it doesn't touch the
// form or the snapshot; callers follow up with markShown or clearForm where those must change.
void VisitWindow::load(qint64 select) {
    delivery_ = visits::storedDelivery(db_);
    visits_ = visits::visitList(db_);
    QString lastPeriod =
        facts_.lastPeriod.isValid() ? facts_.lastPeriod.toString(kDateFormat) : QStringLiteral("—");
    // Both values go into one arg call, which fills the places in a single pass. A name that
    // itself contains %2 therefore stays as typed, which chained calls would not ensure.
    QString header = QStringLiteral("%1 · %2").arg(
        facts_.name.isEmpty() ? QStringLiteral("（未填写姓名）") : facts_.name,
        facts_.storedStage.isEmpty() ? QStringLiteral("（未保存个人信息）") : facts_.storedStage);
    if (facts_.storedStage == store::schema::storedText(store::schema::Stage::Pregnant))
        header += QStringLiteral(" · 末次月经 %1").arg(lastPeriod);
    if (delivery_.isValid())
        header += QStringLiteral(" · 分娩日期 %1").arg(delivery_.toString(kDateFormat));
    const std::optional<visits::Visit> open = visits::openVisit(db_);
    header += open ? QStringLiteral("。进行中的随访：%1，当前膳食记录属于这次随访。")
                         .arg(open->date.toString(kDateFormat))
                   : QStringLiteral("。没有进行中的随访。");
    HeaderLabel->setText(header);
    DeliveryLabel->setVisible(asksDelivery());
    DeliveryEdit->setVisible(asksDelivery());

    // Signals stay blocked during the rebuild; otherwise the changing selection would run
    // VisitTableSelectionChange, which could ask about unsaved edits while the table is half
    // filled.
    VisitTable->blockSignals(true);
    VisitTable->clearSelection();
    VisitTable->setRowCount(int(visits_.size()));
    int selectRow = -1;
    for (int i = 0; i < visits_.size(); ++i) {
        const visits::Visit& v = visits_[i];
        const QStringList cells{
            v.date.toString(kDateFormat),
            visits::visitWeekText(facts_.storedStage, facts_.lastPeriod, delivery_, v.date),
            reports::roundedFigure(v.weightKg, 2), // as the printed trend shows it
            visits::bloodPressureText(v),
            v.diagnosis,
            v.closed ? QStringLiteral("已结束") : QStringLiteral("进行中")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Each cell carries the visit's id, so selectedVisit can read it from whichever
            // selected item comes first.
            item->setData(Qt::UserRole, v.id);
            VisitTable->setItem(i, c, item);
        }
        if (v.id == select)
            selectRow = i;
    }
    VisitTable->resizeColumnsToContents();
    if (selectRow >= 0)
        VisitTable->selectRow(selectRow);
    VisitTable->blockSignals(false);
}

// Finds the visit by id and not by row number, and returns a copy. Callers can go on using it
// after load has replaced visits_.
std::optional<visits::Visit> VisitWindow::selectedVisit() const {
    const QList<QTableWidgetItem*> items = VisitTable->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    const qint64 id = items.first()->data(Qt::UserRole).toLongLong();
    for (const visits::Visit& v : visits_)
        if (v.id == id)
            return v;
    return std::nullopt;
}

// Sets the form up for a new visit and takes the snapshot at the end, so an untouched new form
// counts as unchanged and leaving it asks nothing.
void VisitWindow::clearForm() {
    // The handler this may trigger finds no selected visit and returns at once, so signals needn't
    // be blocked here.
    VisitTable->clearSelection();
    DateEdit->setDate(common::today());
    for (QLineEdit* e : {WeightEdit, SystolicEdit, DiastolicEdit, HaemoglobinEdit, GlucoseEdit, Ogtt0Edit,
                         Ogtt1Edit, Ogtt2Edit, NoteEdit, DiagnosisEdit, EnergyTargetEdit})
        e->clear();
    for (QCheckBox* c : std::as_const(SymptomChecks))
        c->setChecked(false);
    HyperglycaemiaCheck->setChecked(false);
    AnaemiaCheck->setChecked(false);
    MultipleCheck->setChecked(false);
    // A new visit carries the last visit's flags: they rarely change between visits.
    if (!visits_.isEmpty()) {
        HyperglycaemiaCheck->setChecked(visits_.last().hyperglycaemia);
        AnaemiaCheck->setChecked(visits_.last().anaemia);
        MultipleCheck->setChecked(visits_.last().multiple);
    }
    NextVisitCheck->setChecked(false);
    // Needed besides the connection to toggled, which isn't emitted when the box was already
    // unticked, as when the window opens.
    NextVisitEdit->setEnabled(false);
    // Four weeks ahead is only a suggestion: 1 March gives 29 March. It isn't saved as a date
    // unless the box is ticked.
    NextVisitEdit->setDate(common::today().addDays(28));
    // Called directly because dateChanged isn't emitted when the field already held today, and the
    // week may still have to follow a delivery date that load has changed.
    DateEditChange();
    markShown(0);
}

// Fills the form from a visit and records it as shown. It leaves the table selection alone;
// callers use selectRowOf for that.
void VisitWindow::showVisit(const visits::Visit& v) {
    DateEdit->setDate(v.date);
    // The field keeps up to eight significant digits where the table rounds to two decimals. A
    // stored 61.255 therefore stays 61.255 if the visit is saved again.
    WeightEdit->setText(QString::number(v.weightKg, 'g', 8));
    SystolicEdit->setText(numberText(v.systolic));
    DiastolicEdit->setText(numberText(v.diastolic));
    HaemoglobinEdit->setText(numberText(v.haemoglobin));
    GlucoseEdit->setText(numberText(v.fastingGlucose));
    Ogtt0Edit->setText(numberText(v.ogtt0));
    Ogtt1Edit->setText(numberText(v.ogtt1));
    Ogtt2Edit->setText(numberText(v.ogtt2));
    // Symptoms are matched by their label text, the same text SaveButtonClick stores, so the
    // labels serve as stored values too.
    for (QCheckBox* c : std::as_const(SymptomChecks))
        c->setChecked(v.symptoms.contains(c->text()));
    NoteEdit->setText(v.note);
    HyperglycaemiaCheck->setChecked(v.hyperglycaemia);
    AnaemiaCheck->setChecked(v.anaemia);
    MultipleCheck->setChecked(v.multiple);
    DiagnosisEdit->setText(v.diagnosis);
    EnergyTargetEdit->setText(numberText(v.energyTargetKcal));
    NextVisitCheck->setChecked(v.nextVisit.isValid());
    // Set directly for the same reason as in clearForm: toggled stays silent when the tick doesn't
    // change.
    NextVisitEdit->setEnabled(v.nextVisit.isValid());
    if (v.nextVisit.isValid())
        NextVisitEdit->setDate(v.nextVisit);
    DateEditChange();
    markShown(v.id);
}

// Compares by text, so retyping the same value leaves no change, while 61 and 61.0 count as
// different. A field added to the form must be added here as well, or edits to it would be lost
// without a question.
QStringList VisitWindow::formState() const {
    QStringList state{DateEdit->date().toString(Qt::ISODate)};
    for (QLineEdit* e : {WeightEdit, SystolicEdit, DiastolicEdit, HaemoglobinEdit, GlucoseEdit, Ogtt0Edit,
                         Ogtt1Edit, Ogtt2Edit, NoteEdit, DiagnosisEdit, EnergyTargetEdit})
        state << e->text();
    for (QCheckBox* c : std::as_const(SymptomChecks))
        state << QString::number(c->isChecked());
    for (QCheckBox* c : {HyperglycaemiaCheck, AnaemiaCheck, MultipleCheck})
        state << QString::number(c->isChecked());
    // The two optional dates count only when they are in use; otherwise an empty entry holds their
    // place. Moving the next date and then unticking its box is therefore no change to a visit
    // that had none.
    state << (NextVisitCheck->isChecked() ? NextVisitEdit->date().toString(Qt::ISODate) : QString());
    state << (asksDelivery() ? DeliveryEdit->date().toString(Qt::ISODate) : QString());
    return state;
}

// Must come after the fields are filled and, following a save, after load, since formState asks
// whether a delivery date is still wanted.
void VisitWindow::markShown(qint64 id) {
    shownId_ = id;
    shownState_ = formState();
}

// With signals blocked, moving the selection neither reloads the form nor asks again about edits.
void VisitWindow::selectRowOf(qint64 id) {
    VisitTable->blockSignals(true);
    VisitTable->clearSelection();
    for (int row = 0; row < VisitTable->rowCount(); ++row)
        if (id != 0 && VisitTable->item(row, 0)->data(Qt::UserRole).toLongLong() == id)
            VisitTable->selectRow(row);
    VisitTable->blockSignals(false);
}

// Returns true when the caller may go on. A dismissed question and a save that didn't go through
// both give false, with the typed text still in the form.
bool VisitWindow::settleEdits() {
    // A copy, so it stays valid if visits_ is replaced. It remains empty for a new visit, and that
    // selects the wording of the question and what No does: go back to the stored visit or empty
    // the form.
    std::optional<visits::Visit> shown;
    for (const visits::Visit& v : std::as_const(visits_))
        if (v.id == shownId_)
            shown = v;
    // A closed visit cannot be corrected: there is nothing of it to keep.
    if ((shown && shown->closed) || formState() == shownState_)
        return true;
    switch (gui::MessageBox::saveQuestion(this, shown ? QStringLiteral("这次随访的修改尚未保存。是否保存？")
                                                      : QStringLiteral("新的随访尚未保存。是否保存？"))) {
    case gui::MessageBox::Answer::Yes:
        // 保存 acts on the selected visit; a save that stops at a field keeps the form as typed.
        selectRowOf(shownId_);
        SaveButtonClick();
        // SaveButtonClick returns nothing, so success is read from the snapshot: it calls
        // markShown only after storing, and after a refusal the form still differs from
        // shownState_.
        return formState() == shownState_;
    case gui::MessageBox::Answer::No:
        if (shown)
            showVisit(*shown);
        else
            clearForm();
        return true;
    case gui::MessageBox::Answer::Cancel:
        break;
    }
    return false;
}

// Follows a click in the table. The visit is copied before settleEdits runs, because a save in
// there reloads the list and moves the selection to the visit just saved.
void VisitWindow::VisitTableSelectionChange() {
    const auto v = selectedVisit();
    // Selecting the visit already shown mustn't refill the form, as that would overwrite what has
    // been typed.
    if (!v || v->id == shownId_)
        return;
    if (!settleEdits()) {
        // The click has already moved the selection, so it is put back to match the form, or
        // cleared when the form holds a new visit.
        selectRowOf(shownId_);
        return;
    }
    // A save reloads the list and selects the visit saved.
    selectRowOf(v->id);
    showVisit(*v);
}

// QDialog routes both its close event and Esc through here. settled starts as false, so the window
// closes only if settleEdits ran to its end and returned true.
void VisitWindow::reject() {
    bool settled = false;
    gui::guarded(this, [&] { settled = settleEdits(); });
    if (settled)
        QDialog::reject();
}

// Runs for changes of either date field. While a delivery date is being asked for, the typed one
// is used, so the week label shows the effect before anything is saved.
void VisitWindow::DateEditChange() {
    const QDate delivery = asksDelivery() ? DeliveryEdit->date() : delivery_;
    WeekLabel->setText(
        visits::visitWeekText(facts_.storedStage, facts_.lastPeriod, delivery, DateEdit->date()));
}

void VisitWindow::NewButtonClick() {
    if (!settleEdits())
        return;
    clearForm();
    DateEdit->setFocus();
}

// Maps the field named in a refusal to its widget so that SaveButtonClick can set the focus there.
// Field::None gives null, which the caller tests.
QWidget* VisitWindow::fieldWidget(visits::Field field) const {
    using visits::Field;
    switch (field) {
    case Field::Date:
        return DateEdit;
    case Field::Weight:
        return WeightEdit;
    case Field::Systolic:
        return SystolicEdit;
    case Field::Diastolic:
        return DiastolicEdit;
    case Field::Haemoglobin:
        return HaemoglobinEdit;
    case Field::FastingGlucose:
        return GlucoseEdit;
    case Field::Ogtt0:
        return Ogtt0Edit;
    case Field::Ogtt1:
        return Ogtt1Edit;
    case Field::Ogtt2:
        return Ogtt2Edit;
    case Field::Note:
        return NoteEdit;
    case Field::Diagnosis:
        return DiagnosisEdit;
    case Field::EnergyTarget:
        return EnergyTargetEdit;
    case Field::NextVisit:
        return NextVisitEdit;
    case Field::Delivery:
        return DeliveryEdit;
    case Field::None:
        break;
    }
    return nullptr;
}

// The table selection decides what happens: a selected open visit is corrected, and with nothing
// selected a new one is added. This is why settleEdits selects the shown visit before calling it.
void VisitWindow::SaveButtonClick() {
    const std::optional<visits::Visit> selected = selectedVisit();
    if (selected && selected->closed) {
        gui::MessageBox::warning(this, QStringLiteral("这次随访已结束，不能修改。请点“新建”记录新的随访。"),
                                 QStringLiteral("提示"));
        return;
    }
    // Checked before the form is read, so the user needn't correct fields for a visit that can't
    // be added. addVisit may still refuse, which is handled below.
    if (!selected && visits::openVisit(db_)) {
        gui::MessageBox::warning(this,
                                 QStringLiteral("还有一次随访未结束。请先选中它并点“结束随访”，再新建随访。"),
                                 QStringLiteral("提示"));
        return;
    }
    // Numbers are passed on as typed text and checkVisit interprets them. The next date and the
    // delivery date are filled in regardless, each with a flag that tells whether it applies.
    visits::VisitForm form;
    form.date = DateEdit->date();
    form.weight = WeightEdit->text();
    form.systolic = SystolicEdit->text();
    form.diastolic = DiastolicEdit->text();
    form.haemoglobin = HaemoglobinEdit->text();
    form.fastingGlucose = GlucoseEdit->text();
    form.ogtt0 = Ogtt0Edit->text();
    form.ogtt1 = Ogtt1Edit->text();
    form.ogtt2 = Ogtt2Edit->text();
    for (QCheckBox* c : std::as_const(SymptomChecks))
        if (c->isChecked())
            form.symptoms << c->text();
    form.note = NoteEdit->text();
    form.hyperglycaemia = HyperglycaemiaCheck->isChecked();
    form.anaemia = AnaemiaCheck->isChecked();
    form.multiple = MultipleCheck->isChecked();
    form.diagnosis = DiagnosisEdit->text();
    form.energyTarget = EnergyTargetEdit->text();
    form.hasNextVisit = NextVisitCheck->isChecked();
    form.nextVisit = NextVisitEdit->date();
    form.asksDelivery = asksDelivery();
    form.delivery = DeliveryEdit->date();

    visits::VisitContext context;
    context.today = common::today();
    context.storedStage = facts_.storedStage;
    context.lastPeriod = facts_.lastPeriod;
    context.delivery = delivery_;
    // The visit being corrected is left out, so its own date isn't held against it. With visits on
    // 1 and 15 March, correcting the second passes on only 1 March.
    for (const visits::Visit& v : std::as_const(visits_))
        if (!selected || v.id != selected->id)
            context.otherVisitDates << v.date;

    const visits::CheckResult checked = visits::checkVisit(form, context);
    // Nothing has been stored yet at this point. The refusal text is shown, the focus goes to the
    // field at fault if there is one, and the form keeps what was typed.
    if (!checked.visit) {
        gui::MessageBox::warning(this, checked.refusal, QStringLiteral("提示"));
        if (QWidget* w = fieldWidget(checked.field))
            w->setFocus();
        return;
    }
    visits::Visit visit = *checked.visit;
    if (selected) {
        // The checked visit is built from the form, which holds no id, so the id of the selected
        // visit is put in before the correction is stored.
        visit.id = selected->id;
        if (!visits::correctVisit(db_, visit, checked.delivery)) {
            gui::MessageBox::warning(this, QStringLiteral("这次随访已结束或已被删除，未修改。"),
                                     QStringLiteral("提示"));
            load(0);
            return;
        }
        // The list is loaded before the snapshot is taken. If this save stored a delivery date,
        // asksDelivery turns false and the last entry of formState becomes empty; a snapshot taken
        // earlier would make the saved form look changed.
        load(visit.id);
        markShown(visit.id);
        return;
    }
    if (!visits::addVisit(db_, visit, checked.delivery)) {
        gui::MessageBox::warning(this, QStringLiteral("还有一次随访未结束，未保存。"),
                                 QStringLiteral("提示"));
        load(0);
        return;
    }
    // addVisit reports only success, so the new id is found by asking for the open visit. That is
    // the one just added, since only one can be open at a time.
    const std::optional<visits::Visit> added = visits::openVisit(db_);
    load(added ? added->id : 0);
    markShown(added ? added->id : 0);
}

void VisitWindow::DeleteButtonClick() {
    const auto v = selectedVisit();
    if (!v) {
        gui::MessageBox::warning(this, QStringLiteral("请先选中要删除的随访。"), QStringLiteral("提示"));
        return;
    }
    if (gui::MessageBox::question(this,
                                  QStringLiteral("确定删除 %1 的随访记录（含其膳食调查）吗？体重记录保留。")
                                      .arg(v->date.toString(kDateFormat))) != gui::MessageBox::Answer::Yes)
        return;
    visits::deleteVisit(db_, v->id);
    // The reload comes first because clearForm copies the flags of the last visit in the list,
    // which mustn't be the deleted one.
    load(0);
    clearForm();
}

void VisitWindow::CloseVisitButtonClick() {
    // The visit is closed as stored: a change typed into it is saved first, or discarded.
    if (!settleEdits())
        return;
    // Read after settleEdits, since a save there changes the selection. A new visit that was typed
    // and saved through the question is then selected and can be closed in the same step.
    const auto v = selectedVisit();
    if (!v || v->closed) {
        gui::MessageBox::warning(this, QStringLiteral("请先选中进行中的随访。"), QStringLiteral("提示"));
        return;
    }
    if (gui::MessageBox::question(
            this,
            QStringLiteral("结束 %1 的随访？当前膳食记录和营养分析结果将随这次随访保存，膳食记录随后清空，"
                           "供下次膳食调查使用。")
                .arg(v->date.toString(kDateFormat))) != gui::MessageBox::Answer::Yes)
        return;
    // The list is reloaded before any message appears, so the table behind it already shows the
    // new state. Once the visit is listed as closed, settleEdits lets the form go without asking.
    const visits::CloseOutcome outcome = visits::closeVisit(db_, v->id);
    load(v->id);
    // A visit closed together with its survey gets no message; only the two other outcomes are
    // reported.
    if (outcome == visits::CloseOutcome::ClosedWithoutSurvey)
        gui::MessageBox::information(
            this, QStringLiteral("随访已结束。当前膳食记录中没有食物，这次随访不含膳食调查。"),
            QStringLiteral("提示"));
    else if (outcome == visits::CloseOutcome::NotOpen)
        gui::MessageBox::warning(this, QStringLiteral("这次随访已结束或已被删除。"), QStringLiteral("提示"));
}

// Takes closed visits only, because the survey of an open one is still the working diet record.
// The form needn't be settled first: edits stay in place and the survey window gets the visit as
// listed.
void VisitWindow::SurveyButtonClick() {
    const auto v = selectedVisit();
    if (!v || !v->closed) {
        gui::MessageBox::warning(
            this, QStringLiteral("请先选中已结束的随访。进行中随访的膳食调查就是当前膳食记录。"),
            QStringLiteral("提示"));
        return;
    }
    gui::openModal(FormVisitSurvey, this, db_, *v);
}

void VisitWindow::TrendButtonClick() {
    // Works without a selection. The trend is read from the database, so values typed here but not
    // yet saved don't appear in it.
    gui::openModal(FormVisitTrend, this, db_);
}

void VisitWindow::PrescriptionButtonClick() {
    // The page is printed from the visit as stored.
    if (!settleEdits())
        return;
    // Read after settleEdits, so a visit saved a moment ago is passed on with its new values.
    // Unlike the survey, a prescription can be opened for both open and closed visits.
    const auto v = selectedVisit();
    if (!v) {
        gui::MessageBox::warning(this, QStringLiteral("请先选中要开营养处方的随访。"),
                                 QStringLiteral("提示"));
        return;
    }
    gui::openModal(FormPrescription, this, db_, *v);
}
