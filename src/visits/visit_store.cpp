/*
 * Keeps visits in the client's database and freezes the food survey that belongs to each. A visit
 * starts open (gb=0) through addVisit, may be changed by correctVisit, and is ended by closeVisit,
 * which copies the working survey tables ts and foodcheck and the analysis into tables keyed by
 * the visit's id and then empties the working ones. surveyOf and trend read those kept copies, and
 * copySurveyBack puts an old survey back to work on. Functions that write do so inside one
 * transaction, and addVisit keeps a second visit from being open beside the first.
 */
#include "visits/visit_store.h"

#include "analysis/food_guide.h"
#include "analysis/intake_analysis.h"
#include "profile/rules.h"
#include "profile/weight_gain.h"
#include "profile/weight_log.h"
#include "store/database.h"
#include "store/query.h"

#include <QHash>
#include <QVariant>

namespace visits {

namespace {

// Year, month, day with leading zeros, so that sorting the stored text, as visitList does, sorts
// by date. Reading and writing share it.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Text that does not fit the format gives an invalid QDate, which the code here takes as "no
// date".
QDate dateOf(const store::Field& field) {
    return QDate::fromString(field.asString(), kDateFormat);
}

// An empty optional becomes a null column and optionalOf turns it back, so "not taken" is not
// mistaken for a measured 0.
QVariant optionalValue(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

std::optional<double> optionalOf(const store::Field& field) {
    if (field.isNull())
        return std::nullopt;
    return field.asDouble();
}

// Opens no transaction of its own; callers hold one around several calls. The row count of execute
// is dropped, which is why correctVisit, needing it, uses its own query.
void run(store::Database& db, const QString& sql, const QVariantMap& values = {}) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
}

// Takes the first value of the result, so it suits statements such as select count(*).
qint64 count(store::Database& db, const QString& sql, const QVariantMap& values = {}) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    return q.scalar().asInt();
}

// Shared by visitList and openVisit. visitOf reads by name, so the order is free, but a new column
// has to be added here, in visitOf, in bindVisit and in the insert and update statements.
const QString kVisitColumns = QStringLiteral(
    "id, rq, tz, ssy, szy, hb, kfxt, ogtt0, ogtt1, ogtt2, zz, bz, gxt, px, dt, zd, nlmb, xcrq, gb");

Visit visitOf(const store::Query& q) {
    Visit v;
    v.id = q.field(QStringLiteral("id")).asInt();
    v.date = dateOf(q.field(QStringLiteral("rq")));
    v.weightKg = q.field(QStringLiteral("tz")).asDouble();
    v.systolic = optionalOf(q.field(QStringLiteral("ssy")));
    v.diastolic = optionalOf(q.field(QStringLiteral("szy")));
    v.haemoglobin = optionalOf(q.field(QStringLiteral("hb")));
    v.fastingGlucose = optionalOf(q.field(QStringLiteral("kfxt")));
    v.ogtt0 = optionalOf(q.field(QStringLiteral("ogtt0")));
    v.ogtt1 = optionalOf(q.field(QStringLiteral("ogtt1")));
    v.ogtt2 = optionalOf(q.field(QStringLiteral("ogtt2")));
    const QString symptoms = q.field(QStringLiteral("zz")).asString();
    // Splitting an empty string would give a list with one empty name instead of an empty list.
    if (!symptoms.isEmpty())
        v.symptoms = symptoms.split(QStringLiteral("、"));
    v.note = q.field(QStringLiteral("bz")).asString();
    v.hyperglycaemia = q.field(QStringLiteral("gxt")).asInt() != 0;
    v.anaemia = q.field(QStringLiteral("px")).asInt() != 0;
    v.multiple = q.field(QStringLiteral("dt")).asInt() != 0;
    v.diagnosis = q.field(QStringLiteral("zd")).asString();
    v.energyTargetKcal = optionalOf(q.field(QStringLiteral("nlmb")));
    v.nextVisit = dateOf(q.field(QStringLiteral("xcrq")));
    v.closed = q.field(QStringLiteral("gb")).asInt() != 0;
    return v;
}

// Binds what the insert and the update have in common. id and gb are left out: the insert sets gb
// itself and the update names id in its condition, so neither can be changed through here.
void bindVisit(store::Query& q, const Visit& v) {
    q.bind(QStringLiteral("rq"), v.date.toString(kDateFormat));
    q.bind(QStringLiteral("tz"), v.weightKg);
    q.bind(QStringLiteral("ssy"), optionalValue(v.systolic));
    q.bind(QStringLiteral("szy"), optionalValue(v.diastolic));
    q.bind(QStringLiteral("hb"), optionalValue(v.haemoglobin));
    q.bind(QStringLiteral("kfxt"), optionalValue(v.fastingGlucose));
    q.bind(QStringLiteral("ogtt0"), optionalValue(v.ogtt0));
    q.bind(QStringLiteral("ogtt1"), optionalValue(v.ogtt1));
    q.bind(QStringLiteral("ogtt2"), optionalValue(v.ogtt2));
    q.bind(QStringLiteral("zz"), v.symptoms.join(QStringLiteral("、")));
    q.bind(QStringLiteral("bz"), v.note);
    q.bind(QStringLiteral("gxt"), v.hyperglycaemia ? 1 : 0);
    q.bind(QStringLiteral("px"), v.anaemia ? 1 : 0);
    q.bind(QStringLiteral("dt"), v.multiple ? 1 : 0);
    q.bind(QStringLiteral("zd"), v.diagnosis);
    q.bind(QStringLiteral("nlmb"), optionalValue(v.energyTargetKcal));
    // An invalid date goes in as null, and dateOf gives an invalid date back.
    q.bind(QStringLiteral("xcrq"),
           v.nextVisit.isValid() ? QVariant(v.nextVisit.toString(kDateFormat)) : QVariant());
}

// An invalid date means the form did not ask, and the stored one is kept. Otherwise the table is
// emptied and row 1 written anew, the row storedDelivery reads.
void storeDelivery(store::Database& db, const QDate& delivery) {
    if (!delivery.isValid())
        return;
    run(db, QStringLiteral("delete from sffm"));
    run(db, QStringLiteral("insert into sffm (id, rq) values (1, :rq)"),
        {{QStringLiteral("rq"), delivery.toString(kDateFormat)}});
}

// Removes what closeVisit kept for this id. A table name cannot be bound as a parameter, so it is
// put into the text from this fixed list; a further kept table must be added here, or its rows
// outlive the visit.
void deleteSurvey(store::Database& db, qint64 id) {
    for (const char* table : {"sfts", "sffoodcheck", "sfyysfx", "sfsdrn", "sfceng"})
        run(db, QStringLiteral("delete from %1 where sfid=:id").arg(QLatin1String(table)),
            {{QStringLiteral("id"), id}});
}

} // namespace

