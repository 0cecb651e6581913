#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace common {

// The size each resizable window had when it was last closed, kept in a small file of its
// own beside the settings ("window-sizes.ini"), which the program writes and the user never
// needs to. One line per window: `Form15=1200x760` or `Form15=1200x760,max` (maximised;
// the size is then the one it goes back to). The file is data: a line that does not read
// (another shape, a size out of range) is skipped, and its window opens at its own size.
struct WindowSize {
    QSize size;
    bool maximised = false;

    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

inline constexpr const char* kWindowSizesFileName = "window-sizes.ini";
// Sizes outside these are no window a user made, whatever the file says.
inline constexpr int kMinRememberedSide = 200;
inline constexpr int kMaxRememberedSide = 10000;

// One line read; nothing when it does not hold a window name and a size in range.
struct WindowSizeLine {
    QString window;
    WindowSize size;
};
std::optional<WindowSizeLine> parseWindowSizeLine(const QString& line);
QString windowSizeLine(const QString& window, const WindowSize& size);

// Of the file in `folder` (configDir() when empty).
std::optional<WindowSize> rememberedWindowSize(const QString& window, const QString& folder = {});
// Replaces (or adds) the window's line, keeping the others; the file is private to the
// user. Returns false when it could not be written: the size is then simply not kept.
bool rememberWindowSize(const QString& window, const WindowSize& size, const QString& folder = {});

} // namespace common
