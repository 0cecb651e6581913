#pragma once

// The tolerable upper intake levels: which analysed nutrient has one, and how a mean
// intake stands against it. The levels are data embedded in the program
// (:/standards/upper_limits.tsv); nothing here repeats them.

#include <QString>

#include <optional>
#include <vector>

namespace analysis::limits {

struct UpperLimit {
    QString nutrient; // the name the analysis table (lsyysfx.yyname) gives it
    double value = 0;
    QString unit;
    QString note; // what the level applies to, where it is narrower than the intake
};

struct UpperLimits {
    QString source;
    std::vector<UpperLimit> rows; // in file order
    const UpperLimit* find(const QString& nutrient) const;
};

// Tab-separated, '#' lines comments, header "nutrient UL unit note". Nothing, with the
// reason in *error, for a missing source, a value that is not a positive decimal, or a
// nutrient given twice.
std::optional<UpperLimits> parseUpperLimits(const QString& text, QString* error = nullptr);
const UpperLimits& upperLimits(); // the embedded table, read once

// How a mean intake stands: under the level (and over 110 % of the reference, where the
// report keeps the high mark and says the level is not reached), or at or over it.
enum class LimitMark {
    None,      // no level, or under it at most 110 % of the reference
    HighUnder, // over 110 % of the reference, under the level: "未超过可耐受最高摄入量"
    AtOrOver,  // at or over the level: "超过可耐受最高摄入量"
};
// `percent` is the stored share of the reference (dris); `hasReference` false when the
// reference is 0, so the share says nothing.
LimitMark markOf(double intake, bool hasReference, double percent, const std::optional<double>& limit);
QString markText(LimitMark mark); // "", "未超过可耐受最高摄入量", "超过可耐受最高摄入量"

} // namespace analysis::limits
