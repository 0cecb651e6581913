#include "profile/weight_gain.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace profile::weightgain {

namespace {

// A decimal with at most `decimals` places as a whole number of 10^-decimals units,
// without passing through a double, so "0.26" is exactly 260 g.
std::optional<qint64> parseScaled(const QString& text, int decimals) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() || fraction.size() > decimals || (dot >= 0 && fraction.isEmpty()))
        return std::nullopt;
    for (const QChar c : whole + fraction)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    return whole.toLongLong() * scale + (decimals > 0 ? fraction.toLongLong() : 0);
}

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

const QStringList& expectedHeader() {
    static const QStringList header{
        QStringLiteral("class"),      QStringLiteral("bmi_from"),   QStringLiteral("bmi_below"),
        QStringLiteral("total_low"),  QStringLiteral("total_high"), QStringLiteral("early_weeks"),
        QStringLiteral("early_low"),  QStringLiteral("early_high"), QStringLiteral("weekly_mean"),
        QStringLiteral("weekly_low"), QStringLiteral("weekly_high")};
    return header;
}

bool parseRow(const QStringList& f, GainClassRow* row, QString* error) {
    row->name = f[0].trimmed();
    if (row->name.isEmpty())
        return fail(error, QStringLiteral("a class without a name"));
    auto optionalBmi = [&](const QString& text, std::optional<int>* out) {
        if (text.trimmed().isEmpty()) {
            out->reset();
            return true;
        }
        const auto v = parseScaled(text, 2);
        if (!v)
            return false;
        *out = static_cast<int>(*v);
        return true;
    };
    if (!optionalBmi(f[1], &row->bmiFrom) || !optionalBmi(f[2], &row->bmiBelow))
        return fail(error, QStringLiteral("%1: a body-mass index bound is not a number").arg(row->name));
    qint64* const grams[] = {&row->totalLowG,  &row->totalHighG,  nullptr,          &row->earlyLowG,
                             &row->earlyHighG, &row->weeklyMeanG, &row->weeklyLowG, &row->weeklyHighG};
    for (int i = 0; i < 8; ++i) {
        const QString& text = f[3 + i];
        if (!grams[i]) {
            bool ok = false;
            row->earlyWeeks = text.trimmed().toInt(&ok);
            if (!ok || row->earlyWeeks < 1 || row->earlyWeeks >= kTermWeek)
                return fail(error, QStringLiteral("%1: early_weeks is not a week").arg(row->name));
            continue;
        }
        const auto v = parseScaled(text, 3);
        if (!v)
            return fail(error,
                        QStringLiteral("%1: %2 is not a weight").arg(row->name, expectedHeader()[3 + i]));
        *grams[i] = *v;
    }
    if (row->totalLowG > row->totalHighG || row->earlyLowG > row->earlyHighG ||
        row->weeklyLowG > row->weeklyHighG)
        return fail(error, QStringLiteral("%1: a range runs backwards").arg(row->name));
    return true;
}

} // namespace

std::optional<GainStandard> parseGainStandard(const QString& text, QString* error) {
    GainStandard standard;
    bool headerSeen = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            if (standard.source.isEmpty())
                standard.source = line.mid(1).trimmed();
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!headerSeen) {
            if (fields != expectedHeader()) {
                fail(error, QStringLiteral("the header is not the expected one"));
                return std::nullopt;
            }
            headerSeen = true;
            continue;
        }
        if (fields.size() != expectedHeader().size()) {
            fail(error, QStringLiteral("a row has %1 fields").arg(fields.size()));
            return std::nullopt;
        }
        GainClassRow row;
        if (!parseRow(fields, &row, error))
            return std::nullopt;
        standard.classes.push_back(row);
    }
    if (standard.source.isEmpty()) {
        fail(error, QStringLiteral("the table names no source"));
        return std::nullopt;
    }
    if (standard.classes.empty()) {
        fail(error, QStringLiteral("the table has no classes"));
        return std::nullopt;
    }
    // The classes must cover the whole index line in order, each starting where the last ends.
    const auto& c = standard.classes;
    bool covers = !c.front().bmiFrom && !c.back().bmiBelow;
    for (size_t i = 0; covers && i + 1 < c.size(); ++i)
        covers = c[i].bmiBelow && c[i + 1].bmiFrom && *c[i].bmiBelow == *c[i + 1].bmiFrom;
    if (!covers) {
        fail(error, QStringLiteral("the classes leave a gap or overlap on the index line"));
        return std::nullopt;
    }
    return standard;
}

