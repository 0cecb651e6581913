#include "foods/food_fields.h"

#include "common/text.h"

#include <QLocale>

#include <cmath>

namespace foods {

const std::array<FoodField, kFoodFieldCount> kFoodFieldTable{{
    {"foodid", "DBEdit1", "食物编号：", "", "食物编号", "", 49, false},
    {"foodname", "DBEdit2", "食物名称：", "", "食物名称", "", 84, false},
    {"dm", "DBEdit3", "简        码：", "", "简码", "", 43, false},
    {"foodish", "DBEdit4", "食        部：", "%", "食部", "%", 33, true},
    {"energy", "DBEdit5", "能        量：", "kcal", "能量", "千卡", 51, true},
    {"protein", "DBEdit6", "蛋  白  质：", "g", "蛋白质", "克", 50, true},
    {"fat", "DBEdit7", "脂        肪：", "g", "脂肪", "克", 43, true},
    {"carbohydra", "DBEdit8", "碳水化物：", "g", "碳水化物", "克", 50, true},
    {"water", "DBEdit9", "水        份：", "g", "水份", "克", 49, true},
    {"vita", "DBEdit10", "维生素 A：", "RE", "维生素A", "微克RE", 49, true},
    {"vite", "DBEdit11", "维生素 E ：", "mg", "维生素E", "毫克", 48, true},
    {"vitb1", "DBEdit12", "维生素B1：", "mg", "维生素B1", "毫克", 53, true},
    {"vitb2", "DBEdit13", "维生素B2：", "mg", "维生素B2", "毫克", 54, true},
    {"vitc", "DBEdit14", "维生素 C：", "mg", "维生素C", "毫克", 53, true},
    {"vitpp", "DBEdit15", "尼 克 酸  ：", "mg", "尼克酸", "毫克", 43, true},
    {"ca", "DBEdit16", "钙：", "mg", "钙", "毫克", 35, true},
    {"fe", "DBEdit17", "铁：", "mg", "铁", "毫克", 31, true},
    {"zn", "DBEdit18", "锌：", "mg", "锌", "毫克", 33, true},
    {"cu", "DBEdit19", "铜：", "mg", "铜", "毫克", 31, true},
    {"mg", "DBEdit20", "镁：", "mg", "镁", "毫克", 32, true},
    {"na", "DBEdit21", "钠：", "mg", "钠", "毫克", 34, true},
    {"se", "DBEdit22", "硒：", "ug", "硒", "微克", 33, true},
}};

const FoodField* foodField(const QString& name) {
    for (const FoodField& f : kFoodFieldTable) {
        if (name.compare(QLatin1String(f.field), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

QList<store::RowSetModel::Column> foodGridColumns() {
    QList<store::RowSetModel::Column> columns;
    for (const FoodField& f : kFoodFieldTable) {
        QString title = QString::fromUtf8(f.gridTitle);
        if (*f.unitName != '\0')
            title += QLatin1Char('\n') + QString::fromUtf8(f.unitName);
        columns.append({QString::fromLatin1(f.field), title, f.numeric});
    }
    return columns;
}

QString cardLabel(const FoodField& field) {
    QString text = QString::fromUtf8(field.gridTitle);
    if (*field.unitName != '\0')
        text += QStringLiteral("（%1）").arg(QString::fromUtf8(field.unitName));
    return text + QStringLiteral("：");
}

ValueProblem valueProblem(const FoodField& field, const QVariant& value) {
    if (!value.isValid())
        return ValueProblem::None;
    const double v = value.toDouble();
    if (v < 0)
        return ValueProblem::Negative;
    if (QLatin1String(field.field) == QLatin1String("foodish") && v > 100)
        return ValueProblem::PortionOver100;
    return ValueProblem::None;
}

QVariant numericValue(const QString& text, bool* ok) {
    const QString t = common::trimmed(text);
    if (t.isEmpty()) {
        *ok = true;
        return QVariant(); // NULL: the value is not known, which differs from 0
    }
    // The C locale: the edits take the ASCII point, whatever the system's locale.
    const double value = QLocale::c().toDouble(t, ok);
    if (*ok && !std::isfinite(value))
        *ok = false;
    return *ok ? QVariant(value) : QVariant();
}

} // namespace foods
