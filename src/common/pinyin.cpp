#include "pinyin.h"

#include <memory>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace common {
namespace {

// Creating a transliterator parses its rules, which is slow; one per thread is enough
// (an ICU transliterator must not be used by two threads at once).
icu::Transliterator& hanToAscii() {
    thread_local std::unique_ptr<icu::Transliterator> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !t)
            qFatal("ICU transliterator Han-Latin; Latin-ASCII is not available: %s", u_errorName(status));
        return t;
    }();
    return *instance;
}

bool isHan(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
}

QChar asciiUpper(char16_t c) {
    return QChar(c).toUpper();
}

bool isAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString pinyinInitials(const QString& name) {
    QString code;
    const icu::UnicodeString text(reinterpret_cast<const UChar*>(name.utf16()), int32_t(name.size()));
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        // Transliterating character by character keeps the mapping from a character to
        // its initial exact; the phrase rules of Han-Latin hardly ever apply to food names.
        icu::UnicodeString piece(c);
        hanToAscii().transliterate(piece);
        if (isHan(c)) {
            for (int32_t k = 0; k < piece.length(); ++k) {
                if (isAsciiAlnum(piece.charAt(k))) {
                    code += asciiUpper(piece.charAt(k));
                    break;
                }
            }
            continue;
        }
        // Latin-ASCII turns full-width letters and digits into ASCII ones; a lone
        // non-Han character becomes at most one ASCII character that we keep.
        if (piece.length() == 1 && isAsciiAlnum(piece.charAt(0)))
            code += asciiUpper(piece.charAt(0));
    }
    return code;
}

} // namespace common
