// What the run-time asks of the host it runs on. Each host folder (platform/host/posix,
// platform/host/win32) implements these once; the build links exactly one of them. What
// the hosts' answers share comes last, from the run-time (HostServices.cpp). Only the
// platform includes this header.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/HostReadings.hpp"

namespace HostServices {

// UTF-8 text to code page 932 bytes, and back. A character that has no place in the
// target becomes "?", as the Windows conversion's default character.
std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view bytes);

// UTF-16 to code page 932 with no best fit and no default character: true when every
// character has a place of its own in the code page ("bytes" then holds the text), false
// when one has none. A Win32 host: WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS) and its
// lpUsedDefaultChar.
bool Utf16ToCp932(std::u16string_view text, std::string &bytes);
// Code page 932 to UTF-16: true when every byte sequence is a character of the code page.
bool Cp932ToUtf16(std::string_view bytes, std::u16string &text);

// One reading of the local clock.
ClockReading ReadLocalClock();

// The values of the system's default locale, as the class library reads them at start.
LocaleValues SystemLocale();

// The program file's name without its folder (UTF-8), such as "quindral".
std::string ProgramFileName();

// The bytes of the program file's own resource named `name` (code page 932, matched
// without regard to case) of the Windows resource type `type` (10: RCDATA), for as long
// as the program runs. None where the program file holds no such resource: a POSIX
// program holds none, its build links its resources in as objects instead
// (platform/vcl/Resources.hpp).
std::optional<std::string_view> ProgramResource(std::string_view name, int type);

// ---- Shared by the hosts ------------------------------------------------------------

// The length of the UTF-8 sequence that begins with the byte `b`, 1 for a stray byte: what
// one character that cannot be converted takes with it.
std::size_t Utf8SequenceLength(unsigned char b);

// UTF-8 text to code page 932 one character at a time, for a text that the conversion of
// the whole does not take: `convert` gives the bytes of one character's sequence (cut short
// by the end of the text), or none where the code page has no place of its own for it,
// which becomes "?".
std::string Utf8ToCp932ByCharacter(
    std::string_view utf8,
    const std::function<std::optional<std::string>(std::string_view one)> &convert);

}  // namespace HostServices
