#pragma once

// The report runner's process-wide test seams. The program keeps them (report_runner.cpp);
// the part of a run in libnurelle_print.so reads them from there, so that there is one of
// each in a process.

#include "reports/report_runner.h"

#include <functional>

namespace reports {

struct RunnerState {
    bool recording = false;
    QString pdfFolder;
    QList<ReportRunner::RecordedRun> runs;
    std::function<void(QDialog*)> previewHook;
};
RunnerState& runnerState();

// The test provider that answers chooseSaveFile (ReportRunner::setSaveFileNameProvider).
std::function<QString(const QString& suggested)>& saveFileNameProvider();

} // namespace reports
