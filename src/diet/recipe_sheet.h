#pragma once

// A recipe sheet as kept under data/recipes/: one UTF-8 text file per sheet, read line by
// line. The one reader of these sources: the picture renderer draws what it reads, and the
// recipe window takes a menu's foods and weights from it into the diet record, so the
// picture and the recorded day cannot disagree. The format is described in the README (Recommended recipe
// pictures); in short:
//
//   # a comment                       not shown
//   标题 育龄妇女食谱1                the title, which is also the picture's file name
//   阶段 育龄                         menus only: 育龄, 孕早期, 孕中期, 孕后期 or 乳母
//   栏 2                              optional: how many columns the sections take
//   警示 ……                           a red notice, first under the title
//   引言 ……                           a paragraph across the sheet, under the title
//   脚注 ……                           a paragraph across the foot of the sheet
//   表头 食物类别 | 孕早期 | …          the header of a table across the sheet
//   行 谷类 | 200～250 | …              one row of that table
//   【早餐】                           starts a section
//   菜 牛奶                           a dish of a menu
//     纯牛奶（代表值，全脂）  250      indented: a food of the dish and its grams
//   any other line                    a paragraph of the current section

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace sheets {

// A fault in a sheet's source or in drawing it, naming the file and, where there is one,
// the line.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct Entry {
    enum class Kind { Paragraph, Dish, Food };
    Kind kind = Kind::Paragraph;
    QString text;     // the paragraph, the dish's name or the food's name
    double grams = 0; // foods only
    int line = 0;     // in the source file
};

struct Section {
    QString heading;
    QList<Entry> entries;
};

struct Sheet {
    QString source; // the file it came from
    QString title;
    QString stage;   // menus only
    int columns = 0; // 0: the layout chooses
    QStringList warnings;
    QStringList intro;
    QStringList footer;
    QStringList tableHeader;
    QList<QStringList> tableRows;
    QList<Section> sections;

    bool isMenu() const { return !stage.isEmpty(); }
    // Every food of the sheet, in order.
    QList<Entry> foods() const;
};

Sheet parseSheet(const QByteArray& utf8, const QString& source);
Sheet readSheet(const QString& path);

// The stages a menu can be written for, with the energy reference of an adult woman at
// light and at moderate activity in that stage (kcal a day).
struct StageEnergy {
    QString stage;
    double light;
    double moderate;
};
const QList<StageEnergy>& stageEnergies();

// The values of a food per 100 g of its edible part, from the delivered food table.
struct FoodValues {
    double energy = 0;
    double protein = 0;
    double fat = 0;
    double carbohydrate = 0;
};
using FoodTable = QHash<QString, FoodValues>;

// Reads the food table's text source (data/foodnurti.tsv); a missing value reads as 0.
FoodTable readFoodTable(const QString& tsvPath);

// A menu's day: each food's weight times its value per 100 g, over 100, summed - the
// way the intake analysis adds up a day. Throws SheetError naming the file and line of a
// food that the table does not hold.
FoodValues menuDay(const Sheet& sheet, const FoodTable& foods);

} // namespace sheets
