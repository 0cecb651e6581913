#include "analysis/food_guide.h"

#include <QFile>
#include <QStringList>

#include <cmath>

namespace analysis::foodguide {

namespace {

const std::array<const char16_t*, kLayerCount> kLayerNames{
    u"谷类", u"薯类", u"蔬菜", u"水果", u"鱼禽蛋肉", u"奶", u"大豆", u"坚果", u"烹调油", u"盐", u"其他"};

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

// A plain decimal ("22.5"), nothing else: no sign, no exponent, no blanks inside.
std::optional<double> decimal(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int dots = 0;
    for (const QChar c : t) {
        if (c == QLatin1Char('.'))
            ++dots;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    if (dots > 1 || t.startsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char('.')))
        return std::nullopt;
    return t.toDouble();
}

// The lines of a table that are neither blank nor comments, split at tabs; the first
// comment line goes into *source.
QList<QStringList> rowsOf(const QString& text, QString* source) {
    QList<QStringList> rows;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            if (source->isEmpty())
                *source = line.mid(1).trimmed();
            continue;
        }
        rows.append(line.split(QLatin1Char('\t')));
    }
    return rows;
}

QString embedded(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the embedded table %s is missing", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

bool parseCount(const QString& text, CountAs* out) {
    const QString t = text.trimmed();
    for (const auto& [prefix, kind] : {std::pair{QStringLiteral("protein:"), CountAs::Kind::Protein},
                                       std::pair{QStringLiteral("dry:"), CountAs::Kind::DryMatter}}) {
        if (t.startsWith(prefix)) {
            out->kind = kind;
            out->referenceFood = t.mid(prefix.size()).trimmed();
            return !out->referenceFood.isEmpty();
        }
    }
    out->kind = CountAs::Kind::Factor;
    const QStringList parts = t.split(QLatin1Char('/'));
    if (parts.size() > 2)
        return false;
    const auto numerator = decimal(parts[0]);
    const auto denominator = parts.size() == 2 ? decimal(parts[1]) : std::optional<double>(1.0);
    if (!numerator || !denominator || !(*denominator > 0) || !(*numerator > 0))
        return false;
    out->factor = *numerator / *denominator;
    return true;
}

std::optional<Amount> parseAmount(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() > 2)
        return std::nullopt;
    const auto low = decimal(parts[0]);
    const auto high = parts.size() == 2 ? decimal(parts[1]) : low;
    if (!low || !high || *low > *high)
        return std::nullopt;
    return Amount{*low, *high};
}

// A number as the report prints an amount: whole numbers without decimals.
QString number(double value) {
    return QString::number(value, 'g', 10);
}

} // namespace

QString layerName(Layer layer) {
    return QString::fromUtf16(kLayerNames[index(layer)]);
}

std::optional<Layer> layerNamed(const QString& name) {
    for (int i = 0; i < kLayerCount; ++i)
        if (name == QString::fromUtf16(kLayerNames[static_cast<size_t>(i)]))
            return static_cast<Layer>(i);
    return std::nullopt;
}

