#pragma once

// What a dietitian types into the food-name box for the foods of everyday Chinese meals
// (breakfast porridge and buns, rice and noodles, home-cooked vegetables, meat, fish and
// tofu, fruit, nuts, milk, oil, salt and sauces), and the food of the delivered table she
// means. A name ending in "*" stands for every food whose name starts with it (any of the
// cooked noodles will do for 面条). Written from the meals, not from the ranking: a short
// code that two everyday foods share is listed for the one met more often in a record.

#include <QString>
#include <QStringList>

#include <utility>

inline const QList<std::pair<QString, QStringList>>& everydayTyping() {
    static const QList<std::pair<QString, QStringList>> cases = {
        // initials
        {"jd", {"鸡蛋（代表值）"}},
        {"mf", {"米饭（蒸，代表值）"}},
        {"nn", {"纯牛奶（代表值，全脂）"}},
        {"pg", {"苹果（代表值）"}},
        {"qj", {"甜椒[灯笼椒、柿子椒]"}},
        {"fq", {"番茄[西红柿]"}},
        {"xhs", {"番茄[西红柿]"}},
        {"qz", {"茄子（代表值）"}},
        {"mt", {"馒头*"}},
        {"xmz", {"小米粥"}},
        {"bc", {"菠菜（鲜）[赤根菜]"}},
        {"dbc", {"大白菜（代表值）"}},
        {"yc", {"油菜"}},
        {"df", {"豆腐（代表值）"}},
        {"ht", {"核桃*"}},
        {"zr", {"猪肉（代表值，fat 30g）"}},
        {"nr", {"牛肉（代表值，fat 9g）"}},
        {"yr", {"羊肉（代表值，fat 7g）"}},
        {"jr", {"鸡（代表值）"}},
        {"jy", {"酱油"}},
        {"hsy", {"花生油"}},
        {"xj", {"香蕉[甘蕉]"}},
        {"hg", {"黄瓜（鲜）[胡瓜]"}},
        {"td", {"马铃薯[土豆、洋芋]"}},
        {"hlb", {"胡萝卜*"}},
        {"qc", {"芹菜*"}},
        {"jc", {"韭菜"}},
        {"dg", {"冬瓜"}},
        {"ng", {"南瓜（鲜）[倭瓜、番瓜]"}},
        {"me", {"木耳*"}},
        {"dj", {"豆浆"}},
        {"sn", {"酸奶（代表值，全脂）", "酸奶"}},
        {"hs", {"甘薯（红心）[山芋、红薯]"}},
        {"ym", {"玉米（鲜）"}},
        {"dm", {"稻米（代表值）"}},
        {"xm", {"小米"}},
        {"ymp", {"燕麦片"}},
        {"hj", {"花卷"}},
        {"dmz", {"粳米粥"}},
        {"cy", {"草鱼"}},
        {"dy", {"带鱼[白带鱼、刀鱼]"}},
        {"cm", {"草莓[洋莓，凤阳草莓]"}},
        {"pt", {"葡萄（代表值）"}},
        {"ld", {"绿豆（干）"}},
        {"ldy", {"绿豆芽"}},
        {"xlh", {"西兰花[绿菜花]"}},
        {"sc", {"生菜[叶用莴苣]"}},
        {"ws", {"莴笋（鲜）[莴苣]"}},
        {"ymc", {"油麦菜"}},
        {"sy", {"山药（鲜）[薯蓣，大薯]"}},
        {"bst", {"白砂糖"}},
        {"yd", {"鸭蛋"}},
        {"lby", {"烙饼（标准粉）"}},
        {"mtz", {"面条（煮，富强粉）"}},
        {"zmy", {"芝麻油[香油]"}},
        // characters
        {"鸡蛋", {"鸡蛋（代表值）"}},
        {"牛奶", {"纯牛奶（代表值，全脂）"}},
        {"苹果", {"苹果（代表值）"}},
        {"米饭", {"米饭（蒸，代表值）"}},
        {"馒头", {"馒头*"}},
        {"菠菜", {"菠菜（鲜）[赤根菜]"}},
        {"豆腐", {"豆腐（代表值）"}},
        {"面条", {"面条*"}},
        {"白菜", {"大白菜（代表值）"}},
        {"青椒", {"甜椒[灯笼椒、柿子椒]"}},
        {"鸡肉", {"鸡（代表值）"}},
        {"猪肉", {"猪肉（代表值，fat 30g）"}},
        {"核桃", {"核桃*"}},
        {"香蕉", {"香蕉[甘蕉]"}},
        {"橙", {"橙"}},
        {"梨", {"梨（代表值）"}},
        {"西瓜", {"西瓜（代表值）"}},
        {"香菇", {"香菇*"}},
        {"海带", {"海带*"}},
        {"大米", {"稻米（代表值）"}},
        {"小米粥", {"小米粥"}},
        {"燕麦", {"燕麦片"}},
        {"烙饼", {"烙饼（标准粉）"}},
        {"盐", {"盐[食盐、加碘食盐]"}},
        {"油", {"花生油", "豆油", "菜籽油[青油]", "色拉油", "玉米油", "芝麻油[香油]", "葵花子油", "橄榄油"}},
        {"酱油", {"酱油"}},
        {"醋", {"醋"}},
        {"白糖", {"白砂糖", "绵白糖"}},
        {"鲫鱼", {"鲫鱼*"}},
        {"虾", {"对虾", "河虾", "基围虾"}},
        {"酸奶", {"酸奶（代表值，全脂）", "酸奶"}},
        {"红枣", {"枣（干）"}},
        {"姜", {"姜（鲜）[黄姜]"}},
        {"葱", {"大葱"}},
        // aliases
        {"西红柿", {"番茄[西红柿]"}},
        {"土豆", {"马铃薯[土豆、洋芋]"}},
        {"红薯", {"甘薯（红心）[山芋、红薯]"}},
        {"香油", {"芝麻油[香油]"}},
        {"莲藕", {"藕[莲藕]"}},
        {"空心菜", {"蕹菜[空心菜、藤藤菜]"}},
        {"kxc", {"蕹菜[空心菜、藤藤菜]"}},
        {"pgl", {"苹果梨"}},
    };
    return cases;
}

inline bool isMeantFood(const QString& name, const QStringList& wanted) {
    for (const QString& w : wanted) {
        if (w.endsWith(QLatin1Char('*')) ? name.startsWith(w.chopped(1)) : name == w)
            return true;
    }
    return false;
}
