// What the run-time asks of the host it runs on. Each host folder (platform/host/posix,
// platform/host/win32) implements these once; the build links exactly one of them.
// Only the platform includes this header.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/Testing.hpp"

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
PlatformTesting::ClockReading ReadLocalClock();

// The values of the system's default locale, as the class library reads them at start.
PlatformTesting::LocaleValues SystemLocale();

// The program file's name without its folder (UTF-8), such as "quindral".
std::string ProgramFileName();

}  // namespace HostServices
