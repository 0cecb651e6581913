#include "diet/recipe_sheet.h"

#include "store/error.h"
#include "store/tsv.h"

#include <QFile>
#include <QRegularExpression>

namespace sheets {

namespace {

QString where(const QString& source, int line) {
    return QStringLiteral("%1:%2").arg(source).arg(line);
}

// "关键词 内容": the rest of the line after a keyword and its blank, or a null string.
QString afterKeyword(const QString& line, const QString& keyword) {
    if (!line.startsWith(keyword) || line.size() == keyword.size())
        return {};
    const QChar blank = line.at(keyword.size());
    if (blank != QLatin1Char(' ') && blank != QChar(0x3000) && blank != QLatin1Char('\t'))
        return {};
    return line.mid(keyword.size() + 1).trimmed();
}

QStringList cells(const QString& text) {
    QStringList out;
    for (const QString& cell : text.split(QLatin1Char('|')))
        out << cell.trimmed();
    return out;
}

} // namespace

QList<Entry> Sheet::foods() const {
    QList<Entry> out;
    for (const Section& section : sections)
        for (const Entry& entry : section.entries)
            if (entry.kind == Entry::Kind::Food)
                out << entry;
    return out;
}

Sheet parseSheet(const QByteArray& utf8, const QString& source) {
    Sheet sheet;
    sheet.source = source;
    const QStringList lines = QString::fromUtf8(utf8).split(QLatin1Char('\n'));
    static const QRegularExpression foodLine(QStringLiteral("^(.*\\S)\\s+([0-9]+(?:\\.[0-9]+)?)$"));
    bool dishOpen = false;
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const bool indented = raw.at(0).isSpace();
        if (indented) {
            // A food of the dish above it: its name as the food table spells it, then grams.
            const auto match = foodLine.match(line);
            if (!match.hasMatch())
                throw SheetError(where(source, number) + QStringLiteral(": 缩进行应为“食物名 克数”"));
            if (!dishOpen)
                throw SheetError(where(source, number) + QStringLiteral(": 食物行前面没有“菜”行"));
            Entry food;
            food.kind = Entry::Kind::Food;
            food.text = match.captured(1).trimmed();
            food.grams = match.captured(2).toDouble();
            food.line = number;
            sheet.sections.last().entries << food;
            continue;
        }
        if (line.startsWith(QChar(0x3010)) && line.endsWith(QChar(0x3011))) { // 【…】
            sheet.sections << Section{line.mid(1, line.size() - 2).trimmed(), {}};
            dishOpen = false;
            continue;
        }
        QString value;
        if (!(value = afterKeyword(line, QStringLiteral("标题"))).isNull()) {
            sheet.title = value;
        } else if (!(value = afterKeyword(line, QStringLiteral("阶段"))).isNull()) {
            sheet.stage = value;
            bool known = false;
            for (const StageEnergy& s : stageEnergies())
                known = known || s.stage == value;
            if (!known)
                throw SheetError(where(source, number) + QStringLiteral(": 未知的阶段“%1”").arg(value));
        } else if (!(value = afterKeyword(line, QStringLiteral("栏"))).isNull()) {
            bool ok = false;
            sheet.columns = value.toInt(&ok);
            if (!ok || sheet.columns < 1 || sheet.columns > 3)
                throw SheetError(where(source, number) + QStringLiteral(": 栏数应为 1 到 3"));
        } else if (!(value = afterKeyword(line, QStringLiteral("警示"))).isNull()) {
            sheet.warnings << value;
        } else if (!(value = afterKeyword(line, QStringLiteral("引言"))).isNull()) {
            sheet.intro << value;
        } else if (!(value = afterKeyword(line, QStringLiteral("脚注"))).isNull()) {
            sheet.footer << value;
        } else if (!(value = afterKeyword(line, QStringLiteral("表头"))).isNull()) {
            sheet.tableHeader = cells(value);
        } else if (!(value = afterKeyword(line, QStringLiteral("行"))).isNull()) {
            if (sheet.tableHeader.isEmpty())
                throw SheetError(where(source, number) + QStringLiteral(": “行”之前应有“表头”"));
            const QStringList row = cells(value);
            if (row.size() != sheet.tableHeader.size())
                throw SheetError(where(source, number) + QStringLiteral(": 此行有 %1 格，表头有 %2 格")
                                                             .arg(row.size())
                                                             .arg(sheet.tableHeader.size()));
            sheet.tableRows << row;
        } else {
            if (sheet.sections.isEmpty())
                throw SheetError(where(source, number) + QStringLiteral(": 正文行前面应有【小标题】"));
            Entry entry;
            entry.line = number;
            if (!(value = afterKeyword(line, QStringLiteral("菜"))).isNull()) {
                entry.kind = Entry::Kind::Dish;
                entry.text = value;
                dishOpen = true;
            } else {
                entry.text = line;
                dishOpen = false;
            }
            sheet.sections.last().entries << entry;
        }
    }
    if (sheet.title.isEmpty())
        throw SheetError(source + QStringLiteral(": 缺少“标题”行"));
    return sheet;
}

