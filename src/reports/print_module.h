#pragma once

// The reports' printing, print preview and chart drawing live in a library of their own,
// libnurelle_print.so, so that the program does not load Qt Print Support and Qt Charts
// (with Qt OpenGL) at every start: it loads them with the library on the first report or
// chart. The functions and classes of the other report headers stay as they are; the ones
// whose work is in the library call through the table below.
//
// The library holds no copy of the program's own code: it takes the report runner's state,
// the clock, the paths and the rest from the program that loads it. Every program that can
// load it therefore exports its symbols (src/CMakeLists.txt does this for any program that
// links nurelle_reports).

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstddef>

class QPainter;

namespace reports {

class ReportRunner;

// What the library does for the program. `size` is sizeof(PrintModule) as the library was
// built, so a library of another build is refused rather than called wrongly.
struct PrintModule {
    std::size_t size = sizeof(PrintModule);
    // The part of ReportRunner::execute after the template is filled: lays out the pages
    // and shows the preview (or records the run); `baseName` names the report when its
    // template has no title.
    void (*presentReport)(const ReportRunner& runner, const QString& html, const QString& baseName);
    void (*drawEnergyPie)(QPainter& painter, const QRectF& target, const QList<QPair<QString, double>>& slices);
    void (*drawBmiBars)(QPainter& painter, const QRectF& target, const QList<double>& values,
                        const QString& classWord);
};

inline constexpr const char* kPrintModuleFileName = "libnurelle_print.so";
inline constexpr const char* kPrintModuleEntry = "nurelle_print_module";

// Where the library is looked for, in order, for a program in `executableDir`: beside the
// program (the build's out/ folder and portable copies), then ../lib/nurelle (installed,
// beside ../share/nurelle where the read-only data are).
QStringList printModuleCandidates(const QString& executableDir);

// The library's table for a program in `executableDir`: the one already in the process when
// the program links the library, else the first candidate that loads. Throws ReportError
// naming the file and the reason the system gives when none loads.
const PrintModule& loadPrintModule(const QString& executableDir);

// The table for this program (QCoreApplication::applicationDirPath()), loaded on the first
// call. Throws ReportError as loadPrintModule does, on every call if the library cannot be
// loaded.
const PrintModule& printModule();

} // namespace reports

// The library's entry, looked up by name (kPrintModuleEntry).
extern "C" const reports::PrintModule* nurelle_print_module();
