// Texts across the Win32 boundary. The system's texts are code page 932 bytes; Windows
// takes and gives UTF-16 through its W functions. The conversions here are exact: a
// text that does not survive the way there and back is refused (none), so that no
// Windows best fit ever stands for a name. Only platform/host/win32 and the Windows side of
// the tests' support use this.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/System.hpp"

namespace WinText {

// Code page 932 bytes as UTF-16; none when a byte sequence is no character of the code
// page.
std::optional<std::wstring> FromCp932(std::string_view bytes);
// UTF-16 as code page 932 bytes; none when a character has no place in the code page or
// its bytes read back as another character.
std::optional<std::string> ToCp932(std::wstring_view text);
// The same, each character that does not convert exactly becoming "?" (one for a
// surrogate pair, as for any one character).
std::string ToCp932Lossy(std::wstring_view text);
// Code page 932 bytes as UTF-16, each byte sequence that is no character becoming "?".
std::wstring FromCp932Lossy(std::string_view bytes);

// UTF-8 and UTF-16, each way; a byte that starts no valid UTF-8 sequence becomes U+FFFD.
std::wstring FromUtf8(std::string_view utf8);
std::string ToUtf8(std::wstring_view text);

// From now on a path of the system on drive `written` ('A' to 'Z') goes to drive `actual`,
// and a path on `actual` that Windows gives back reads as on `written`; `actual` '\0'
// gives the written letter its own drive back. The program maps none: Windows has one set
// of drive letters for every program, and tests that need a drive of their own (where
// Wine's C: holds Wine itself) take a free letter and map the one they write to it.
void MapDriveLetter(char written, char actual);

// A Windows path of the system as the W functions take it; none when the path holds bytes
// that are no code page 932 characters (no file can have such a name). A drive letter
// mapped to another drive (MapDriveLetter) is replaced here, and a component that is the
// short name the file search lists an entry by (FileNames) becomes that entry's own name.
std::optional<std::wstring> ToWindowsPath(const AnsiString &path);
// A path that Windows gave (such as the current directory) as the system sees it: the
// drive letter mapped back, converted as ToCp932Lossy.
AnsiString FromWindowsPath(std::wstring_view path);

}  // namespace WinText