// Reads one row of personinf; with an empty table the facts come back with their defaults.
ClientFacts clientFacts(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select name, csjd, yq_jd, mcyjrq, yltz, high from personinf limit 1"));
    q.open();
    ClientFacts facts;
    if (q.eof())
        return facts;
    facts.name = q.field(QStringLiteral("name")).asString();
    facts.storedStage = q.field(QStringLiteral("csjd")).asString();
    facts.storedPeriod = q.field(QStringLiteral("yq_jd")).asString();
    facts.lastPeriod = dateOf(q.field(QStringLiteral("mcyjrq")));
    // The profile stores its date picker for every stage, hidden outside pregnancy, where it
    // holds the day of her first save. Only a record saved in pregnancy (which alone writes the
    // period) holds a real last period; a mother first met after the birth has none, and her
    // delivery is not to be judged against the day her profile was saved.
    if (facts.storedStage != store::schema::storedText(store::schema::Stage::Pregnant) &&
        facts.storedPeriod.isEmpty())
        facts.lastPeriod = QDate();
    facts.prePregnancyKg = q.field(QStringLiteral("yltz")).asDouble();
    facts.heightCm = q.field(QStringLiteral("high")).asDouble();
    return facts;
}

// Null when no index can be worked out or the weight before pregnancy is not above 0; trend then
// gives no verdict. The caller does not own the row pointed to.
const profile::weightgain::GainClassRow* gainClassOf(const ClientFacts& facts) {
    const auto bmi = profile::bodyMassIndex(profile::Fixed4::fromDouble(facts.prePregnancyKg),
                                            profile::Fixed4::fromDouble(facts.heightCm));
    if (!bmi || facts.prePregnancyKg <= 0)
        return nullptr;
    return &profile::weightgain::classOf(profile::weightgain::standard(), profile::storedValue(*bmi));
}

