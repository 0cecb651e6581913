#include "common/text.h"

#include <unicode/ucnv.h>

#include <memory>

namespace common {

QString trimmed(const QString& text) {
    // QString::trimmed() already treats U+3000 (ideographic space) as white space.
    return text.trimmed();
}

int gbkLength(const QString& text) {
    if (text.isEmpty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("GBK", &status), &ucnv_close);
    if (U_FAILURE(status))
        return static_cast<int>(text.toLocal8Bit().size());
    // Preflight: with a null target ICU reports the length it needs.
    status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter.get(), nullptr, 0, reinterpret_cast<const UChar*>(text.utf16()),
                        static_cast<int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return static_cast<int>(text.size());
    return length;
}

} // namespace common
