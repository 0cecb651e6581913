#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace common {

// The program's version, from the build ("2.5").
QString applicationVersion();

// What the command line asks for. Options the program does not know are left alone: Qt
// takes its own (-platform, -style, …) when the application object is made.
struct CommandLine {
    // Set when the program is to print something and leave without opening a window.
    std::optional<int> exitCode;
    QString output;
    // Start without the splash and leave as soon as the main window is on screen, for
    // checks of an installed copy.
    bool quitWhenShown = false;
    // --store PATH: work on this client store (absolute) instead of the data folder's.
    QString store;
};

// Reads the arguments (the program's name first). --help / -h and --version / -v ask for
// a text in Chinese and English and exit code 0; --store without a file, a text and 2.
CommandLine parseCommandLine(const QStringList& arguments);

// For main(), before the application object exists (so that --help works without a
// display): prints the text of --help or --version and returns the exit code, or nothing
// when the program is to start.
std::optional<int> handleCommandLine(int argc, char** argv, bool* quitWhenShown, QString* store = nullptr);

} // namespace common