// The gain is judged for a woman who is pregnant now. A mother whose last period is still on
// record gets weeks for her pregnancy visits, but no verdicts.
bool pregnancyJudged(const ClientFacts& facts) {
    return facts.storedStage == store::schema::storedText(store::schema::Stage::Pregnant) &&
           facts.lastPeriod.isValid();
}

QDate storedDelivery(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select rq from sffm where id=1"));
    q.open();
    return q.eof() ? QDate() : dateOf(q.field(QStringLiteral("rq")));
}

// Oldest first, with id settling equal dates; trend keeps this order for its points.
QList<Visit> visitList(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select %1 from sfjl order by rq, id").arg(kVisitColumns));
    q.open();
    QList<Visit> list;
    for (q.first(); !q.eof(); q.next())
        list.append(visitOf(q));
    return list;
}

// addVisit lets one visit be open at a time; should there be more, the lowest id is taken.
std::optional<Visit> openVisit(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select %1 from sfjl where gb=0 order by id limit 1").arg(kVisitColumns));
    q.open();
    if (q.eof())
        return std::nullopt;
    return visitOf(q);
}

bool addVisit(store::Database& db, const Visit& visit, const QDate& delivery) {
    store::Transaction transaction(db);
    // Checked inside the transaction that inserts, so check and insert belong together. False
    // leaves before anything is written.
    if (count(db, QStringLiteral("select count(*) from sfjl where gb=0")) > 0)
        return false;
    store::Query q(db);
    // gb is a fixed 0 whatever visit.closed says, and id is left to the database.
    q.setSql(
        QStringLiteral("insert into sfjl (rq, tz, ssy, szy, hb, kfxt, ogtt0, ogtt1, ogtt2, zz, bz, gxt, px, "
                       "dt, zd, nlmb, xcrq, gb) values (:rq, :tz, :ssy, :szy, :hb, :kfxt, :ogtt0, :ogtt1, "
                       ":ogtt2, :zz, :bz, :gxt, :px, :dt, :zd, :nlmb, :xcrq, 0)"));
    bindVisit(q, visit);
    q.execute();
    // The weight goes into the weight log as well, under the visit's date; correctVisit has to
    // keep the two in step.
    profile::recordWeightOfDay(db, visit.date, visit.weightKg);
    storeDelivery(db, delivery);
    transaction.commit();
    return true;
}

bool correctVisit(store::Database& db, const Visit& visit, const QDate& delivery) {
    store::Transaction transaction(db);
    // Read before the update, because the old date and weight are needed below to find the
    // weighing and are overwritten by then.
    const std::optional<Visit> before = openVisit(db);
    store::Query q(db);
    q.setSql(
        QStringLiteral("update sfjl set rq=:rq, tz=:tz, ssy=:ssy, szy=:szy, hb=:hb, kfxt=:kfxt, "
                       "ogtt0=:ogtt0, ogtt1=:ogtt1, ogtt2=:ogtt2, zz=:zz, bz=:bz, gxt=:gxt, px=:px, dt=:dt, "
                       "zd=:zd, nlmb=:nlmb, xcrq=:xcrq where id=:id and gb=0"));
    bindVisit(q, visit);
    q.bind(QStringLiteral("id"), visit.id);
    // No row changed means the visit is gone or already closed. Returning here leaves the weight
    // log and the delivery date untouched.
    if (q.execute() == 0)
        return false;
    // A date typed wrong at first: the weighing the visit wrote goes with it.
    if (before && before->id == visit.id)
        profile::moveWeighingOfDay(db, before->date, before->weightKg, visit.date);
    // After the move, so that the corrected weight lands on the corrected day: a visit changed
    // from 1 March at 60 kg to 2 March at 61 kg first moves its weighing to the 2nd, then records
    // 61 there.
    profile::recordWeightOfDay(db, visit.date, visit.weightKg);
    storeDelivery(db, delivery);
    transaction.commit();
    return true;
}

