// Checks generated CaseTable code against the casedump.exe output it came from, unit by
// unit, and against case facts of Windows known beforehand, so that a broken dump or
// writer cannot pass unnoticed.
#include <cstdio>
#include <vector>

#include "platform/rtl/CaseTable.hpp"

namespace {

struct Known {
    char16_t unit, upper, lower;
    const char *what;
};

// Where Windows differs from Unicode, and a few plain letters.
constexpr Known KnownCases[] = {
    {u'a', u'A', u'a', "a"},
    {u'Z', u'Z', u'z', "Z"},
    {u'\u00FF', u'\u0178', u'\u00FF', "y with diaeresis"},
    {u'\u0178', u'\u0178', u'\u00FF', "Y with diaeresis"},
    {u'\u0101', u'\u0100', u'\u0101', "a with macron"},
    {u'\u0131', u'\u0131', u'\u0131', "dotless i"},
    {u'\u0130', u'\u0130', u'\u0130', "I with dot above"},
    {u'\u017F', u'\u017F', u'\u017F', "long s"},
    {u'\u00B5', u'\u00B5', u'\u00B5', "micro sign"},
    {u'\u00DF', u'\u00DF', u'\u00DF', "sharp s"},
    {u'\uFF41', u'\uFF21', u'\uFF41', "fullwidth a"},
    {u'\uFF76', u'\uFF76', u'\uFF76', "halfwidth katakana ka"},
};

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check PAIRS\n");
        return 2;
    }
    std::FILE *f = std::fopen(argv[1], "r");
    if (!f) {
        std::perror(argv[1]);
        return 2;
    }
    std::vector<char16_t> upper(0x10000), lower(0x10000);
    for (unsigned c = 0; c <= 0xFFFF; ++c) upper[c] = lower[c] = char16_t(c);
    char kind;
    unsigned from, to;
    while (std::fscanf(f, " %c %x %x", &kind, &from, &to) == 3)
        (kind == 'U' ? upper : lower)[from & 0xFFFF] = char16_t(to);
    std::fclose(f);

    int faults = 0, upperChanges = 0, lowerChanges = 0;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        char16_t u = CaseTable::Upper(char16_t(c)), l = CaseTable::Lower(char16_t(c));
        upperChanges += u != c;
        lowerChanges += l != c;
        if (u != upper[c] || l != lower[c]) {
            if (++faults <= 10)
                std::fprintf(stderr, "U+%04X: Upper %04X Lower %04X, the dump says %04X %04X\n", c,
                             unsigned(u), unsigned(l), unsigned(upper[c]), unsigned(lower[c]));
        }
    }
    for (const Known &k : KnownCases) {
        if (CaseTable::Upper(k.unit) != k.upper || CaseTable::Lower(k.unit) != k.lower) {
            ++faults;
            std::fprintf(stderr, "%s (U+%04X): Upper %04X Lower %04X, expected %04X %04X\n", k.what,
                         unsigned(k.unit), unsigned(CaseTable::Upper(k.unit)),
                         unsigned(CaseTable::Lower(k.unit)), unsigned(k.upper), unsigned(k.lower));
        }
    }
    std::printf("Upper changes %d units, Lower %d; %d faults\n", upperChanges, lowerChanges,
                faults);
    return faults ? 1 : 0;
}
