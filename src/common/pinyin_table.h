#pragma once

// The pinyin initials of Chinese characters, generated at build time from the Unicode
// Character Database (Unihan_Readings.txt) by tools/unihan_initials. Sorted by code point.

#include <cstddef>
#include <cstdint>

namespace common::pinyin_table {

struct Entry {
    std::uint32_t codePoint;
    std::uint32_t letters; // bit (initial - 'a') for every reading a modern dictionary gives
    char first;            // the initial of the customary reading, upper case
};

extern const Entry kEntries[];
extern const std::size_t kEntryCount;

} // namespace common::pinyin_table
