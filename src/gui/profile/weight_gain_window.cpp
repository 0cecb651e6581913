#include "gui/profile/weight_gain_window.h"

#include "gui/caption.h"

#include "common/clock.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/widgets/list_table.h"
#include "gui/widgets/weight_gain_chart_widget.h"
#include "profile/profile_store.h"
#include "profile/rules.h"
#include "reports/weight_gain_chart.h"
#include "store/database.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

WeightGainWindow* FormWeightGain = nullptr;

namespace wg = profile::weightgain;

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, bool wrap = true) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(wrap);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QString kg(double value, int decimals = 1) {
    return QString::number(value, 'f', decimals);
}

} // namespace

WeightGainWindow::WeightGainWindow(QWidget* opener, store::Database& db) : QDialog(opener), db_(db) {
    setObjectName(QStringLiteral("WeightGainWindow"));
    gui::nameHerInCaption(this, QStringLiteral("体重增长"), db_);
    resize(900, 680);

    BmiLabel = makeLabel(this, "BmiLabel");
    RecommendationLabel = makeLabel(this, "RecommendationLabel");

    LogTable = gui::listTable(this, "LogTable",
                              {QStringLiteral("日期"), QStringLiteral("孕周"), QStringLiteral("体重（kg）"),
                               QStringLiteral("较孕前增重（kg）"), QStringLiteral("备注")});
    LogTable->setMinimumWidth(380);

    DateEdit = new QDateEdit(common::today(), this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateEdit->setCalendarPopup(true);
    WeightEdit = new QLineEdit(this);
    WeightEdit->setObjectName(QStringLiteral("WeightEdit"));
    WeightEdit->setPlaceholderText(QStringLiteral("体重 kg"));
    WeightEdit->setMaxLength(8);
    NoteEdit = new QLineEdit(this);
    NoteEdit->setObjectName(QStringLiteral("NoteEdit"));
    NoteEdit->setPlaceholderText(QStringLiteral("备注"));
    NoteEdit->setMaxLength(100);
    AddButton = makeButton(this, "AddButton", QStringLiteral("添加"));
    CorrectButton = makeButton(this, "CorrectButton", QStringLiteral("修改"));
    DeleteButton = makeButton(this, "DeleteButton", QStringLiteral("删除"));
    CloseButton = makeButton(this, "CloseButton", QStringLiteral("关闭"));

    auto* chart = new gui::WeightGainChartWidget(this);
    Chart = chart;
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setMinimumSize(440, 300);
    VerdictLabel = makeLabel(this, "VerdictLabel");
    QFont strong = VerdictLabel->font();
    strong.setBold(true);
    VerdictLabel->setFont(strong);
    RateLabel = makeLabel(this, "RateLabel");
    PhysiqueRuleLabel = makeLabel(this, "PhysiqueRuleLabel");
    DerivedNoteLabel = makeLabel(this, "DerivedNoteLabel");
    DerivedNoteLabel->setStyleSheet(QStringLiteral("color: #777777;"));

    auto* editors = new QHBoxLayout;
    editors->addWidget(DateEdit);
    editors->addWidget(WeightEdit);
    editors->addWidget(NoteEdit, 1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(AddButton);
    actions->addWidget(CorrectButton);
    actions->addWidget(DeleteButton);
    actions->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(LogTable, 1);
    left->addLayout(editors);
    left->addLayout(actions);
    auto* right = new QVBoxLayout;
    right->addWidget(Chart, 1);
    right->addWidget(VerdictLabel);
    right->addWidget(RateLabel);
    right->addWidget(PhysiqueRuleLabel);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 4);
    middle->addLayout(right, 5);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DerivedNoteLabel, 1);
    bottom->addWidget(CloseButton);
    auto* page = new QVBoxLayout(this);
    page->addWidget(BmiLabel);
    page->addWidget(RecommendationLabel);
    page->addLayout(middle, 1);
    page->addLayout(bottom);

    gui::connectGuarded(AddButton, &QPushButton::clicked, this, &WeightGainWindow::AddButtonClick);
    gui::connectGuarded(CorrectButton, &QPushButton::clicked, this, &WeightGainWindow::CorrectButtonClick);
    gui::connectGuarded(DeleteButton, &QPushButton::clicked, this, &WeightGainWindow::DeleteButtonClick);
    gui::connectGuarded(LogTable, &QTableWidget::itemSelectionChanged, this,
                        &WeightGainWindow::LogTableSelectionChange);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    // The profile as last saved: the log is judged against the weight and date stored with it.
    const profile::StoredFigures stored = profile::storedFigures(db_);
    prePregnancyKg_ = stored.prePregnancyKg;
    currentKg_ = stored.currentKg;
    storedWeek_ = stored.pregnancyWeek;
    lastPeriod_ = stored.lastPeriod;
    // No profile stored (height 0) leaves the index at 0.
    if (const auto bmi = profile::bodyMassIndex(profile::Fixed4::fromDouble(prePregnancyKg_),
                                                profile::Fixed4::fromDouble(stored.heightCm)))
        storedBmi_ = profile::storedValue(*bmi);
    load();
}