std::optional<FoodLayerTable> parseFoodLayers(const QString& text, QString* error) {
    FoodLayerTable table;
    const QList<QStringList> rows = rowsOf(text, &table.source);
    if (table.source.isEmpty()) {
        fail(error, QStringLiteral("the table names no source"));
        return std::nullopt;
    }
    const QStringList header{QStringLiteral("match"), QStringLiteral("code"), QStringLiteral("layer"),
                             QStringLiteral("count_as"), QStringLiteral("note")};
    if (rows.isEmpty() || rows.front() != header) {
        fail(error, QStringLiteral("the header is not the expected one"));
        return std::nullopt;
    }
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList& f = rows[i];
        if (f.size() != header.size()) {
            fail(error, QStringLiteral("a row has %1 fields").arg(f.size()));
            return std::nullopt;
        }
        const QString match = f[0].trimmed();
        const QString code = f[1].trimmed();
        const QString layerText = f[2].trimmed();
        if (code.isEmpty() || (match != QLatin1String("kind") && match != QLatin1String("food"))) {
            fail(error, QStringLiteral("row %1: not a kind or food row").arg(i));
            return std::nullopt;
        }
        std::optional<LayerRule> rule;
        if (!(match == QLatin1String("kind") && layerText == QLatin1String("-"))) {
            const auto layer = layerNamed(layerText);
            LayerRule r;
            if (!layer || !parseCount(f[3], &r.countAs)) {
                fail(error, QStringLiteral("%1 %2: unknown layer or count").arg(match, code));
                return std::nullopt;
            }
            r.layer = *layer;
            rule = r;
        }
        const bool twice =
            match == QLatin1String("kind") ? table.kinds.contains(code) : table.foods.contains(code);
        if (twice) {
            fail(error, QStringLiteral("%1 %2 is given twice").arg(match, code));
            return std::nullopt;
        }
        if (match == QLatin1String("kind"))
            table.kinds.insert(code, rule);
        else
            table.foods.insert(code, *rule);
    }
    // A reference food is counted by its own weight, so that no count goes round in circles.
    for (const QString& code : referenceFoods(table)) {
        const auto food = table.foods.constFind(code);
        const auto kind = table.kinds.constFind(code.left(2));
        const std::optional<LayerRule> own = food != table.foods.constEnd()   ? std::optional(*food)
                                             : kind != table.kinds.constEnd() ? *kind
                                                                              : std::nullopt;
        if (!own || own->countAs.kind != CountAs::Kind::Factor) {
            fail(error, QStringLiteral("the reference food %1 is not counted by its own weight").arg(code));
            return std::nullopt;
        }
    }
    return table;
}

const FoodLayerTable& foodLayers() {
    static const FoodLayerTable table = [] {
        QString error;
        const auto parsed = parseFoodLayers(embedded(QStringLiteral(":/standards/food_layers.tsv")), &error);
        if (!parsed)
            qFatal("the embedded food layer table is malformed: %s", qPrintable(error));
        return *parsed;
    }();
    return table;
}

QStringList referenceFoods(const FoodLayerTable& table) {
    QStringList codes;
    auto add = [&](const std::optional<LayerRule>& rule) {
        if (rule && rule->countAs.kind != CountAs::Kind::Factor &&
            !codes.contains(rule->countAs.referenceFood))
            codes << rule->countAs.referenceFood;
    };
    for (const auto& rule : table.kinds)
        add(rule);
    for (const auto& rule : table.foods)
        add(rule);
    codes.sort();
    return codes;
}

std::optional<FoodLayer> layerOf(const FoodLayerTable& table, const FoodFacts& food,
                                 const ReferenceLookup& reference) {
    std::optional<LayerRule> rule;
    if (const auto it = table.foods.constFind(food.code.trimmed()); it != table.foods.constEnd())
        rule = *it;
    else if (const auto kind = table.kinds.constFind(food.kind.trimmed()); kind != table.kinds.constEnd())
        rule = *kind;
    if (!rule)
        return std::nullopt;
    FoodLayer out{rule->layer, rule->countAs.factor};
    if (rule->countAs.kind == CountAs::Kind::Factor)
        return out;
    const auto ref = reference ? reference(rule->countAs.referenceFood) : std::nullopt;
    if (!ref)
        return std::nullopt;
    if (rule->countAs.kind == CountAs::Kind::Protein) {
        if (!(ref->protein > 0))
            return std::nullopt;
        out.factor = std::max(0.0, food.protein) / ref->protein;
    } else {
        const double refDry = 100 - ref->water;
        if (!(refDry > 0))
            return std::nullopt;
        out.factor = std::max(0.0, 100 - food.water) / refDry;
    }
    return out;
}

// ---- the guide ---------------------------------------------------------------------------

std::optional<GuideColumn> columnFor(const QString& storedStage, const QString& storedPeriod) {
    const QString stage = storedStage.trimmed();
    if (stage == QStringLiteral("育龄"))
        return GuideColumn::BeforeAndEarlyPregnancy;
    if (stage == QStringLiteral("乳母"))
        return GuideColumn::Lactation;
    if (stage != QStringLiteral("孕妇"))
        return std::nullopt;
    const QString period = storedPeriod.trimmed();
    if (period == QStringLiteral("早期"))
        return GuideColumn::BeforeAndEarlyPregnancy;
    if (period == QStringLiteral("中期"))
        return GuideColumn::MidPregnancy;
    if (period == QStringLiteral("晚期"))
        return GuideColumn::LatePregnancy;
    return std::nullopt;
}

