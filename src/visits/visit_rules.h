#pragma once

// The rules of a visit (随访记录): what each field may hold, checked as the dietitian types
// it, and the week of the visit written as clinicians write it. Plain functions over plain
// values; the visit window reads its controls, calls checkVisit and stores what it gives.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace visits {

// The symptoms a visit can tick, in the order the window shows them.
const QStringList& symptomNames(); // 孕吐, 便秘, 水肿, 烧心, 食欲差, 腿抽筋

// A visit as stored.
struct Visit {
    qint64 id = 0;
    QDate date;
    double weightKg = 0;
    std::optional<double> systolic;       // mmHg
    std::optional<double> diastolic;      // mmHg
    std::optional<double> haemoglobin;    // g/L
    std::optional<double> fastingGlucose; // mmol/L
    std::optional<double> ogtt0;
    std::optional<double> ogtt1;
    std::optional<double> ogtt2;
    QStringList symptoms; // a subset of symptomNames(), in their order
    QString note;
    bool hyperglycaemia = false; // 妊娠期高血糖
    bool anaemia = false;        // 贫血
    bool multiple = false;       // 多胎
    QString diagnosis;           // 营养诊断
    std::optional<double> energyTargetKcal;
    QDate nextVisit; // invalid when none is set
    bool closed = false;
};

// The fields as typed: numbers as text (empty = not taken), dates as picked.
struct VisitForm {
    QDate date;
    QString weight;
    QString systolic;
    QString diastolic;
    QString haemoglobin;
    QString fastingGlucose;
    QString ogtt0;
    QString ogtt1;
    QString ogtt2;
    QStringList symptoms;
    QString note;
    bool hyperglycaemia = false;
    bool anaemia = false;
    bool multiple = false;
    QString diagnosis;
    QString energyTarget;
    bool hasNextVisit = false;
    QDate nextVisit;
    // A lactating mother's delivery date, when the form asks for it.
    bool asksDelivery = false;
    QDate delivery;
};

// What the check knows of her besides the form.
struct VisitContext {
    QDate today;
    QString storedStage; // personinf.csjd: "育龄", "孕妇", "乳母"
    QDate lastPeriod;    // invalid when none is stored
    QDate delivery;      // a lactating mother's delivery date already stored, else invalid
    // Other visits' dates (not the one being corrected): one visit a day.
    QList<QDate> otherVisitDates;
};

// The field a refusal is about, so the window can put the cursor there.
enum class Field {
    None,
    Date,
    Weight,
    Systolic,
    Diastolic,
    Haemoglobin,
    FastingGlucose,
    Ogtt0,
    Ogtt1,
    Ogtt2,
    Note,
    Diagnosis,
    EnergyTarget,
    NextVisit,
    Delivery
};

struct CheckResult {
    std::optional<Visit> visit; // set when every field is acceptable
    Field field = Field::None;
    QString refusal; // one Chinese sentence naming the field
    QDate delivery;  // the delivery date to store, when the form asked for it
};
CheckResult checkVisit(const VisitForm& form, const VisitContext& context);

// The plausible ranges, bounds included.
struct Range {
    double low;
    double high;
};
inline constexpr Range kWeightRange{20.0, 300.0};
inline constexpr Range kSystolicRange{60.0, 250.0};
inline constexpr Range kDiastolicRange{30.0, 150.0};
inline constexpr Range kHaemoglobinRange{30.0, 250.0};
inline constexpr Range kGlucoseRange{1.0, 35.0};
inline constexpr Range kEnergyRange{800.0, 5000.0};
inline constexpr int kMaxNoteLength = 200;
inline constexpr int kMaxDiagnosisLength = 200;
// The next visit lies after the visit and within this many days of it.
inline constexpr int kMaxDaysToNextVisit = 366;
// A lactating mother is followed up to this many days after the delivery.
inline constexpr int kMaxDaysAfterDelivery = 3 * 366;

// The week of a visit as the clinic writes it: "孕 20+3 周" for a pregnancy (calendar days
// from the last period), "产后 6+2 周" for a lactating mother (from the delivery date; a visit
// of hers before it is a week of the pregnancy), and an empty text when neither date is known
// or she is not pregnant nor lactating.
QString visitWeekText(const QString& storedStage, const QDate& lastPeriod, const QDate& delivery,
                      const QDate& date);

// "120/80" or "" when not taken.
QString bloodPressureText(const Visit& visit);
// The flags ticked, joined by "、"; empty when none.
QString flagsText(const Visit& visit);

} // namespace visits