void WeightGainWindow::load() {
    log_ = profile::loggedWeights(db_);
    QList<wg::WeightEntry> entries;
    for (const profile::LoggedWeight& e : std::as_const(log_))
        entries.append({e.date, e.weightKg});
    assessment_ = wg::assess(wg::standard(), storedBmi_, prePregnancyKg_, lastPeriod_, entries);
    const wg::GainClassRow& row = *assessment_.row;

    BmiLabel->setText(QStringLiteral("孕前体质指数 %1 kg/m²（孕前体重 %2 kg）· 按 WS/T 801—2022 分类：%3")
                          .arg(kg(storedBmi_, 2), kg(prePregnancyKg_, 2), row.name));
    RecommendationLabel->setText(QStringLiteral("推荐增重：") + wg::recommendationText(row));
    QString source = wg::standard().source;
    if (source.endsWith(QStringLiteral("。")))
        source.chop(1);
    DerivedNoteLabel->setText(
        QStringLiteral("%1。标准未给出逐周范围，图中%2。").arg(source, wg::bandDerivationText(row)));

    const qint64 keep = selectedId();
    LogTable->blockSignals(true);
    // Rows are refilled in place: a row left chosen would now hold another entry (the next one
    // after a deletion), and 修改 or 删除 would act on it. Only the entry chosen before is chosen again.
    LogTable->clearSelection();
    LogTable->setRowCount(int(log_.size()));
    int selectRow = -1;
    for (int i = 0; i < log_.size(); ++i) {
        const profile::LoggedWeight& e = log_[i];
        const QStringList cells{e.date.toString(QStringLiteral("yyyy-MM-dd")),
                                wg::calendarWeekText(wg::calendarDays(lastPeriod_, e.date)),
                                kg(e.weightKg, 2),
                                wg::kilograms(wg::grams(e.weightKg) - wg::grams(prePregnancyKg_), 2), e.note};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, e.id);
            if (c > 0 && c < 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            LogTable->setItem(i, c, item);
        }
        if (e.id == keep)
            selectRow = i;
    }
    LogTable->resizeColumnsToContents();
    if (selectRow >= 0)
        LogTable->selectRow(selectRow);
    LogTable->blockSignals(false);

    auto* chart = static_cast<gui::WeightGainChartWidget*>(Chart);
    chart->chart.row = row;
    chart->chart.gains.clear();
    for (const profile::LoggedWeight& e : std::as_const(log_))
        chart->chart.gains.append({wg::calendarDays(lastPeriod_, e.date) / 7.0,
                                   (wg::grams(e.weightKg) - wg::grams(prePregnancyKg_)) / 1000.0});
    chart->chart.todayWeek = wg::calendarDays(lastPeriod_, common::today()) / 7.0;
    Chart->update();

    if (assessment_.hasEntry) {
        const wg::GainBand& band = assessment_.verdict.band;
        VerdictLabel->setText(QStringLiteral("按 WS/T 801—2022：%1（%2 孕 %3 周，增重 %4 kg，推荐 %5–%6 kg）")
                                  .arg(wg::verdictText(assessment_.verdict),
                                       assessment_.latest.date.toString(QStringLiteral("yyyy-MM-dd")),
                                       wg::calendarWeekText(assessment_.latestDay))
                                  .arg(wg::kilograms(assessment_.gainG, 1), wg::kilograms(band.lowerG, 1),
                                       wg::kilograms(band.upperG, 1)));
    } else {
        VerdictLabel->setText(QStringLiteral("按 WS/T 801—2022：尚无体重记录，无法评价"));
    }
    RateLabel->setText(wg::weeklyRateText(row, assessment_.rate));

    // The physique evaluation's own rule, on the profile as saved, so the two are never taken
    // for one another.
    const profile::BmiClass oldClass = profile::bmiClass(storedBmi_);
    const double weeks = profile::changeWeekCount(profile::Stage::Pregnant, storedWeek_);
    const double change = profile::weeklyChange(currentKg_, prePregnancyKg_, weeks);
    const profile::ChangeBounds bounds = profile::weeklyChangeBounds(oldClass);
    PhysiqueRuleLabel->setText(
        storedWeek_ <= 0
            ? QStringLiteral("按体格评价的每周体重变化：孕周不足一周，不评价")
            : QStringLiteral("按体格评价的每周体重变化（体质指数分级 %1）：%2 kg/周，%3（适宜 %4–%5 kg/周）")
                  .arg(profile::bmiClassWord(oldClass), kg(change, 2),
                       store::schema::storedText(profile::weeklyChangeClass(change, oldClass)),
                       kg(bounds.lower, 2), kg(bounds.upper, 2)));
}

