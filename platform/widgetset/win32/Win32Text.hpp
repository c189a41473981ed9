// Texts between the platform's code page 932 bytes and the UTF-16 of Windows' W
// functions, and positions in the edit control's text. Needs no Windows header, so that
// tests can look at it alone.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/System.hpp"

namespace Win32Text {

// UTF-8 to UTF-16 (the UTF-8 comes from the platform's own conversion).
std::wstring FromUtf8(std::string_view utf8);

// A caption, message or clipboard text, converted by the platform as a whole; a byte
// sequence that is no character of the code page becomes "?".
std::wstring Wide(const AnsiString &text);

// The text of an edit control as Windows keeps it: every character of the code page
// becomes exactly one UTF-16 unit, CR and LF stay as they are (so CR LF counts two, as
// in the byte text). A double-byte character is a lead byte and the byte after it,
// unless that byte is a CR or an LF; a lead byte without its second byte becomes "?".
std::wstring EditText(std::string_view bytes);

// The number of characters (UTF-16 units of EditText) in `bytes`.
std::size_t CharCount(std::string_view bytes);

// The position in EditText(bytes) of the byte position `bytePos` (0 before the first
// byte). A position inside a double-byte character goes back to its start; positions
// past the end stand for the end.
std::size_t CharPosition(std::string_view bytes, long long bytePos);

// True when `bytes` ends with a lead byte alone, which a byte appended would complete:
// EditText of the whole then differs from EditText(bytes) followed by that of the tail.
bool EndsWithLoneLeadByte(std::string_view bytes);

}  // namespace Win32Text
