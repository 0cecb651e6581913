#include "store/schema.h"

#include <stdexcept>

namespace store::schema {

const std::array<Nutrient, kNutrientCount> kNutrients{{
    {1, "energy", "能量", "kcal"},
    {2, "protein", "蛋白质", "g"},
    {3, "fat", "脂肪", "g"},
    {4, "carbohydra", "碳水化物", "g"},
    {5, "vita", "维生素A", "RE"},
    {6, "vite", "维生素E", "mg"},
    {7, "vitc", "维生素C", "mg"},
    {8, "vitb1", "维生素B1", "mg"},
    {9, "vitb2", "维生素B2", "mg"},
    {10, "vitpp", "尼克酸", "mg"},
    {11, "ca", "钙", "mg"},
    {12, "fe", "铁", "mg"},
    {13, "zn", "锌", "mg"},
    {14, "se", "硒", "µg"},
}};

const Nutrient& nutrient(int id) {
    if (id < 1 || id > kNutrientCount)
        throw std::out_of_range("nutrient id out of range");
    return kNutrients[static_cast<size_t>(id - 1)];
}

QString storedText(Stage stage) {
    switch (stage) {
    case Stage::ChildbearingAge:
        return QStringLiteral("育龄");
    case Stage::Pregnant:
        return QStringLiteral("孕妇");
    case Stage::Lactating:
        break;
    }
    return QStringLiteral("乳母");
}

QString storedText(Activity activity) {
    switch (activity) {
    case Activity::Light:
        return QStringLiteral("轻");
    case Activity::Moderate:
        return QStringLiteral("中");
    case Activity::Heavy:
        break;
    }
    return QStringLiteral("重");
}

QString storedText(PregnancyPeriod period) {
    switch (period) {
    case PregnancyPeriod::Early:
        return QStringLiteral("早期");
    case PregnancyPeriod::Middle:
        return QStringLiteral("中期");
    case PregnancyPeriod::Late:
        break;
    }
    return QStringLiteral("晚期");
}

QString storedText(WeeklyGainClass gainClass) {
    switch (gainClass) {
    case WeeklyGainClass::TooLow:
        return QStringLiteral("过轻");
    case WeeklyGainClass::TooHigh:
        return QStringLiteral("过重");
    case WeeklyGainClass::Normal:
        break;
    }
    return QStringLiteral("正常");
}

QString storedText(AppraisalRange range) {
    return range == AppraisalRange::Below90 ? QStringLiteral("<90") : QStringLiteral(">110");
}

Stage stageOf(const QString& stored) {
    if (stored == storedText(Stage::ChildbearingAge))
        return Stage::ChildbearingAge;
    if (stored == storedText(Stage::Pregnant))
        return Stage::Pregnant;
    return Stage::Lactating;
}

Activity activityOf(const QString& stored) {
    if (stored == storedText(Activity::Light))
        return Activity::Light;
    if (stored == storedText(Activity::Moderate))
        return Activity::Moderate;
    return Activity::Heavy;
}

} // namespace store::schema