QString columnTitle(GuideColumn column) {
    switch (column) {
    case GuideColumn::BeforeAndEarlyPregnancy:
        return QStringLiteral("备孕/孕早期");
    case GuideColumn::MidPregnancy:
        return QStringLiteral("孕中期");
    case GuideColumn::LatePregnancy:
        return QStringLiteral("孕晚期");
    case GuideColumn::Lactation:
        break;
    }
    return QStringLiteral("哺乳期");
}

const GuideRow* FoodGuide::rowFor(Layer layer) const {
    for (const GuideRow& row : rows)
        if (row.layer == layer)
            return &row;
    return nullptr;
}

std::optional<FoodGuide> parseFoodGuide(const QString& text, QString* error) {
    FoodGuide guide;
    const QList<QStringList> rows = rowsOf(text, &guide.source);
    if (guide.source.isEmpty()) {
        fail(error, QStringLiteral("the table names no source"));
        return std::nullopt;
    }
    QStringList header{QStringLiteral("layer"), QStringLiteral("reading")};
    for (int c = 0; c < kGuideColumnCount; ++c)
        header << columnTitle(static_cast<GuideColumn>(c));
    if (rows.isEmpty() || rows.front() != header) {
        fail(error, QStringLiteral("the header is not the expected one"));
        return std::nullopt;
    }
    const QList<std::pair<QString, Reading>> readings{{QStringLiteral("约"), Reading::About},
                                                      {QStringLiteral("至少"), Reading::AtLeast},
                                                      {QStringLiteral("不超过"), Reading::AtMost},
                                                      {QStringLiteral("不评价"), Reading::NotJudged}};
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList& f = rows[i];
        if (f.size() != header.size()) {
            fail(error, QStringLiteral("a row has %1 fields").arg(f.size()));
            return std::nullopt;
        }
        GuideRow row;
        row.name = f[0].trimmed();
        bool known = false;
        for (const auto& [word, reading] : readings)
            if (f[1].trimmed() == word) {
                row.reading = reading;
                known = true;
            }
        row.layer = layerNamed(row.name);
        // A row is either a layer the record is judged by, or one said to be not judged.
        if (!known || (row.reading == Reading::NotJudged) == row.layer.has_value() ||
            row.layer == Layer::Other) {
            fail(error, QStringLiteral("%1: unknown layer or reading").arg(row.name));
            return std::nullopt;
        }
        for (int c = 0; c < kGuideColumnCount; ++c) {
            const auto amount = parseAmount(f[2 + c]);
            if (!amount) {
                fail(error, QStringLiteral("%1: %2 is not an amount").arg(row.name, header[2 + c]));
                return std::nullopt;
            }
            row.amounts[static_cast<size_t>(c)] = *amount;
        }
        if (row.layer && guide.rowFor(*row.layer)) {
            fail(error, QStringLiteral("%1 is given twice").arg(row.name));
            return std::nullopt;
        }
        guide.rows.push_back(row);
    }
    return guide;
}

const FoodGuide& foodGuide() {
    static const FoodGuide guide = [] {
        QString error;
        const auto parsed =
            parseFoodGuide(embedded(QStringLiteral(":/standards/food_guide_2022.tsv")), &error);
        if (!parsed)
            qFatal("the embedded food guide table is malformed: %s", qPrintable(error));
        return *parsed;
    }();
    return guide;
}

QString verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Short:
        return QStringLiteral("不足");
    case Verdict::Within:
        return QStringLiteral("适宜");
    case Verdict::Over:
        return QStringLiteral("过多");
    case Verdict::NotJudged:
        break;
    }
    return QStringLiteral("—");
}

Band bandOf(const Amount& amount, Reading reading) {
    if (!amount.single())
        return {amount.low, amount.high};
    switch (reading) {
    case Reading::About:
        return {amount.low * kAboutLowPercent / 100, amount.high * kAboutHighPercent / 100};
    case Reading::AtLeast:
        return {amount.low, std::nullopt};
    case Reading::AtMost:
        return {std::nullopt, amount.high};
    case Reading::NotJudged:
        break;
    }
    return {};
}

