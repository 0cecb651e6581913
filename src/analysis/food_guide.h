#pragma once

// The day against the national food guide: every food belongs to one layer of the guide's
// pagoda, counted in the layer's own measure (soybean products as dry soybean, dairy as
// liquid milk, dried fruit by its fresh weight), and the mean grams per day of each layer
// are judged against the amounts the guide gives for her stage.
//
// The guide's amounts and the layer of every food are data embedded in the program
// (:/standards/food_guide_2022.tsv, :/standards/food_layers.tsv); nothing here repeats
// them.

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace analysis::foodguide {

// The layers, in the order the report lists them.
enum class Layer { Grains, Tubers, Vegetables, Fruit, MeatFishEggs, Milk, Soybean, Nuts, Oil, Salt, Other };
inline constexpr int kLayerCount = 11;
using LayerValues = std::array<double, kLayerCount>;

// "谷类", "薯类", "蔬菜", "水果", "鱼禽蛋肉", "奶", "大豆", "坚果", "烹调油", "盐", "其他".
QString layerName(Layer layer);
std::optional<Layer> layerNamed(const QString& name);
inline size_t index(Layer layer) {
    return static_cast<size_t>(layer);
}

// ---- the layer of each food ------------------------------------------------------------

// How a food's weight is counted in its layer.
struct CountAs {
    enum class Kind {
        Factor,    // weight × factor
        Protein,   // weight × the food's protein / the reference food's protein
        DryMatter, // weight × (100 − the food's water) / (100 − the reference food's water)
    };
    Kind kind = Kind::Factor;
    double factor = 1;
    QString referenceFood; // a food code, for Protein and DryMatter
};

struct LayerRule {
    Layer layer = Layer::Other;
    CountAs countAs;
};

struct FoodLayerTable {
    QString source; // the first comment line, without the "# "
    // By kind code: a rule, or none where every food of the kind must be listed itself.
    QHash<QString, std::optional<LayerRule>> kinds;
    QHash<QString, LayerRule> foods; // by food code; before the kind's rule
};

// Reads the table (tab-separated, '#' lines are comments, the first other line the
// header "match code layer count_as note"). Nothing, with the reason in *error, for an
// unknown layer, a malformed count, a code given twice or a reference food that is
// itself counted by reference.
std::optional<FoodLayerTable> parseFoodLayers(const QString& text, QString* error = nullptr);
const FoodLayerTable& foodLayers(); // the embedded table, read once

// What the layer of one food needs to know of it.
struct FoodFacts {
    QString code; // Foodnurti.foodid
    QString kind; // Foodnurti.foodkind
    double protein = 0;
    double water = 0;
};

// The layer of a food and the number its weight is multiplied by. Nothing when its code
// and kind have no rule, or its rule counts by a reference food that `reference` cannot
// find or that has no protein (or no dry matter) to divide by.
struct FoodLayer {
    Layer layer = Layer::Other;
    double factor = 1;
};
using ReferenceLookup = std::function<std::optional<FoodFacts>(const QString& code)>;
std::optional<FoodLayer> layerOf(const FoodLayerTable& table, const FoodFacts& food,
                                 const ReferenceLookup& reference);

// The codes of the reference foods the table counts by.
QStringList referenceFoods(const FoodLayerTable& table);

// ---- the guide's amounts ---------------------------------------------------------------

// The columns of the guide's table.
enum class GuideColumn { BeforeAndEarlyPregnancy, MidPregnancy, LatePregnancy, Lactation };
inline constexpr int kGuideColumnCount = 4;

// The column for a stored stage (personinf.csjd) and pregnancy period (personinf.yq_jd):
// 育龄 the 备孕/孕早期 one, 孕妇 her period's (早期, 中期, 晚期), 乳母 the lactation one.
// Nothing for any other stage, or a pregnant woman without a period.
std::optional<GuideColumn> columnFor(const QString& storedStage, const QString& storedPeriod);
QString columnTitle(GuideColumn column); // the guide's own heading, "孕中期" …

// How an amount given as a single number is read; a range is always a range.
enum class Reading { About, AtLeast, AtMost, NotJudged };

struct Amount {
    double low = 0;
    double high = 0; // equal to low when the guide gives one number
    bool single() const { return low == high; }
};

struct GuideRow {
    QString name;               // as the file has it
    std::optional<Layer> layer; // none for a row the diet record cannot judge (water)
    Reading reading = Reading::About;
    std::array<Amount, kGuideColumnCount> amounts{};
};

struct FoodGuide {
    QString source;
    std::vector<GuideRow> rows; // in file order
    const GuideRow* rowFor(Layer layer) const;
};

std::optional<FoodGuide> parseFoodGuide(const QString& text, QString* error = nullptr);
const FoodGuide& foodGuide(); // the embedded table, read once

// A single amount read as "about" is met from this share of it to this share (percent).
// The guide gives the amount alone; the band is this program's reading of it.
inline constexpr int kAboutLowPercent = 80;
inline constexpr int kAboutHighPercent = 120;

enum class Verdict { Short, Within, Over, NotJudged };
QString verdictText(Verdict verdict); // "不足", "适宜", "过多", "—"

// The band an amount is judged by: [lower, upper], either side open where the reading
// has none.
struct Band {
    std::optional<double> lower;
    std::optional<double> upper;
};
Band bandOf(const Amount& amount, Reading reading);

// The grams judged against the band; the bounds themselves are within.
Verdict judge(const Amount& amount, Reading reading, double grams);

// The range as the report prints it: "200–250", "约 50", "≥ 300", "≤ 25".
QString amountText(const Amount& amount, Reading reading);

// One sentence of advice for a layer outside its band, naming the band; empty within it.
QString advice(Layer layer, Verdict verdict, const Amount& amount, Reading reading);

// Grams to one decimal, rounded half away from zero: what the report prints and judges.
double shownGrams(double grams);

// ---- one woman's days ------------------------------------------------------------------

struct LayerLine {
    Layer layer = Layer::Other;
    double grams = 0; // mean per day, shownGrams
    std::optional<Amount> amount;
    Reading reading = Reading::NotJudged;
    Verdict verdict = Verdict::NotJudged;
    QString advice;
};

// The mean grams per day of every layer against `column` of the guide (none: every line
// unjudged), in layer order. days must be positive.
std::vector<LayerLine> compare(const FoodGuide& guide, const LayerValues& sums, int days,
                               std::optional<GuideColumn> column);

} // namespace analysis::foodguide
