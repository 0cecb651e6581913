#pragma once

// The report runner's process-wide test seams, kept in report_runner.cpp and read by the
// part of a run that presents the report (present_report.cpp).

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
