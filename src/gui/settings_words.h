#pragma once

// What the user is told about the settings file: the lines it did not use, worded here.

#include "common/config.h"

#include <QString>

namespace gui {

// One unused line, e.g. "第 5 行：未知的设置项 Colour".
QString settingWarningLine(const common::Config::Warning& warning);

// One message naming the unused lines of `config` (at most ten, then how many more);
// empty when there are none.
QString settingsWarningText(const common::Config& config);

} // namespace gui
