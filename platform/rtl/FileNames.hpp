// The names by which the file search lists a folder's entries to a code-page-932 program,
// and their order. Every host lists through this, so that all of them list alike: the
// POSIX host from the host's bytes (FromUtf8), a Win32 host from FindFirstFileW's names
// (a HostName with `wide` alone); only the platform includes this header.
//
// The rules, for one folder:
// - An entry is listed by its own name in code page 932 where the code page holds that
//   name exactly and Windows can hold it (IsHeld); otherwise by its 8.3 short name. The
//   conversion takes no "best fit": café.dll is not listed as cafe.dll or caf?.dll, names
//   of other files or of none, but as CAF_~TTK.DLL, the name a program of the system's
//   time opens it by.
// - Short names are Wine's (ShortName). Where two entries would share one, or one would
//   equal another entry's long name without regard to case, the later entry in listing
//   order takes the next free hash value, so that a listed name leads back to one entry.
// - The order is Windows' and Wine's: the long names compared without case as UTF-16 units
//   (CaseTable::Upper), ties by the units themselves, then by the host's bytes. An entry
//   listed by its short name keeps the place of its long name.
// The listing thus depends on the set of names in the folder alone, not on the order in
// which the host reports them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/System.hpp"

namespace FileNames {

// One entry of a folder as its host reports it ("." and ".." are not entries here).
struct HostName {
    // The name as Windows reads it: FindFirstFileW's cFileName. A POSIX host reads its
    // bytes as Wine does (FromUtf8).
    std::u16string wide;
    // Where `wide` lost something (bytes that are not UTF-8, each run of them read as one
    // U+FFFD): the same name with each such byte as its own unit U+DC80..U+DCFF, which
    // tells apart what `wide` does not. Empty where `wide` is the whole name.
    std::u16string distinct;
    // The host's own bytes of the name: they order names that read alike. A Win32 host,
    // whose names of one folder never read alike, may leave them empty.
    std::string bytes;
};

// A POSIX host's name: its bytes read as UTF-8 the way Wine reads them. A byte that starts
// no sequence is one U+FFFD; so is a sequence cut short by a byte that cannot follow (the
// bytes it has so far), and so is a sequence that the end of the name cuts short (with
// whatever follows its first byte).
HostName FromUtf8(std::string_view bytes);

// True when the entry is listed by its own name: Windows can hold it (no control
// character, none of \ / : * ? " < > |, no blank or "." at the end), it lost nothing
// when it was read (no `distinct`), and code page 932 holds it exactly, that is its bytes
// convert back to the same UTF-16 units. U+0080 counts as not held: Windows' table keeps
// it as byte 0x80 where glibc's lacks it, and both hosts must list alike. `cp932` receives
// the code page bytes of a held name.
bool IsHeld(const HostName &name, std::string *cp932 = nullptr);

// Wine's 8.3 short name of the name, before any clash in its folder is resolved: up to four
// characters of the base, "~" to five, three characters of a 15-bit hash of the whole name,
// "." and up to three characters of the extension (after the last "." that is neither the
// first nor the last unit), all upper case. The hash runs over `distinct` where there is
// one, so that names Wine reads alike get different short names. A character above 0x7F,
// a control character or one of ~ . \ / : * ? " < > | + = , ; [ ] and blank becomes "_";
// Wine keeps ":" and control characters, which would break a path or a line of a file.
std::string ShortName(const HostName &name);

// The names of one folder, all of its entries at once.
struct Listed {
    AnsiString name;       // the name the entry is listed by
    bool isShort = false;  // true when that is its short name
};
struct Folder {
    std::vector<Listed> listed;      // listed[i] belongs to entries[i]
    std::vector<std::size_t> order;  // the indexes of the entries in listing order
};
Folder NameFolder(const std::vector<HostName> &entries);

// The text in Windows' upper case, unit by unit (CaseTable::Upper): two names are the same
// without regard to case when these are equal.
std::u16string UpperCase(std::u16string_view text);

// True when `name` matches the search pattern ("*" any run of characters, "?" any one
// unit, without regard to case; "*" and "*.*" match every name).
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern);

}  // namespace FileNames