Verdict judge(const Amount& amount, Reading reading, double grams) {
    if (reading == Reading::NotJudged)
        return Verdict::NotJudged;
    const Band band = bandOf(amount, reading);
    if (band.lower && grams < *band.lower)
        return Verdict::Short;
    if (band.upper && grams > *band.upper)
        return Verdict::Over;
    return Verdict::Within;
}

QString amountText(const Amount& amount, Reading reading) {
    if (!amount.single())
        return number(amount.low) + QStringLiteral("–") + number(amount.high);
    switch (reading) {
    case Reading::AtLeast:
        return QStringLiteral("≥ ") + number(amount.low);
    case Reading::AtMost:
        return QStringLiteral("≤ ") + number(amount.high);
    case Reading::About:
    case Reading::NotJudged:
        break;
    }
    return QStringLiteral("约 ") + number(amount.low);
}

QString advice(Layer layer, Verdict verdict, const Amount& amount, Reading reading) {
    if (verdict != Verdict::Short && verdict != Verdict::Over)
        return {};
    const bool more = verdict == Verdict::Short;
    const QString range = amountText(amount, reading);
    QString how;
    switch (layer) {
    case Layer::Grains:
        how = more ? QStringLiteral("适当增加主食，其中全谷物和杂豆至少占三分之一")
                   : QStringLiteral("主食减量，以全谷物、杂豆替换部分精白米面");
        break;
    case Layer::Tubers:
        how = more ? QStringLiteral("可用马铃薯、红薯等薯类替换部分主食")
                   : QStringLiteral("薯类吃多时相应减少米面，少吃油炸薯条、薯片");
        break;
    case Layer::Vegetables:
        how = more ? QStringLiteral("每餐都有蔬菜，深色蔬菜占一半以上")
                   : QStringLiteral("蔬菜已较多，注意其他食物也要吃够");
        break;
    case Layer::Fruit:
        how = more ? QStringLiteral("每天吃新鲜水果，果汁不能代替鲜果")
                   : QStringLiteral("水果含糖较多，宜减量，尤其是高糖水果");
        break;
    case Layer::MeatFishEggs:
        how = more ? QStringLiteral("适当增加鱼、禽、蛋和瘦肉，常吃鱼虾")
                   : QStringLiteral("减少肥肉和加工肉制品，优先选鱼虾和禽肉");
        break;
    case Layer::Milk:
        how = more ? QStringLiteral("每天喝牛奶或酸奶，也可用奶酪、奶粉补足")
                   : QStringLiteral("奶类已较多，可选低脂奶，注意总能量");
        break;
    case Layer::Soybean:
        how = more ? QStringLiteral("常吃豆腐、豆干、豆浆等大豆制品")
                   : QStringLiteral("大豆制品宜适量，与其他蛋白质食物搭配");
        break;
    case Layer::Nuts:
        how = more ? QStringLiteral("每天吃一小把原味坚果") : QStringLiteral("坚果能量高，宜减量，选原味的");
        break;
    case Layer::Oil:
        how = more ? QStringLiteral("烹调可用适量植物油")
                   : QStringLiteral("少用煎炸，多用蒸煮炖拌，控制烹调油");
        break;
    case Layer::Salt:
        how = more ? QStringLiteral("选用加碘食盐") : QStringLiteral("少放盐，少吃咸菜、酱料和加工食品");
        break;
    case Layer::Other:
        return {};
    }
    return QStringLiteral("%1%2，指南推荐每天 %3 g，%4。")
        .arg(layerName(layer), more ? QStringLiteral("偏少") : QStringLiteral("偏多"), range, how);
}

double shownGrams(double grams) {
    return std::round(grams * 10) / 10;
}

std::vector<LayerLine> compare(const FoodGuide& guide, const LayerValues& sums, int days,
                               std::optional<GuideColumn> column) {
    std::vector<LayerLine> lines;
    for (int i = 0; i < kLayerCount; ++i) {
        LayerLine line;
        line.layer = static_cast<Layer>(i);
        line.grams = shownGrams(days > 0 ? sums[static_cast<size_t>(i)] / days : 0);
        const GuideRow* row = guide.rowFor(line.layer);
        if (row && column) {
            line.amount = row->amounts[static_cast<size_t>(*column)];
            line.reading = row->reading;
            line.verdict = judge(*line.amount, line.reading, line.grams);
            line.advice = advice(line.layer, line.verdict, *line.amount, line.reading);
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace analysis::foodguide
