/*
 * Keeps window sizes as text lines, reading them back by the same rule that decides whether they
 * may be written. A lookup parses the whole file on each call, and a save rewrites it from the
 * lines that parse; nothing is cached. An unreadable or oversized file counts as having no lines.
 */
#include "common/window_sizes.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace common {

namespace {

QString sizesFile(const QString& folder) {
    return QDir(folder.isEmpty() ? configDir() : folder).filePath(QLatin1String(kWindowSizesFileName));
}

// The file holds a handful of short lines; anything bigger is not ours.
constexpr qint64 kMaxFileBytes = 64 * 1024;

QStringList readLines(const QString& file) {
    QFile f(file);
    if (f.size() > kMaxFileBytes || !f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

} // namespace

// Five digits at most keep toInt far from overflow; the range check then does the real limiting.
// "Form15=1200x760,max" gives 1200 by 760, maximised, while "Form15=100x760" gives nothing because
// 100 is below the minimum side.
std::optional<WindowSizeLine> parseWindowSizeLine(const QString& line) {
    static const QRegularExpression shape(
        QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9_]{0,39})\\s*=\\s*(\\d{1,5})x(\\d{1,5})(,max)?\\s*$"));
    const QRegularExpressionMatch m = shape.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const int width = m.captured(2).toInt();
    const int height = m.captured(3).toInt();
    auto inRange = [](int side) { return side >= kMinRememberedSide && side <= kMaxRememberedSide; };
    if (!inRange(width) || !inRange(height))
        return std::nullopt;
    return WindowSizeLine{m.captured(1), WindowSize{QSize(width, height), !m.captured(4).isEmpty()}};
}

QString windowSizeLine(const QString& window, const WindowSize& size) {
    return QStringLiteral("%1=%2x%3%4")
        .arg(window)
        .arg(size.size.width())
        .arg(size.size.height())
        .arg(size.maximised ? QStringLiteral(",max") : QString());
}

std::optional<WindowSize> rememberedWindowSize(const QString& window, const QString& folder) {
    std::optional<WindowSize> found;
    for (const QString& line : readLines(sizesFile(folder))) {
        const auto read = parseWindowSizeLine(line);
        if (read && read->window == window)
            found = read->size; // the last line of a window counts
    }
    return found;
}

bool rememberWindowSize(const QString& window, const WindowSize& size, const QString& folder) {
    // Formatting and parsing the line back checks the window's name and both sides in one go.
    if (!parseWindowSizeLine(windowSizeLine(window, size)))
        return false; // a size no later start would take back
    const QString file = sizesFile(folder);
    QStringList kept;
    for (const QString& line : readLines(file)) {
        const auto read = parseWindowSizeLine(line);
        // Lines that do not parse are dropped here, and so are all earlier lines of this window.
        // Other windows' lines keep their order, so the last one still counts if a window has
        // several.
        if (read && read->window != window)
            kept << windowSizeLine(read->window, read->size);
    }
    kept << windowSizeLine(window, size);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // the file in the making
    out.write((kept.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // QSaveFile writes to a temporary file and renames it over the old one only here. A failed
    // write also surfaces as a failed commit, and the old file then stays as it was.
    if (!out.commit())
        return false;
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace common