Sheet readSheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(path + QStringLiteral(": 无法读取（") + file.errorString() + QStringLiteral("）"));
    return parseSheet(file.readAll(), path);
}

const QList<StageEnergy>& stageEnergies() {
    // The Chinese reference intakes of energy for a woman of 18 to 49: 1800 kcal at light
    // and 2100 kcal at moderate activity; pregnancy adds nothing early, 300 kcal in the
    // middle and 450 kcal late; lactation adds 500 kcal.
    static const QList<StageEnergy> table{
        {QStringLiteral("育龄"), 1800, 2100},   {QStringLiteral("孕早期"), 1800, 2100},
        {QStringLiteral("孕中期"), 2100, 2400}, {QStringLiteral("孕后期"), 2250, 2550},
        {QStringLiteral("乳母"), 2300, 2600},
    };
    return table;
}

FoodTable readFoodTable(const QString& tsvPath) {
    store::TsvTable tsv;
    try {
        tsv = store::readTsv(tsvPath);
    } catch (const store::Error& e) {
        throw SheetError(QString::fromUtf8(e.what()));
    }
    const int name = tsv.columns.indexOf(QStringLiteral("foodname"));
    const int energy = tsv.columns.indexOf(QStringLiteral("energy"));
    const int protein = tsv.columns.indexOf(QStringLiteral("protein"));
    const int fat = tsv.columns.indexOf(QStringLiteral("fat"));
    const int carbohydrate = tsv.columns.indexOf(QStringLiteral("carbohydra"));
    if (name < 0 || energy < 0 || protein < 0 || fat < 0 || carbohydrate < 0)
        throw SheetError(tsvPath + QStringLiteral(": 缺少 foodname、energy、protein、fat 或 carbohydra 列"));
    FoodTable table;
    for (const auto& row : tsv.rows) {
        FoodValues v;
        v.energy = row.at(energy).toDouble();
        v.protein = row.at(protein).toDouble();
        v.fat = row.at(fat).toDouble();
        v.carbohydrate = row.at(carbohydrate).toDouble();
        table.insert(row.at(name).toString(), v);
    }
    return table;
}

FoodValues menuDay(const Sheet& sheet, const FoodTable& foods) {
    FoodValues day;
    for (const Entry& food : sheet.foods()) {
        const auto it = foods.constFind(food.text);
        if (it == foods.constEnd())
            throw SheetError(where(sheet.source, food.line) +
                             QStringLiteral(": 食物成分表中没有“%1”").arg(food.text));
        day.energy += it->energy * food.grams / 100;
        day.protein += it->protein * food.grams / 100;
        day.fat += it->fat * food.grams / 100;
        day.carbohydrate += it->carbohydrate * food.grams / 100;
    }
    return day;
}

} // namespace sheets
