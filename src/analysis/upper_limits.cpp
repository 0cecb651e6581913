#include "analysis/upper_limits.h"

#include <QFile>
#include <QStringList>

namespace analysis::limits {

const UpperLimit* UpperLimits::find(const QString& nutrient) const {
    for (const UpperLimit& row : rows)
        if (row.nutrient == nutrient.trimmed())
            return &row;
    return nullptr;
}

std::optional<UpperLimits> parseUpperLimits(const QString& text, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    UpperLimits limits;
    bool headerSeen = false;
    const QStringList header{QStringLiteral("nutrient"), QStringLiteral("UL"), QStringLiteral("unit"),
                             QStringLiteral("note")};
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            if (limits.source.isEmpty())
                limits.source = line.mid(1).trimmed();
            continue;
        }
        const QStringList f = line.split(QLatin1Char('\t'));
        if (!headerSeen) {
            if (f != header)
                return fail(QStringLiteral("the header is not the expected one"));
            headerSeen = true;
            continue;
        }
        if (f.size() != header.size())
            return fail(QStringLiteral("a row has %1 fields").arg(f.size()));
        UpperLimit row{f[0].trimmed(), 0, f[2].trimmed(), f[3].trimmed()};
        bool ok = false;
        row.value = f[1].trimmed().toDouble(&ok);
        if (row.nutrient.isEmpty() || !ok || !(row.value > 0))
            return fail(QStringLiteral("%1: the level is not a positive number").arg(row.nutrient));
        if (limits.find(row.nutrient))
            return fail(QStringLiteral("%1 is given twice").arg(row.nutrient));
        limits.rows.push_back(row);
    }
    if (limits.source.isEmpty())
        return fail(QStringLiteral("the table names no source"));
    if (!headerSeen)
        return fail(QStringLiteral("the table has no header"));
    return limits;
}

const UpperLimits& upperLimits() {
    static const UpperLimits limits = [] {
        QFile file(QStringLiteral(":/standards/upper_limits.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the embedded upper limits are missing");
        QString error;
        const auto parsed = parseUpperLimits(QString::fromUtf8(file.readAll()), &error);
        if (!parsed)
            qFatal("the embedded upper limits are malformed: %s", qPrintable(error));
        return *parsed;
    }();
    return limits;
}

LimitMark markOf(double intake, bool hasReference, double percent, const std::optional<double>& limit) {
    if (!limit)
        return LimitMark::None;
    if (intake >= *limit)
        return LimitMark::AtOrOver;
    if (hasReference && percent > 110)
        return LimitMark::HighUnder;
    return LimitMark::None;
}

QString markText(LimitMark mark) {
    switch (mark) {
    case LimitMark::None:
        break;
    case LimitMark::HighUnder:
        return QStringLiteral("未超过可耐受最高摄入量");
    case LimitMark::AtOrOver:
        return QStringLiteral("超过可耐受最高摄入量");
    }
    return {};
}

} // namespace analysis::limits