qint64 WeightGainWindow::selectedId() const {
    const QList<QTableWidgetItem*> items = LogTable->selectedItems();
    return items.isEmpty() ? 0 : items.first()->data(Qt::UserRole).toLongLong();
}

void WeightGainWindow::LogTableSelectionChange() {
    const qint64 id = selectedId();
    for (const profile::LoggedWeight& e : std::as_const(log_)) {
        if (e.id != id)
            continue;
        DateEdit->setDate(e.date);
        WeightEdit->setText(kg(e.weightKg, 2));
        NoteEdit->setText(e.note);
    }
}

std::optional<profile::LoggedWeight> WeightGainWindow::editedEntry(qint64 id) {
    const auto weight = profile::Fixed4::parse(WeightEdit->text().trimmed());
    const double value = weight ? weight->toDouble() : 0;
    if (!weight || value < profile::kLoggedWeightMin || value > profile::kLoggedWeightMax) {
        gui::MessageBox::warning(this,
                                 QStringLiteral("请输入正确的体重（%1–%2 kg）。")
                                     .arg(profile::kLoggedWeightMin)
                                     .arg(profile::kLoggedWeightMax),
                                 QStringLiteral("提示"));
        WeightEdit->setFocus();
        WeightEdit->selectAll();
        return std::nullopt;
    }
    const QDate date = DateEdit->date();
    if (lastPeriod_.isValid() && date < lastPeriod_) {
        gui::MessageBox::warning(this,
                                 QStringLiteral("称重日期不能早于末次月经日期（%1）。")
                                     .arg(lastPeriod_.toString(QStringLiteral("yyyy-MM-dd"))),
                                 QStringLiteral("提示"));
        return std::nullopt;
    }
    if (date > common::today()) {
        gui::MessageBox::warning(this, QStringLiteral("称重日期不能晚于今天。"), QStringLiteral("提示"));
        return std::nullopt;
    }
    return profile::LoggedWeight{id, date, weight->toDouble(), NoteEdit->text().trimmed()};
}

void WeightGainWindow::AddButtonClick() {
    const auto entry = editedEntry(0);
    if (!entry)
        return;
    if (!profile::addWeight(db_, *entry)) {
        gui::MessageBox::warning(this,
                                 QStringLiteral("%1 已有体重记录，请选中该记录后修改。")
                                     .arg(entry->date.toString(QStringLiteral("yyyy-MM-dd"))),
                                 QStringLiteral("提示"));
        return;
    }
    load();
}

void WeightGainWindow::CorrectButtonClick() {
    const qint64 id = selectedId();
    if (id == 0) {
        gui::MessageBox::warning(this, QStringLiteral("请先选中要修改的记录。"), QStringLiteral("提示"));
        return;
    }
    const auto entry = editedEntry(id);
    if (!entry)
        return;
    if (!profile::correctWeight(db_, *entry)) {
        gui::MessageBox::warning(this,
                                 QStringLiteral("%1 已有另一条体重记录，未修改。")
                                     .arg(entry->date.toString(QStringLiteral("yyyy-MM-dd"))),
                                 QStringLiteral("提示"));
        return;
    }
    load();
}

void WeightGainWindow::DeleteButtonClick() {
    const qint64 id = selectedId();
    if (id == 0) {
        gui::MessageBox::warning(this, QStringLiteral("请先选中要删除的记录。"), QStringLiteral("提示"));
        return;
    }
    QString date;
    for (const profile::LoggedWeight& e : std::as_const(log_))
        if (e.id == id)
            date = e.date.toString(QStringLiteral("yyyy-MM-dd"));
    if (gui::MessageBox::question(this, QStringLiteral("确定删除 %1 的体重记录吗？").arg(date)) !=
        gui::MessageBox::Answer::Yes)
        return;
    profile::deleteWeight(db_, id);
    load();
}
