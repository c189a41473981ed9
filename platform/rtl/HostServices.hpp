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

// One reading of the local clock.
PlatformTesting::ClockReading ReadLocalClock();

// The values of the system's default locale, as the class library reads them at start.
PlatformTesting::LocaleValues SystemLocale();

// The program file's name without its folder (UTF-8), such as "quindral".
std::string ProgramFileName();

}  // namespace HostServices