// Works for open and closed visits alike. The weight log and the delivery date are not changed
// here.
void deleteVisit(store::Database& db, qint64 id) {
    store::Transaction transaction(db);
    deleteSurvey(db, id);
    run(db, QStringLiteral("delete from sfjl where id=:id"), {{QStringLiteral("id"), id}});
    transaction.commit();
}

// The order matters: check that the visit is open, clear old copies, analyse, copy, and only then
// empty the working tables and set gb=1. A single commit at the end covers the whole sequence, so
// the survey is not removed from the working tables without its copy being kept.
CloseOutcome closeVisit(store::Database& db, qint64 id) {
    store::Transaction transaction(db);
    const QVariantMap key{{QStringLiteral("id"), id}};
    // An unknown id and a visit already closed both give NotOpen, so a second call cannot replace
    // a kept survey with the emptied working tables.
    if (count(db, QStringLiteral("select count(*) from sfjl where id=:id and gb=0"), key) == 0)
        return CloseOutcome::NotOpen;
    // Left over by an earlier visit of this id (a deleted and reused row): never mixed in.
    deleteSurvey(db, id);

    const analysis::IntakeAnalysis result = analysis::analyseIntake(db);
    run(db, QStringLiteral("insert into sfts (sfid, tsid) select :id, tsid from ts order by tsid"), key);
    // Copied in rowid order, because surveyOf and copySurveyBack sort the kept rows by rowid to
    // bring the foods back in the order of entry.
    run(db,
        QStringLiteral("insert into sffoodcheck (sfid, foodid, tc, swname, zl, cc) "
                       "select :id, foodid, tc, swname, zl, cc from foodcheck order by rowid"),
        key);
    // Without survey days there are no nutrient, share or food guide results to keep; the visit is
    // still closed, and the outcome says so.
    if (!result.noDays) {
        run(db,
            QStringLiteral("insert into sfyysfx (sfid, id, yyname, unit, srl, ckl, cz, dris) "
                           "select :id, id, yyname, unit, srl, ckl, cz, dris from lsyysfx order by id"),
            key);
        run(db,
            QStringLiteral("insert into sfsdrn (sfid, id, yyname, value1) "
                           "select :id, id, yyname, value1 from sdrn order by id"),
            key);
        const ClientFacts facts = clientFacts(db);
        namespace fg = analysis::foodguide;
        // Compared against the guide column for her stage and period as the profile has them at
        // closing. The result is kept as text and numbers, so a later change of stage does not
        // alter it.
        const auto lines = fg::compare(fg::foodGuide(), result.layerSums, result.days,
                                       fg::columnFor(facts.storedStage, facts.storedPeriod));
        store::Query layer(db);
        int order = 0;
        for (const fg::LayerLine& line : lines) {
            layer.setSql(QStringLiteral("insert into sfceng (sfid, xh, ceng, zl, tjl, pj) "
                                        "values (:id, :xh, :ceng, :zl, :tjl, :pj)"));
            layer.bind(QStringLiteral("id"), id);
            // Counts from 1 and serves as the sort key that gives surveyOf the lines in the order
            // of the comparison.
            layer.bind(QStringLiteral("xh"), ++order);
            layer.bind(QStringLiteral("ceng"), fg::layerName(line.layer));
            layer.bind(QStringLiteral("zl"), line.grams);
            // A layer without a recommended amount gets an empty text, by which trend leaves it
            // out of the layers judged.
            layer.bind(QStringLiteral("tjl"),
                       line.amount ? fg::amountText(*line.amount, line.reading) : QString());
            // trend counts the layers met by comparing this stored wording with verdictText, so a
            // changed wording would no longer match the visits closed before.
            layer.bind(QStringLiteral("pj"), fg::verdictText(line.verdict));
            layer.execute();
        }
    }
    // Reached with or without survey days, so the next visit starts from empty working tables.
    run(db, QStringLiteral("delete from foodcheck"));
    run(db, QStringLiteral("delete from ts"));
    run(db, QStringLiteral("update sfjl set gb=1 where id=:id"), key);
    transaction.commit();
    return result.noDays ? CloseOutcome::ClosedWithoutSurvey : CloseOutcome::Closed;
}

