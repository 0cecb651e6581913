#include "gui/diet/diet_words.h"

#include "diet/day_totals.h"
#include "diet/diet_record.h"
#include "diet/menu_import.h"

#include <QStringList>

namespace gui::diet {

using ::diet::EntryProblem;

QString entryProblemText(EntryProblem problem) {
    switch (problem) {
    case EntryProblem::None:
        return {};
    case EntryProblem::NoDays:
        return QStringLiteral("请先增加天数！");
    case EntryProblem::EmptyName:
        return QStringLiteral("请输入食物名称！");
    case EntryProblem::BadWeight:
        return QStringLiteral("请输入数值！");
    case EntryProblem::NotPositiveWeight:
        return QStringLiteral("请输入大于 0 的重量！");
    case EntryProblem::UnknownFood:
        return QStringLiteral("无此食物！");
    }
    return {};
}

QString menuImportText(const ::diet::MenuImport& result, const QString& title) {
    if (!result.written()) {
        QStringList quoted;
        for (const QString& name : result.missingFoods)
            quoted << QStringLiteral("“%1”").arg(name);
        return QStringLiteral("食物成分表中没有%1，“%2”未记入饮食记录。请先在食物成分管理中添加这些食物。")
            .arg(quoted.join(QStringLiteral("、")), title);
    }
    return QStringLiteral("已将“%1”记入饮食记录第 %2 天，共 %3 条。")
        .arg(title)
        .arg(result.day)
        .arg(result.entries);
}

QString dayTotalsText(const ::diet::DayTotals& t) {
    auto figure = [](double value) { return QString::number(value, 'f', 1); };
    QString line = QStringLiteral("当日合计　能量 %1 千卡　蛋白质 %2 克　脂肪 %3 克　碳水化合物 %4 克")
                       .arg(figure(t.energy), figure(t.protein), figure(t.fat), figure(t.carbohydrate));
    if (t.uncounted > 0)
        line += QStringLiteral("（%1 条未计入：食物表中无此食物）").arg(t.uncounted);
    return line;
}

} // namespace gui::diet
