#include "analysis/meal_energy.h"

#include "diet/meals.h"
#include "store/database.h"
#include "store/query.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <array>
#include <cmath>

namespace analysis {

namespace {

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

bool parseShare(const QString& cell, std::optional<ShareRange>* out) {
    const QString t = cell.trimmed();
    if (t == QLatin1String("-")) {
        out->reset();
        return true;
    }
    const QStringList parts = t.split(QLatin1Char('-'));
    if (parts.size() > 2)
        return false;
    bool okLow = false;
    bool okHigh = true;
    ShareRange range;
    range.low = parts[0].trimmed().toDouble(&okLow);
    range.high = parts.size() == 2 ? parts[1].trimmed().toDouble(&okHigh) : range.low;
    if (!okLow || !okHigh || range.low < 0 || range.high < range.low || range.high > 100)
        return false;
    *out = range;
    return true;
}

QString figure(double v) {
    return QString::number(v, 'g', 6);
}

// A share to one decimal, half away from zero: what the report prints, and so what is
// judged, or 30.04 % would print as 30.0 % marked above 25～30 %.
double shownShare(double share) {
    return std::round(share * 10) / 10;
}

} // namespace

std::optional<MealSplit> parseMealSplit(const QString& text, const QString& column, QString* error) {
    MealSplit split;
    split.column = column;
    int at = -1;
    bool seen[6] = {};
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (at < 0) {
            at = static_cast<int>(cells.indexOf(column));
            if (cells.value(0) != QLatin1String("meal") || at <= 0) {
                fail(error, QStringLiteral("no column %1").arg(column));
                return std::nullopt;
            }
            continue;
        }
        const int meal = static_cast<int>(diet::mealNames().indexOf(cells.value(0).trimmed()));
        if (meal < 0 || seen[meal] || cells.size() <= at) {
            fail(error, QStringLiteral("an unknown, repeated or short row: %1").arg(line));
            return std::nullopt;
        }
        if (!parseShare(cells[at], &split.shares[meal])) {
            fail(error, QStringLiteral("%1: not a share: %2").arg(cells[0], cells[at]));
            return std::nullopt;
        }
        seen[meal] = true;
    }
    for (bool s : seen) {
        if (!s) {
            fail(error, QStringLiteral("a meal is missing"));
            return std::nullopt;
        }
    }
    return split;
}

const MealSplit& generalMealSplit() {
    static const MealSplit split = [] {
        QFile file(QStringLiteral(":/standards/meal_split.tsv"));
        QString error = QStringLiteral("cannot be read");
        std::optional<MealSplit> parsed;
        if (file.open(QIODevice::ReadOnly))
            parsed = parseMealSplit(QString::fromUtf8(file.readAll()), QStringLiteral("general"), &error);
        if (!parsed)
            qFatal("the embedded meal table: %s", qPrintable(error));
        return *parsed;
    }();
    return split;
}

MealShares mealShares(const QVector<MealEnergy>& energies, const MealSplit& split) {
    // Where each meal is counted: itself when it has a share, else the nearest meal before
    // it that has one; a meal with none before it stays on its own.
    int groupOf[6];
    for (int m = 0; m < 6; ++m) {
        groupOf[m] = m;
        for (int before = m; before >= 0; --before) {
            if (split.shares[before]) {
                groupOf[m] = before;
                break;
            }
        }
    }
    constexpr int kUnmarked = 6;
    QMap<qint64, std::array<double, 7>> byDay;
    for (const MealEnergy& e : energies) {
        auto& day = byDay[e.day];
        const int meal = e.meal && *e.meal >= 1 && *e.meal <= 6 ? groupOf[*e.meal - 1] : kUnmarked;
        day[static_cast<size_t>(meal)] += e.energy;
    }
    std::array<double, 7> shareSums{};
    MealShares result;
    for (const auto& day : byDay) {
        double total = 0;
        for (double v : day)
            total += v;
        if (!(total > 0))
            continue;
        ++result.days;
        for (size_t g = 0; g < day.size(); ++g)
            shareSums[g] += day[g] / total * 100;
    }
    if (result.days == 0)
        return result; // nothing eaten: no shares to set beside the recommendation
    for (int g = 0; g < 6; ++g) {
        const bool shown = groupOf[g] == g && (split.shares[g] || shareSums[static_cast<size_t>(g)] > 0);
        if (!shown)
            continue;
        MealShareRow row;
        row.meal = diet::mealNames().at(g);
        QStringList with;
        for (int m = g + 1; m < 6; ++m)
            if (groupOf[m] == g && m != g)
                with << diet::mealNames().at(m);
        if (!with.isEmpty())
            row.meal += QStringLiteral("（含%1）").arg(with.join(QStringLiteral("、")));
        row.share = shownShare(shareSums[static_cast<size_t>(g)] / result.days);
        if (split.shares[g]) {
            const ShareRange& r = *split.shares[g];
            row.recommended = r.low == r.high ? QStringLiteral("%1 %").arg(figure(r.low))
                                              : QStringLiteral("%1～%2 %").arg(figure(r.low), figure(r.high));
            row.mark = row.share < r.low    ? QStringLiteral("偏低")
                       : row.share > r.high ? QStringLiteral("偏高")
                                            : QStringLiteral("适宜");
        }
        result.rows << row;
    }
    if (shareSums[kUnmarked] > 0) {
        MealShareRow row;
        row.meal = diet::unmarkedMealName();
        row.share = shownShare(shareSums[kUnmarked] / result.days);
        result.rows << row;
    }
    return result;
}

QVector<MealEnergy> readMealEnergies(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral(
        "select c.tc as day, c.cc as meal, sum(f.energy * c.zl / 100) as energy"
        " from foodcheck c join Foodnurti f on f.rowid ="
        " (select g.rowid from Foodnurti g where g.foodname = trim(c.swname) order by g.rowid limit 1)"
        " group by c.tc, c.cc order by c.tc, c.cc"));
    q.open();
    QVector<MealEnergy> out;
    for (q.first(); !q.eof(); q.next()) {
        MealEnergy e;
        e.day = q.field(QStringLiteral("day")).asInt();
        e.meal = diet::mealNumber(q.field(QStringLiteral("meal")).variant());
        e.energy = q.field(QStringLiteral("energy")).asDouble();
        out << e;
    }
    return out;
}

} // namespace analysis
