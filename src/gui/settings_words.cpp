/*
 * Words the warnings gathered from the settings file as text for the user. settingsWarningText()
 * takes them from the config, has the first ten phrased by settingWarningLine() and adds a count
 * of the rest. Both only build strings; showing them is up to the caller.
 */
#include "gui/settings_words.h"

#include "common/paths.h"

#include <QStringList>

namespace gui {

namespace {
// A message names at most this many lines; a file of junk would otherwise make a box
// taller than the screen.
constexpr int kMaxWarningLines = 10;
} // namespace

QString settingWarningLine(const common::Config::Warning& w) {
    using Kind = common::Config::Warning::Kind;
    // This kind concerns the whole file and has no line to name, so it is answered before the line
    // prefix is built.
    if (w.kind == Kind::Unreadable)
        return QStringLiteral("设置文件无法读取，全部使用默认值");
    const QString where = QStringLiteral("第 %1 行").arg(w.line);
    switch (w.kind) {
    case Kind::Unreadable:
        break;
    case Kind::NotUtf8:
        return where + QStringLiteral("：不是 UTF-8 文字");
    case Kind::NoEquals:
        return where + QStringLiteral("：无法识别");
    case Kind::OtherSection:
        return where + QStringLiteral("：%1 不在 [%2] 节中").arg(w.name, w.expected);
    case Kind::Miscased:
        return where + QStringLiteral("：%1 大小写不对，应为 %2").arg(w.name, w.expected);
    case Kind::Unknown:
        return where + QStringLiteral("：未知的设置项 %1").arg(w.name);
    case Kind::EmptyValue:
        return where + QStringLiteral("：%1 的值为空").arg(w.name);
    case Kind::TooLong:
        return where + QStringLiteral("：%1 的值超过 %2 个字符").arg(w.name).arg(w.limit);
    }
    // Reached only by a kind without its own wording above; the line number is still reported.
    return where;
}

QString settingsWarningText(const common::Config& config) {
    const QList<common::Config::Warning>& warnings = config.warnings();
    if (warnings.isEmpty())
        return {};
    QStringList lines;
    for (qsizetype i = 0; i < warnings.size() && i < kMaxWarningLines; ++i)
        lines << settingWarningLine(warnings[i]);
    // 25 warnings give ten lines and a closing 另有 15 行; exactly ten give no closing line.
    return QStringLiteral("设置文件 %1 中以下内容未被采用，相应设置使用默认值：\n")
               .arg(QLatin1String(common::kSettingsFileName)) +
           lines.join(QLatin1Char('\n')) +
           (warnings.size() > kMaxWarningLines
                ? QStringLiteral("\n另有 %1 行").arg(warnings.size() - kMaxWarningLines)
                : QString());
}

} // namespace gui
