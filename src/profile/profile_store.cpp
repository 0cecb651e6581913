#include "profile/profile_store.h"

#include "common/text.h"
#include "profile/weight_log.h"
#include "store/database.h"
#include "store/query.h"

namespace profile {

namespace {

using store::schema::storedText;

// The field of the first row, or a NULL when the table holds no row.
store::Field firstRowField(const store::Query& query, const QString& name) {
    if (query.eof())
        return store::Field();
    return query.field(name);
}

} // namespace

std::variant<ProfileSave, FormProblem> readProfileForm(const ProfileForm& form, const QDate& today) {
    ProfileSave save;
    save.name = common::trimmed(form.name);
    save.numbers.stage = stageOfItem(form.stageItem);
    save.numbers.activity = activityOfItem(form.activityItem);
    save.numbers.lastPeriod = form.lastPeriod;
    const Stage stage = save.numbers.stage;

    const auto age = Fixed4::parse(form.age);
    if (!age)
        return FormProblem{FormField::Age, FormProblem::Kind::NotANumber, stage};
    save.age = *age;

    const auto height = Fixed4::parse(form.height);
    if (!height)
        return FormProblem{FormField::Height, FormProblem::Kind::NotANumber, stage};
    if (heightInMetres(*height).isZero())
        return FormProblem{FormField::Height, FormProblem::Kind::ZeroHeight, stage};
    save.numbers.heightCm = *height;

    const auto weight = Fixed4::parse(form.weight);
    if (!weight)
        return FormProblem{FormField::Weight, FormProblem::Kind::NotANumber, stage};
    if (weight->isZero())
        return FormProblem{FormField::Weight, FormProblem::Kind::ZeroWeight, stage};
    save.numbers.weightKg = *weight;

    if (stage != Stage::ChildbearingAge) {
        const auto current = Fixed4::parse(form.currentWeight);
        if (!current)
            return FormProblem{FormField::CurrentWeight, FormProblem::Kind::NotANumber, stage};
        if (current->isZero())
            return FormProblem{FormField::CurrentWeight, FormProblem::Kind::ZeroWeight, stage};
        save.currentWeight = *current;
    }

    // The height is not 0 here, so the figures exist.
    save.figures = *computeSaveFigures(save.numbers, today);
    return save;
}

QList<UnusualValue> unusualValues(const ProfileSave& save, const QDate& today) {
    const Stage stage = save.numbers.stage;
    QList<UnusualValue> found;
    auto check = [&](FormField field, Fixed4 value, int low, int high) {
        if (value >= Fixed4::whole(low) && value <= Fixed4::whole(high))
            return;
        found.append({field, value, low, high, stage});
    };
    check(FormField::Age, save.age, kCommonAgeMin, kCommonAgeMax);
    check(FormField::Height, save.numbers.heightCm, kCommonHeightMin, kCommonHeightMax);
    check(FormField::Weight, save.numbers.weightKg, kCommonWeightMin, kCommonWeightMax);
    if (stage != Stage::ChildbearingAge)
        check(FormField::CurrentWeight, save.currentWeight, kCommonWeightMin, kCommonWeightMax);
    // A pregnancy not yet begun would be stored with a negative week and its intakes.
    if (stage == Stage::Pregnant && save.numbers.lastPeriod > today) {
        UnusualValue later{FormField::LastPeriod, {}, 0, 0, stage};
        later.date = save.numbers.lastPeriod;
        later.today = today;
        found.append(later);
    }
    return found;
}

void writeProfileSave(store::Database& db, const ProfileSave& save, const QDate& today) {
    const SaveFigures& f = save.figures;
    const Stage stage = save.numbers.stage;
    store::Transaction transaction(db);
    store::Query query(db);

    query.setSql(QStringLiteral("update lstzpj set y=:lszs,csdate=:ldate"));
    query.bind(QStringLiteral("lszs"), f.bmi);
    query.bind(QStringLiteral("ldate"), today.toString(QStringLiteral("yyyy-MM-dd")));
    query.execute();

    for (int i = 0; i < 12; ++i) {
        query.close();
        query.setSql(QStringLiteral("update lsyysfx set ckl=:lszs where id=%1").arg(f.intakes[i].id));
        query.bind(QStringLiteral("lszs"), f.storedIntakes[i]);
        query.execute();
    }

    // The energy split of the last analysed intake, as the analysis works it out.
    double grams[3] = {0, 0, 0};
    for (int id = 2; id <= 4; ++id) {
        query.close();
        query.setSql(QStringLiteral("select srl from lsyysfx where id=%1").arg(id));
        query.open();
        grams[id - 2] = firstRowField(query, QStringLiteral("srl")).asDouble();
    }
    const EnergyShares shares = energySplit(grams[0], grams[1], grams[2]);
    const double shareOf[3] = {shares.protein, shares.fat, shares.carbohydrate};
    for (int id = 1; id <= 3; ++id) {
        query.close();
        query.setSql(QStringLiteral("update sdrn set value1=:lszs1 where id=%1").arg(id));
        query.bind(QStringLiteral("lszs1"), shareOf[id - 1]);
        query.execute();
    }

    query.close();
    if (stage == Stage::Pregnant) {
        query.setSql(QStringLiteral("update personinf set name=:name,age=:age,high=:high,ycq=:ls_ycq,"
                                    "yq_week=:L1,yq_jd=:L2,csjd=:csjd,yltz=:yl,yftz=:yf,rmtz=:rm,"
                                    "mcyjrq=:mcyjrq,hdsp=:hdsp"));
        query.bind(QStringLiteral("L1"), qint64(f.week)); // a whole number, stored as one
        query.bind(QStringLiteral("L2"), storedText(f.period));
    } else {
        query.setSql(QStringLiteral("update personinf set name=:name,age=:age,high=:high,ycq=:ls_ycq,"
                                    "csjd=:csjd,yltz=:yl,yftz=:yf,rmtz=:rm,mcyjrq=:mcyjrq,hdsp=:hdsp"));
    }
    query.bind(QStringLiteral("name"), save.name);
    query.bind(QStringLiteral("age"), save.age.toDouble());
    query.bind(QStringLiteral("high"), save.numbers.heightCm.toDouble());
    query.bind(QStringLiteral("ls_ycq"), f.deliveryDate);
    query.bind(QStringLiteral("csjd"), storedText(stage));
    query.bind(QStringLiteral("yl"), save.numbers.weightKg.toDouble());
    query.bind(QStringLiteral("yf"),
               stage == Stage::Pregnant ? QVariant(save.currentWeight.toDouble()) : QVariant(qint64(0)));
    query.bind(QStringLiteral("rm"),
               stage == Stage::Lactating ? QVariant(save.currentWeight.toDouble()) : QVariant(qint64(0)));
    query.bind(QStringLiteral("mcyjrq"), save.numbers.lastPeriod);
    query.bind(QStringLiteral("hdsp"), storedText(save.numbers.activity));
    query.execute();

    // The day's weighing goes into the log with the profile, so the two never disagree.
    if (stage == Stage::Pregnant)
        recordWeightOfDay(db, today, save.currentWeight.toDouble());

    transaction.commit();
}

PhysiqueResult evaluatePhysique(store::Database& db, Stage stage) {
    PhysiqueResult r;
    r.project = physiqueReportProject(stage);

    store::Query query(db);
    query.setSql(QStringLiteral("select y from lstzpj;"));
    query.open();
    r.bmi = firstRowField(query, QStringLiteral("y")).asDouble();
    r.bmiClass = bmiClass(r.bmi);
    if (stage == Stage::ChildbearingAge)
        return r;

    openStoredProfile(query);
    r.changeEvaluated = true;
    r.weekCount = changeWeekCount(stage, firstRowField(query, QStringLiteral("yq_week")).asInt());
    const double current =
        firstRowField(query, stage == Stage::Pregnant ? QStringLiteral("yftz") : QStringLiteral("rmtz"))
            .asDouble();
    const double outside = firstRowField(query, QStringLiteral("yltz")).asDouble();
    r.change = weeklyChange(current, outside, r.weekCount);
    r.changeClass = weeklyChangeClass(r.change, r.bmiClass);

    query.close();
    query.setSql(QStringLiteral("update lstzpj set week_add=:a,week_dj=:b;"));
    query.bind(QStringLiteral("a"), r.change);
    query.bind(QStringLiteral("b"), store::schema::storedText(r.changeClass));
    query.execute();
    return r;
}

PhysiqueResult saveAndEvaluate(store::Database& db, const ProfileSave& save, const QDate& today) {
    store::Transaction transaction(db);
    writeProfileSave(db, save, today);
    const PhysiqueResult result = evaluatePhysique(db, save.numbers.stage);
    transaction.commit();
    return result;
}

void openStoredProfile(store::Query& query) {
    query.close();
    query.setSql(QStringLiteral("select * from personinf;"));
    query.open();
    query.first();
}

void openPhysiqueRows(store::Query& query) {
    query.close();
    query.setSql(QStringLiteral("select * from lstzpj;"));
    query.open();
    query.first();
}

StoredFigures storedFigures(store::Database& db) {
    store::Query query(db);
    query.setSql(QStringLiteral("select high, yltz, yftz, mcyjrq, yq_week from personinf"));
    query.open();
    StoredFigures figures;
    if (query.eof())
        return figures;
    figures.heightCm = query.field(QStringLiteral("high")).asDouble();
    figures.prePregnancyKg = query.field(QStringLiteral("yltz")).asDouble();
    figures.currentKg = query.field(QStringLiteral("yftz")).asDouble();
    figures.pregnancyWeek = static_cast<int>(query.field(QStringLiteral("yq_week")).asInt());
    figures.lastPeriod =
        QDate::fromString(query.field(QStringLiteral("mcyjrq")).asString(), QStringLiteral("yyyy-MM-dd"));
    return figures;
}

QString storedName(store::Database& db) {
    store::Query query(db);
    query.setSql(QStringLiteral("SELECT name FROM main.personinf LIMIT 1"));
    query.open();
    return query.eof() ? QString() : query.scalar().asString();
}

void clearProfile(store::Database& db) {
    store::Query query(db);
    query.setSql(
        QStringLiteral("update personinf set "
                       "name=null,age=null,high=null,csjd=null,hdsp=null,yltz=null,yftz=null,rmtz=null"));
    query.execute();
}

} // namespace profile
