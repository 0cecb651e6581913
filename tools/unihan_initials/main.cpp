// Writes the table of pinyin initials that common/pinyin looks characters up in, from
// Unihan_Readings.txt (read on standard input):
//
//   bzip2 -dc Unihan_Readings.txt.bz2 | unihan_initials <out.cpp>
//
// For each character with a Mandarin reading the table holds the initial of its customary
// reading (the first of kMandarin) and the set of initials of every reading a modern
// dictionary gives it (kMandarin, kXHC1983, kTGHZ2013, kHanyuPinlu), so that 茄 answers
// both q (qié) and j (jiā). kHanyuPinyin lists many classical readings nobody types; it
// counts only for a character that has no other source than kMandarin.
//
// It runs at build time, so the program carries the table and needs no Unicode data files
// on the user's machine.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Readings {
    char first = 0;          // initial of the customary reading
    std::uint32_t modern = 0; // bit (letter - 'a') for every modern reading
    std::uint32_t classical = 0;
    bool dictionaries = false; // a source besides kMandarin gives its readings
};

// The letter a pinyin syllable starts with. A syllable may start with a vowel carrying a
// tone mark (ǎi, ē) or with a marked m or n (ḿ, ň); those keep their base letter.
char initialOf(const std::string& syllable) {
    if (syllable.empty())
        return 0;
    const unsigned char c = static_cast<unsigned char>(syllable[0]);
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c);
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    // Decode one UTF-8 sequence of two or three bytes.
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0 && syllable.size() >= 2)
        cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(syllable[1]) & 0x3F);
    else if ((c & 0xF0) == 0xE0 && syllable.size() >= 3)
        cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(syllable[1]) & 0x3F) << 6) |
             (static_cast<unsigned char>(syllable[2]) & 0x3F);
    switch (cp) {
    case 0x101: case 0xE1: case 0x1CE: case 0xE0:
        return 'a';
    case 0x113: case 0xE9: case 0x11B: case 0xE8: case 0xEA: case 0x1EBF: case 0x1EC1:
        return 'e';
    case 0x14D: case 0xF3: case 0x1D2: case 0xF2:
        return 'o';
    case 0x1E3F:
        return 'm';
    case 0x144: case 0x148: case 0x1F9:
        return 'n';
    default:
        return 0;
    }
}

// The syllables of a field value: blank-separated items, each possibly "page.pos:syl,syl"
// (kXHC1983, kTGHZ2013, kHanyuPinyin) or "syl(count)" (kHanyuPinlu).
template <typename F>
void forEachSyllable(const std::string& value, F&& f) {
    std::istringstream items(value);
    std::string item;
    while (items >> item) {
        const auto colon = item.find(':');
        if (colon != std::string::npos)
            item = item.substr(colon + 1);
        std::istringstream syllables(item);
        std::string syllable;
        while (std::getline(syllables, syllable, ','))
            f(syllable);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: unihan_initials <out.cpp> < Unihan_Readings.txt\n";
        return 2;
    }
    std::map<std::uint32_t, Readings> table;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.size() < 3 || line[0] != 'U' || line[1] != '+')
            continue;
        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            continue;
        const std::string field = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string value = line.substr(tab2 + 1);
        const bool mandarin = field == "kMandarin";
        const bool modern = mandarin || field == "kXHC1983" || field == "kTGHZ2013" || field == "kHanyuPinlu";
        if (!modern && field != "kHanyuPinyin")
            continue;
        const std::uint32_t cp = static_cast<std::uint32_t>(std::stoul(line.substr(2, tab1 - 2), nullptr, 16));
        Readings& r = table[cp];
        if (modern && !mandarin)
            r.dictionaries = true;
        forEachSyllable(value, [&](const std::string& syllable) {
            const char initial = initialOf(syllable);
            if (!initial)
                return;
            const std::uint32_t bit = 1u << (initial - 'a');
            if (modern)
                r.modern |= bit;
            else
                r.classical |= bit;
            if (mandarin && !r.first)
                r.first = initial;
        });
    }

    std::ofstream out(argv[1]);
    out << "// Generated at build time by tools/unihan_initials from Unihan_Readings.txt; do not edit.\n"
           "#include \"common/pinyin_table.h\"\n\n"
           "namespace common::pinyin_table {\n\n"
           "const Entry kEntries[] = {\n";
    std::size_t count = 0;
    for (const auto& [cp, r] : table) {
        if (!r.first)
            continue; // no Mandarin reading: not a character anyone types by pinyin
        std::uint32_t letters = r.modern | (1u << (r.first - 'a'));
        // Only kMandarin speaks for the character: the classical readings are all there is.
        if (!r.dictionaries)
            letters |= r.classical;
        out << "    {0x" << std::hex << cp << ", 0x" << letters << std::dec << ", '" << char(r.first - 'a' + 'A')
            << "'},\n";
        ++count;
    }
    out << "};\n\nconst std::size_t kEntryCount = " << count << ";\n\n} // namespace common::pinyin_table\n";
    out.close();
    // A short table means the input was not the readings file (or a pipe broke).
    if (!out || count < 20000) {
        std::cerr << "unihan_initials: only " << count << " characters with a Mandarin reading were read\n";
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