// Rebuilds a survey from the kept tables without analysing again. A visit that is still open, or
// was closed without days, has no nutrient, share or layer rows, and those parts keep their
// defaults. One query object serves the five statements in turn, with the id bound anew after each
// setSql.
Survey surveyOf(store::Database& db, qint64 visitId) {
    Survey survey;
    store::Query q(db);
    q.setSql(QStringLiteral("select tsid from sfts where sfid=:id order by tsid"));
    q.bind(QStringLiteral("id"), visitId);
    q.open();
    for (q.first(); !q.eof(); q.next())
        survey.days.append(int(q.field(QStringLiteral("tsid")).asInt()));
    // Grouped by tc, and in order of entry within a group.
    q.setSql(
        QStringLiteral("select foodid, tc, swname, zl from sffoodcheck where sfid=:id order by tc, rowid"));
    q.bind(QStringLiteral("id"), visitId);
    q.open();
    for (q.first(); !q.eof(); q.next())
        survey.entries.append(
            {int(q.field(QStringLiteral("tc")).asInt()), q.field(QStringLiteral("foodid")).asString(),
             q.field(QStringLiteral("swname")).asString(), q.field(QStringLiteral("zl")).asDouble()});
    q.setSql(QStringLiteral(
        "select id, yyname, unit, srl, ckl, cz, dris from sfyysfx where sfid=:id order by id"));
    q.bind(QStringLiteral("id"), visitId);
    q.open();
    for (q.first(); !q.eof(); q.next())
        survey.nutrients.append(
            {int(q.field(QStringLiteral("id")).asInt()), q.field(QStringLiteral("yyname")).asString(),
             q.field(QStringLiteral("unit")).asString(), q.field(QStringLiteral("srl")).asDouble(),
             q.field(QStringLiteral("ckl")).asDouble(), q.field(QStringLiteral("cz")).asDouble(),
             q.field(QStringLiteral("dris")).asDouble()});
    // Row ids 1 to 3 become places 0 to 2 of shares; the condition on id keeps the index inside
    // the array.
    q.setSql(QStringLiteral("select id, value1 from sfsdrn where sfid=:id and id between 1 and 3"));
    q.bind(QStringLiteral("id"), visitId);
    q.open();
    for (q.first(); !q.eof(); q.next())
        survey.shares[size_t(q.field(QStringLiteral("id")).asInt() - 1)] =
            q.field(QStringLiteral("value1")).asDouble();
    q.setSql(QStringLiteral("select ceng, zl, tjl, pj from sfceng where sfid=:id order by xh"));
    q.bind(QStringLiteral("id"), visitId);
    q.open();
    for (q.first(); !q.eof(); q.next())
        survey.layers.append(
            {q.field(QStringLiteral("ceng")).asString(), q.field(QStringLiteral("zl")).asDouble(),
             q.field(QStringLiteral("tjl")).asString(), q.field(QStringLiteral("pj")).asString()});
    return survey;
}

// Replaces the working survey instead of adding to it, and leaves the kept copy as it is. A visit
// with nothing kept leaves the working tables empty, so a caller can ask workingDaysExist first
// whether entries would be lost.
void copySurveyBack(store::Database& db, qint64 visitId) {
    store::Transaction transaction(db);
    const QVariantMap key{{QStringLiteral("id"), visitId}};
    run(db, QStringLiteral("delete from foodcheck"));
    run(db, QStringLiteral("delete from ts"));
    run(db, QStringLiteral("insert into ts (tsid) select tsid from sfts where sfid=:id order by tsid"), key);
    run(db,
        QStringLiteral("insert into foodcheck (foodid, tc, swname, zl, cc) "
                       "select foodid, tc, swname, zl, cc from sffoodcheck where sfid=:id order by rowid"),
        key);
    transaction.commit();
}