const GainStandard& standard() {
    static const GainStandard loaded = [] {
        QFile file(QStringLiteral(":/standards/gestational_weight_gain.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the embedded weight-gain recommendation is missing");
        QString error;
        auto parsed = parseGainStandard(QString::fromUtf8(file.readAll()), &error);
        if (!parsed)
            qFatal("the embedded weight-gain recommendation is malformed: %s", qPrintable(error));
        return *parsed;
    }();
    return loaded;
}

int bmiHundredths(double storedBmi) {
    return qRound(storedBmi * 100.0);
}

const GainClassRow& classOf(const GainStandard& standard, double storedBmi) {
    const int bmi = bmiHundredths(storedBmi);
    for (const GainClassRow& row : standard.classes)
        if (!row.bmiBelow || bmi < *row.bmiBelow)
            return row;
    return standard.classes.back();
}

namespace {
// a + (b − a) × num ÷ den in whole grams, halves away from a.
qint64 along(qint64 a, qint64 b, qint64 num, qint64 den) {
    const qint64 n = (b - a) * num;
    const qint64 q = ((n < 0 ? -n : n) * 2 + den) / (2 * den);
    return a + (n < 0 ? -q : q);
}
} // namespace

GainBand bandOnDay(const GainClassRow& row, int day) {
    const qint64 earlyEnd = qint64(row.earlyWeeks) * 7;
    const qint64 term = qint64(kTermWeek) * 7;
    if (day <= earlyEnd)
        return {row.earlyLowG, row.earlyHighG};
    if (day >= term)
        return {row.totalLowG, row.totalHighG};
    const qint64 into = day - earlyEnd;
    const qint64 span = term - earlyEnd;
    return {along(row.earlyLowG, row.totalLowG, into, span),
            along(row.earlyHighG, row.totalHighG, into, span)};
}

GainBand bandAt(const GainClassRow& row, int week) {
    return bandOnDay(row, week * 7);
}

GainVerdict verdictOnDay(const GainClassRow& row, int day, qint64 gainG) {
    GainVerdict v;
    v.band = bandOnDay(row, day);
    if (gainG < v.band.lowerG) {
        v.verdict = Verdict::Below;
        v.shortOrOverG = v.band.lowerG - gainG;
    } else if (gainG > v.band.upperG) {
        v.verdict = Verdict::Above;
        v.shortOrOverG = gainG - v.band.upperG;
    }
    return v;
}

qint64 grams(double kg) {
    return qRound64(kg * 1000.0);
}

QString kilograms(qint64 g, int decimals) {
    qint64 unit = 1000;
    for (int i = 0; i < decimals; ++i)
        unit /= 10;
    const bool negative = g < 0;
    const qint64 units = ((negative ? -g : g) + unit / 2) / unit; // half away from zero
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(units / scale);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(units % scale).rightJustified(decimals, QLatin1Char('0'));
    return (negative && units != 0 ? QStringLiteral("-") : QString()) + text;
}

QString verdictText(const GainVerdict& verdict) {
    if (verdict.verdict == Verdict::Within)
        return QStringLiteral("增重在推荐范围内");
    // A gain 30 g outside the band is still outside: show at least 0.1 kg.
    const QString amount = kilograms(std::max<qint64>(verdict.shortOrOverG, 100), 1);
    if (verdict.verdict == Verdict::Below)
        return QStringLiteral("增重低于推荐范围（少 %1 kg）").arg(amount);
    return QStringLiteral("增重高于推荐范围（多 %1 kg）").arg(amount);
}

int calendarDays(const QDate& lastPeriod, const QDate& date) {
    return int(lastPeriod.daysTo(date));
}

QString calendarWeekText(int days) {
    const int whole = days < 0 ? -days : days;
    return QStringLiteral("%1%2+%3")
        .arg(days < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 7)
        .arg(whole % 7);
}

std::optional<WeeklyRate> recentWeeklyRate(const QDate& lastPeriod, QList<WeightEntry> entries) {
    if (entries.size() < 2)
        return std::nullopt;
    std::sort(entries.begin(), entries.end(),
              [](const WeightEntry& a, const WeightEntry& b) { return a.date < b.date; });
    const WeightEntry& latest = entries.back();
    for (const WeightEntry& e : entries) {
        const int days = int(e.date.daysTo(latest.date));
        if (days > 28 || days <= 0)
            continue;
        WeeklyRate rate;
        rate.days = days;
        rate.gramsPerWeek =
            qRound64(static_cast<double>(grams(latest.weightKg) - grams(e.weightKg)) * 7.0 / days);
        rate.latestDay = calendarDays(lastPeriod, latest.date);
        return rate;
    }
    return std::nullopt;
}

QString weeklyRateText(const GainClassRow& row, const std::optional<WeeklyRate>& rate) {
    const QString range =
        QStringLiteral("%1–%2 kg/周").arg(kilograms(row.weeklyLowG, 2), kilograms(row.weeklyHighG, 2));
    if (!rate)
        return QStringLiteral("近四周周增重：记录不足（需四周内至少两次称重）");
    const QString head = QStringLiteral("近四周平均每周增重 %1 kg").arg(kilograms(rate->gramsPerWeek, 2));
    if (rate->latestDay <= row.earlyWeeks * 7)
        return QStringLiteral("%1（孕 %2 周前标准不设周增重，早期总增重 %3–%4 kg）")
            .arg(head)
            .arg(row.earlyWeeks + 1)
            .arg(kilograms(row.earlyLowG, 1), kilograms(row.earlyHighG, 1));
    if (rate->gramsPerWeek < row.weeklyLowG)
        return QStringLiteral("%1，低于推荐（%2）").arg(head, range);
    if (rate->gramsPerWeek > row.weeklyHighG)
        return QStringLiteral("%1，高于推荐（%2）").arg(head, range);
    return QStringLiteral("%1，在推荐范围内（%2）").arg(head, range);
}

Assessment assess(const GainStandard& standard, double storedBmi, double prePregnancyKg,
                  const QDate& lastPeriod, QList<WeightEntry> entries) {
    Assessment a;
    a.storedBmi = storedBmi;
    a.row = &classOf(standard, storedBmi);
    if (entries.isEmpty())
        return a;
    std::sort(entries.begin(), entries.end(),
              [](const WeightEntry& x, const WeightEntry& y) { return x.date < y.date; });
    a.hasEntry = true;
    a.latest = entries.back();
    a.latestDay = calendarDays(lastPeriod, a.latest.date);
    a.gainG = grams(a.latest.weightKg) - grams(prePregnancyKg);
    a.verdict = verdictOnDay(*a.row, a.latestDay, a.gainG);
    a.rate = recentWeeklyRate(lastPeriod, entries);
    return a;
}

namespace {
// The early low as the recommendation prints it: a bare "0" for nothing.
QString earlyAmount(qint64 g) {
    return kilograms(g, 0) == QLatin1String("0") ? QStringLiteral("0") : kilograms(g, 1);
}
} // namespace

QString recommendationText(const GainClassRow& row) {
    return QStringLiteral("总增重 %1–%2 kg；孕 %3 周末前 %4–%5 kg；孕 %6 周起每周 %7（%8–%9）kg")
        .arg(kilograms(row.totalLowG, 1), kilograms(row.totalHighG, 1))
        .arg(row.earlyWeeks)
        .arg(earlyAmount(row.earlyLowG), kilograms(row.earlyHighG, 1))
        .arg(row.earlyWeeks + 1)
        .arg(kilograms(row.weeklyMeanG, 2), kilograms(row.weeklyLowG, 2), kilograms(row.weeklyHighG, 2));
}

QString bandDerivationText(const GainClassRow& row) {
    return QStringLiteral("推荐带为推算：孕 %1 周末 %2–%3 kg，此后上下限沿直线增至孕 %4 周的总增重 %5–%6 kg")
        .arg(row.earlyWeeks)
        .arg(earlyAmount(row.earlyLowG), kilograms(row.earlyHighG, 1))
        .arg(kTermWeek)
        .arg(kilograms(row.totalLowG, 1), kilograms(row.totalHighG, 1));
}

} // namespace profile::weightgain
