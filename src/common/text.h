#pragma once

#include <QString>

namespace common {

// Text typed by the user is trimmed of surrounding blanks (ASCII and ideographic
// spaces, tabs, line breaks) before it is tested, looked up or stored.
QString trimmed(const QString& text);

// Length in bytes of the text in code page 936 (GBK), the measure that every length
// limit of the system uses: a Chinese character counts 2, an ASCII character 1.
// A character GBK cannot hold counts as the one substitution byte it would become.
int gbkLength(const QString& text);

} // namespace common