bool workingDaysExist(store::Database& db) {
    return count(db, QStringLiteral("select count(*) from ts")) > 0;
}

// Builds one point per visit, then fills in the kept survey figures. Week, gain and verdict are
// worked out afresh from the present profile at each call, while percentages, shares and layers
// are those stored at closing.
QList<TrendPoint> trend(store::Database& db) {
    const ClientFacts facts = clientFacts(db);
    const QDate delivery = storedDelivery(db);
    const profile::weightgain::GainClassRow* row = gainClassOf(facts);
    QList<TrendPoint> points;
    // Maps a visit's id to its index in points, not to an address, since the list may move its
    // elements while it grows.
    QHash<qint64, int> at;
    for (const Visit& v : visitList(db)) {
        TrendPoint p;
        p.visit = v;
        p.week = visitWeekText(facts.storedStage, facts.lastPeriod, delivery, v.date);
        if (facts.lastPeriod.isValid())
            p.pregnancyDay = profile::weightgain::calendarDays(facts.lastPeriod, v.date);
        // Both a gain class and a current pregnancy with a last period are needed; otherwise
        // judged stays unset and gain and verdict are not filled.
        if (row && pregnancyJudged(facts)) {
            namespace wg = profile::weightgain;
            p.judged = true;
            // Each weight is turned into whole grams before subtracting, which avoids fractions:
            // 62.5 kg after 55 kg gives 62500 − 55000 = 7500.
            p.gainG = wg::grams(v.weightKg) - wg::grams(facts.prePregnancyKg);
            p.verdict = wg::verdictOnDay(*row, p.pregnancyDay, p.gainG);
        }
        at.insert(v.id, int(points.size()));
        points.append(p);
    }
    // One statement per kept table for every visit at once, so the trend of many visits
    // opens as fast as that of one.
    store::Query q(db);
    // Nutrient ids 1 to 14 go to places 0 to 13 of percent, so this range has to agree with the
    // array's size.
    q.setSql(QStringLiteral("select sfid, id, ckl, dris from sfyysfx where id between 1 and 14"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const auto it = at.constFind(q.field(QStringLiteral("sfid")).asInt());
        // Kept rows whose visit is not in the list are passed over.
        if (it == at.cend())
            continue;
        TrendPoint& p = points[*it];
        // Set before the reference value is looked at: a survey counts as present even where ckl
        // is 0. In that case there is nothing to take a percentage of, and the place in percent
        // keeps its default.
        p.hasSurvey = true;
        if (q.field(QStringLiteral("ckl")).asDouble() != 0)
            p.percent[size_t(q.field(QStringLiteral("id")).asInt() - 1)] =
                q.field(QStringLiteral("dris")).asDouble();
    }
    q.setSql(QStringLiteral("select sfid, id, value1 from sfsdrn where id between 1 and 3"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const auto it = at.constFind(q.field(QStringLiteral("sfid")).asInt());
        if (it != at.cend())
            points[*it].shares[size_t(q.field(QStringLiteral("id")).asInt() - 1)] =
                q.field(QStringLiteral("value1")).asDouble();
    }
    namespace fg = analysis::foodguide;
    // A comparison yields 1 or 0, so each sum counts rows. With five layers of which four have an
    // amount and three read as within it, met is 3 and judged is 4.
    q.setSql(
        QStringLiteral("select sfid, sum(pj=:met) as met, sum(tjl<>'') as judged from sfceng group by sfid"));
    q.bind(QStringLiteral("met"), fg::verdictText(fg::Verdict::Within));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const auto it = at.constFind(q.field(QStringLiteral("sfid")).asInt());
        if (it == at.cend())
            continue;
        points[*it].layersMet = int(q.field(QStringLiteral("met")).asInt());
        points[*it].layersJudged = int(q.field(QStringLiteral("judged")).asInt());
    }
    return points;
}

} // namespace visits
