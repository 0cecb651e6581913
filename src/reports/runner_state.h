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

// Asks whether an existing file may be replaced by an export (ReportRunner::setReplaceQuestion,
// else a question box of its own); true: replace it.
bool askToReplace(QWidget* parent, const QString& path);

} // namespace reports
