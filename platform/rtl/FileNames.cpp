#include "platform/rtl/FileNames.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "platform/rtl/CaseTable.hpp"
#include "platform/rtl/HostServices.hpp"

namespace FileNames {
namespace {

constexpr char16_t Replacement = 0xFFFD;
constexpr char32_t NoCharacter = 0xFFFFFFFF;

// Reads the UTF-8 sequence at p[i] as Wine reads it. Returns the bytes it takes; `c` is
// the code point, or NoCharacter for bytes that are no character (they read as one U+FFFD).
std::size_t ReadUtf8(const unsigned char *p, std::size_t n, std::size_t i, char32_t &c) {
    unsigned char b = p[i];
    if (b < 0x80) {
        c = b;
        return 1;
    }
    std::size_t follow = b >= 0xC2 && b <= 0xDF   ? 1
                         : b >= 0xE0 && b <= 0xEF ? 2
                         : b >= 0xF0 && b <= 0xF4 ? 3
                                                  : 0;
    c = NoCharacter;
    if (follow == 0) return 1;
    // A sequence that the end of the name cuts short takes the rest of the name with it.
    if (i + 1 + follow > n) return n - i;
    char32_t value = b & (follow == 1 ? 0x1Fu : follow == 2 ? 0x0Fu : 0x07u);
    std::size_t taken = 1;
    for (std::size_t k = 1; k <= follow; ++k) {
        unsigned char t = p[i + k];
        if ((t & 0xC0) != 0x80) return taken;  // a byte that cannot follow ends it
        value = (value << 6) | (t & 0x3Fu);
        std::size_t left = follow - k;
        // Each byte is checked as it comes. One that makes the sequence overlong or a
        // surrogate goes into its U+FFFD; one that takes it beyond U+10FFFF does not.
        if (left == 2) {  // the second byte of four: an overlong form is seen here
            ++taken;
            if (value < 0x10) return taken;
        } else if (left == 1) {                          // the last byte but one
            if (value >= (0x110000 >> 6)) return taken;  // beyond Unicode: not taken
            ++taken;
            if (value < 0x20) return taken;                                      // overlong
            if (value >= (0xD800 >> 6) && value <= (0xDFFF >> 6)) return taken;  // surrogate
        } else {
            ++taken;
            if (value < 0x80) return taken;  // overlong
            c = value;
        }
    }
    return taken;
}

void AppendUtf16(std::u16string &out, char32_t c) {
    if (c >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

bool IsForbidden(char16_t c) {
    switch (c) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            return true;
        default:
            return c < 0x20;
    }
}

// Win32 refuses these characters in a name and drops a blank or "." at its end, so a
// program could not open the entry by such a name.
bool WindowsCanHold(std::u16string_view name) {
    if (name.empty() || name.back() == u' ' || name.back() == u'.') return false;
    return std::none_of(name.begin(), name.end(), IsForbidden);
}

char ShortChar(char16_t c) {
    if (c > 0x7F || IsForbidden(c)) return '_';
    switch (c) {
        case u'~':
        case u'.':
        case u'+':
        case u'=':
        case u',':
        case u';':
        case u'[':
        case u']':
        case u' ':
            return '_';
        default:
            break;
    }
    char a = static_cast<char>(c);
    return a >= 'a' && a <= 'z' ? static_cast<char>(a - 0x20) : a;
}

// A short name taken apart: its fixed characters around the 15 bits of its hash.
struct ShortParts {
    std::string base;  // five characters, "~" padded
    unsigned hash = 0;
    std::string ext;  // "." and up to three characters, or empty

    std::string With(unsigned h) const {
        static const char HashChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
        std::string out = base;
        out += HashChars[(h >> 10) & 31];
        out += HashChars[(h >> 5) & 31];
        out += HashChars[h & 31];
        return out + ext;
    }
};

ShortParts PartsOf(const HostName &name) {
    const std::u16string &w = name.wide;
    const std::u16string &h = name.distinct.empty() ? name.wide : name.distinct;
    ShortParts parts;
    if (w.empty() || h.empty()) return parts;

    unsigned hash = 0xBEEF;
    for (std::size_t i = 0; i + 1 < h.size(); ++i) {
        hash = ((hash << 3) ^ (hash >> 5) ^ CaseTable::Lower(h[i]) ^
                (static_cast<unsigned>(CaseTable::Lower(h[i + 1])) << 8)) &
               0xFFFF;
    }
    parts.hash = ((hash << 3) ^ (hash >> 5) ^ CaseTable::Lower(h.back())) & 0xFFFF;

    // The extension begins at the last "." that is neither the first unit nor the last.
    std::size_t ext = std::u16string::npos;
    for (std::size_t i = 1; i + 1 < w.size(); ++i) {
        if (w[i] == u'.') ext = i;
    }
    std::size_t baseEnd = ext == std::u16string::npos ? w.size() : ext;
    for (std::size_t i = 0; i < baseEnd && parts.base.size() < 4; ++i) {
        parts.base += ShortChar(w[i]);
    }
    parts.base.resize(5, '~');
    if (ext != std::u16string::npos) {
        parts.ext = ".";
        for (std::size_t i = ext + 1; i < w.size() && i <= ext + 3; ++i) {
            parts.ext += ShortChar(w[i]);
        }
    }
    return parts;
}

bool IsAscii(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

}  // namespace

HostName FromUtf8(std::string_view bytes) {
    HostName name;
    name.bytes.assign(bytes);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t n = bytes.size();
    name.wide.reserve(n);
    bool lost = false;
    for (std::size_t i = 0; i < n;) {
        char32_t c = 0;
        std::size_t len = ReadUtf8(p, n, i, c);
        lost = lost || c == NoCharacter;
        AppendUtf16(name.wide, c == NoCharacter ? Replacement : c);
        i += len;
    }
    if (!lost) return name;

    // Once more, keeping each byte of what is no character.
    for (std::size_t i = 0; i < n;) {
        char32_t c = 0;
        std::size_t len = ReadUtf8(p, n, i, c);
        if (c != NoCharacter) {
            AppendUtf16(name.distinct, c);
        } else {
            for (std::size_t k = i; k < i + len; ++k) {
                name.distinct += static_cast<char16_t>(p[k] < 0x80 ? p[k] : 0xDC00 + p[k]);
            }
        }
        i += len;
    }
    return name;
}

bool IsHeld(const HostName &name, std::string *cp932) {
    const std::u16string &w = name.wide;
    if (!name.distinct.empty() || !WindowsCanHold(w)) return false;
    std::string bytes;
    if (IsAscii(w)) {
        bytes.assign(w.begin(), w.end());  // code page 932 keeps ASCII as it is
    } else {
        if (w.find(u'\u0080') != std::u16string::npos) return false;
        std::u16string back;
        if (!HostServices::Utf16ToCp932(w, bytes) || !HostServices::Cp932ToUtf16(bytes, back) ||
            back != w) {
            return false;
        }
    }
    if (cp932 != nullptr) *cp932 = std::move(bytes);
    return true;
}

std::string ShortName(const HostName &name) {
    ShortParts parts = PartsOf(name);
    return parts.With(parts.hash);
}

Folder NameFolder(const std::vector<HostName> &entries) {
    std::size_t n = entries.size();
    Folder folder;
    folder.listed.resize(n);

    std::vector<std::u16string> keys(n);
    for (std::size_t i = 0; i < n; ++i) keys[i] = UpperCase(entries[i].wide);
    folder.order.resize(n);
    std::iota(folder.order.begin(), folder.order.end(), std::size_t{0});
    std::sort(folder.order.begin(), folder.order.end(), [&](std::size_t a, std::size_t b) {
        if (int c = keys[a].compare(keys[b]); c != 0) return c < 0;
        if (int c = entries[a].wide.compare(entries[b].wide); c != 0) return c < 0;
        if (int c = entries[a].bytes.compare(entries[b].bytes); c != 0) return c < 0;
        return a < b;
    });

    bool anyShort = false;
    for (std::size_t i = 0; i < n; ++i) {
        std::string bytes;
        if (IsHeld(entries[i], &bytes)) {
            folder.listed[i].name = AnsiString::FromBytes(bytes);
        } else {
            folder.listed[i].isShort = true;
            anyShort = true;
        }
    }
    if (!anyShort) return folder;

    // A short name is all ASCII: it can only clash with long names that are ASCII too.
    std::unordered_set<std::string> taken;
    for (const std::u16string &key : keys) {
        if (key.size() <= 12 && IsAscii(key)) taken.emplace(key.begin(), key.end());
    }
    for (std::size_t i : folder.order) {
        if (!folder.listed[i].isShort) continue;
        ShortParts parts = PartsOf(entries[i]);
        unsigned hash = parts.hash;
        std::string name = parts.With(hash);
        // The hash has 32768 values: a folder would need that many clashing names with
        // the same base and extension for the search to give up.
        for (unsigned tries = 1; taken.count(name) != 0 && tries < 0x8000; ++tries) {
            hash = (hash + 1) & 0x7FFF;
            name = parts.With(hash);
        }
        taken.insert(name);
        folder.listed[i].name = AnsiString::FromBytes(name);
    }
    return folder;
}

std::u16string UpperCase(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t &c : out) c = CaseTable::Upper(c);
    return out;
}

bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
    if (pattern == u"*" || pattern == u"*.*") return true;
    // Greedy match with back-tracking to the last "*".
    std::size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || CaseTable::Upper(pattern[p]) ==
                                                                    CaseTable::Upper(name[n]))) {
            ++n;
            ++p;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace FileNames
