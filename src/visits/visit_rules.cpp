/*
 * Turns a form of typed text and picked dates into a Visit ready to store, or into one refusal
 * that names the field to go back to, and writes parts of a visit as short text. checkVisit takes
 * the typed form and what is known of her, settles the delivery date first because the visit's
 * date is judged against it, and then goes through the fields until one fails. The helpers decimal
 * and measure do the number work for it. The functions change no shared state and touch no
 * database, so calls may come in any order.
 */
#include "visits/visit_rules.h"

#include "profile/weight_gain.h"
#include "store/schema.h"

#include <QRegularExpression>

namespace visits {

namespace {

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Up to six significant digits without trailing zeros: 20.0 reads "20" and 118.5 reads "118.5".
// The range messages and the blood pressure text share it.
QString bound(double value) {
    return QString::number(value, 'g', 6);
}

// A decimal as typed: digits with at most one point, nothing else (no sign, exponent or
// "nan"), so that what is stored is what the dietitian sees.
std::optional<double> decimal(const QString& typed) {
    // One to five digits, then optionally a point with one to three more: "70.5" passes, while
    // "70.", ".5" and "1e2" do not. Static, so the pattern is built once.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{1,5}(\\.[0-9]{1,3})?$"));
    const QString text = typed.trimmed();
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

// What measure gives back on failure; checkVisit passes both parts on to its own refuse.
struct Refusal {
    Field field;
    QString text;
};

// An optional measure: empty is "not taken"; anything else must be a number in range.
std::optional<Refusal> measure(const QString& typed, const char* name, const char* unit, Range range,
                               Field field, std::optional<double>& out) {
    // Cleared first, so that an empty or refused text leaves no older value behind.
    out.reset();
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    const auto value = decimal(typed);
    // Both bounds are accepted: with 30–150, "30" passes and "29.9" is refused. Text that is no
    // number gets the same message as one out of range.
    if (!value || *value < range.low || *value > range.high)
        return Refusal{field, QStringLiteral("%1应在 %2–%3 %4 之间。")
                                  .arg(QString::fromUtf8(name), bound(range.low), bound(range.high),
                                       QString::fromUtf8(unit))};
    out = value;
    return std::nullopt;
}

} // namespace

// The order here is the order in which checkVisit stores the ticks. visit_store.cpp joins the
// names with "、" into one column and splits them there again, so no name may contain that mark,
// and a renamed symptom leaves the old word in visits already stored.
const QStringList& symptomNames() {
    static const QStringList names{QStringLiteral("孕吐"),   QStringLiteral("便秘"),
                                   QStringLiteral("水肿"),   QStringLiteral("烧心"),
                                   QStringLiteral("食欲差"), QStringLiteral("腿抽筋")};
    return names;
}

// Stops at the first field that fails, so the order of the checks decides which message she gets.
// Success shows in result.visit and not in result.delivery, which may already be set when a later
// field is refused.
CheckResult checkVisit(const VisitForm& form, const VisitContext& context) {
    CheckResult result;
    // Returns a copy of result as it stands; since visit is filled in at the very end, a refusal
    // carries none.
    auto refuse = [&result](Field field, const QString& text) {
        result.field = field;
        result.refusal = text;
        return result;
    };
    const QString stage = context.storedStage;
    const bool pregnant = stage == store::schema::storedText(store::schema::Stage::Pregnant);
    const bool lactating = stage == store::schema::storedText(store::schema::Stage::Lactating);

    // The delivery date first: the visit's date is judged against it.
    QDate delivery = context.delivery;
    // A date asked for on the form takes the place of the stored one in the checks below and is
    // handed back for storing. It may be today, but must lie after the last period, not on it.
    if (form.asksDelivery) {
        if (!form.delivery.isValid())
            return refuse(Field::Delivery, QStringLiteral("请选择分娩日期。"));
        if (form.delivery > context.today)
            return refuse(Field::Delivery, QStringLiteral("分娩日期不能晚于今天。"));
        if (context.lastPeriod.isValid() && form.delivery <= context.lastPeriod)
            return refuse(
                Field::Delivery,
                QStringLiteral("分娩日期应晚于末次月经日期（%1）。").arg(dateText(context.lastPeriod)));
        delivery = form.delivery;
        result.delivery = delivery;
    } else if (lactating && !delivery.isValid()) {
        // Without a delivery date the visit of a lactating mother could not be placed in time, so
        // it is asked for before the rest.
        return refuse(Field::Delivery, QStringLiteral("请先填写分娩日期。"));
    }

    if (!form.date.isValid())
        return refuse(Field::Date, QStringLiteral("请选择随访日期。"));
    if (form.date > context.today)
        return refuse(Field::Date, QStringLiteral("随访日期不能晚于今天。"));
    if (pregnant && context.lastPeriod.isValid() && form.date < context.lastPeriod)
        return refuse(
            Field::Date,
            QStringLiteral("随访日期不能早于末次月经日期（%1）。").arg(dateText(context.lastPeriod)));
    // The day of the birth itself is accepted; delivery is valid here, as the check above has
    // already refused a mother without one.
    if (lactating && form.date < delivery)
        return refuse(Field::Date,
                      QStringLiteral("随访日期不能早于分娩日期（%1）。").arg(dateText(delivery)));
    // The limit is 3 × 366 = 1098 days: day 1098 passes, day 1099 is refused.
    if (lactating && delivery.daysTo(form.date) > kMaxDaysAfterDelivery)
        return refuse(Field::Date,
                      QStringLiteral("随访日期距分娩日期（%1）超过三年，请核对随访日期或分娩日期。")
                          .arg(dateText(delivery)));
    if (context.otherVisitDates.contains(form.date))
        return refuse(Field::Date,
                      QStringLiteral("%1 已有随访记录，请选择其他随访日期。").arg(dateText(form.date)));

    Visit visit;
    visit.date = form.date;
    // Weight is the one measure that must be filled in, so it has its own check and message
    // instead of going through measure, which lets an empty text pass.
    if (form.weight.trimmed().isEmpty())
        return refuse(Field::Weight, QStringLiteral("请输入体重（%1–%2 kg）。")
                                         .arg(bound(kWeightRange.low), bound(kWeightRange.high)));
    const auto weight = decimal(form.weight);
    if (!weight || *weight < kWeightRange.low || *weight > kWeightRange.high)
        return refuse(Field::Weight, QStringLiteral("体重应在 %1–%2 kg 之间。")
                                         .arg(bound(kWeightRange.low), bound(kWeightRange.high)));
    visit.weightKg = *weight;

    const bool hasSystolic = !form.systolic.trimmed().isEmpty();
    const bool hasDiastolic = !form.diastolic.trimmed().isEmpty();
    // The cursor goes to the empty one of the two: with just the systolic typed, the refusal names
    // Diastolic.
    if (hasSystolic != hasDiastolic)
        return refuse(hasSystolic ? Field::Diastolic : Field::Systolic,
                      QStringLiteral("血压请同时填写收缩压和舒张压。"));
    // The rows hold references into form and visit, so measure writes straight into the visit
    // being built. Their order is the order in which refusals come up.
    const struct {
        const QString& typed;
        const char* name;
        const char* unit;
        Range range;
        Field field;
        std::optional<double>& out;
    } measures[] = {
        {form.systolic, "收缩压", "mmHg", kSystolicRange, Field::Systolic, visit.systolic},
        {form.diastolic, "舒张压", "mmHg", kDiastolicRange, Field::Diastolic, visit.diastolic},
        {form.haemoglobin, "血红蛋白", "g/L", kHaemoglobinRange, Field::Haemoglobin, visit.haemoglobin},
        {form.fastingGlucose, "空腹血糖", "mmol/L", kGlucoseRange, Field::FastingGlucose,
         visit.fastingGlucose},
        {form.ogtt0, "OGTT 0 h 血糖", "mmol/L", kGlucoseRange, Field::Ogtt0, visit.ogtt0},
        {form.ogtt1, "OGTT 1 h 血糖", "mmol/L", kGlucoseRange, Field::Ogtt1, visit.ogtt1},
        {form.ogtt2, "OGTT 2 h 血糖", "mmol/L", kGlucoseRange, Field::Ogtt2, visit.ogtt2},
    };
    for (const auto& m : measures)
        if (const auto refusal = measure(m.typed, m.name, m.unit, m.range, m.field, m.out))
            return refuse(refusal->field, refusal->text);
    // The ranges overlap between 60 and 150, so 90 over 110 gets through them and is caught here;
    // equal values are refused too. Looking at systolic alone is enough, since the pair was typed
    // together and both were read.
    if (visit.systolic && *visit.systolic <= *visit.diastolic)
        return refuse(Field::Systolic, QStringLiteral("收缩压应高于舒张压。"));

    // Walking the known names instead of the ticks puts them in list order and drops unknown ones:
    // 水肿 ticked before 孕吐 is stored as 孕吐, 水肿.
    for (const QString& s : symptomNames())
        if (form.symptoms.contains(s))
            visit.symptoms << s;
    visit.note = form.note.trimmed();
    if (visit.note.size() > kMaxNoteLength)
        return refuse(Field::Note, QStringLiteral("备注不能超过 %1 个字。").arg(kMaxNoteLength));
    visit.hyperglycaemia = form.hyperglycaemia;
    visit.anaemia = form.anaemia;
    visit.multiple = form.multiple;
    visit.diagnosis = form.diagnosis.trimmed();
    if (visit.diagnosis.size() > kMaxDiagnosisLength)
        return refuse(Field::Diagnosis,
                      QStringLiteral("营养诊断不能超过 %1 个字。").arg(kMaxDiagnosisLength));

    if (const auto refusal = measure(form.energyTarget, "能量目标", "kcal", kEnergyRange, Field::EnergyTarget,
                                     visit.energyTargetKcal))
        return refuse(refusal->field, refusal->text);

    // With the box off, a date left in the picker is ignored and nextVisit stays invalid, which is
    // stored as null.
    if (form.hasNextVisit) {
        if (!form.nextVisit.isValid())
            return refuse(Field::NextVisit, QStringLiteral("请选择下次随访日期。"));
        if (form.nextVisit <= form.date)
            return refuse(Field::NextVisit, QStringLiteral("下次随访日期应晚于本次随访日期。"));
        // 366 days lets the same date next year through, even across a 29 February.
        if (form.date.daysTo(form.nextVisit) > kMaxDaysToNextVisit)
            return refuse(Field::NextVisit, QStringLiteral("下次随访日期不能晚于本次随访一年以后。"));
        visit.nextVisit = form.nextVisit;
    }
    // id is still 0 and closed false here; correctVisit finds its row by id, so the caller has to
    // set it before a correction.
    result.visit = visit;
    return result;
}

// The stage decides which date counts. For a lactating mother 44 days after the birth gives 6+2,
// and a day before the birth falls back to the pregnancy week if the last period is known.
QString visitWeekText(const QString& storedStage, const QDate& lastPeriod, const QDate& delivery,
                      const QDate& date) {
    namespace wg = profile::weightgain;
    auto pregnancyWeek = [&] {
        return QStringLiteral("孕 %1 周").arg(wg::calendarWeekText(wg::calendarDays(lastPeriod, date)));
    };
    if (storedStage == store::schema::storedText(store::schema::Stage::Pregnant) && lastPeriod.isValid())
        return pregnancyWeek();
    if (storedStage == store::schema::storedText(store::schema::Stage::Lactating) && delivery.isValid()) {
        if (date >= delivery)
            return QStringLiteral("产后 %1 周").arg(wg::calendarWeekText(int(delivery.daysTo(date))));
        // A visit of her pregnancy, made before she was saved as a mother: a week of the
        // pregnancy, never a negative week after the birth.
        if (lastPeriod.isValid() && date >= lastPeriod)
            return pregnancyWeek();
    }
    return {};
}

// Needs both values; one alone gives the empty text.
QString bloodPressureText(const Visit& visit) {
    if (!visit.systolic || !visit.diastolic)
        return {};
    return QStringLiteral("%1/%2").arg(bound(*visit.systolic), bound(*visit.diastolic));
}

QString flagsText(const Visit& visit) {
    QStringList flags;
    if (visit.hyperglycaemia)
        flags << QStringLiteral("妊娠期高血糖");
    if (visit.anaemia)
        flags << QStringLiteral("贫血");
    if (visit.multiple)
        flags << QStringLiteral("多胎");
    return flags.join(QStringLiteral("、"));
}

} // namespace visits
