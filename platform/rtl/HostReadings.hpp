// What the run-time reads from its host: the local clock and the values of the system's
// default locale (HostServices.hpp), in the form both hosts give them.
#pragma once

#include <optional>

#include "platform/rtl/System.hpp"

namespace HostServices {

// One reading of the local clock.
struct ClockReading {
    int Year = 2000;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// The values the system's default locale supplies, as its locale data holds them. A
// value left out, or empty, is one the locale does not supply: the fall-back applies.
struct LocaleValues {
    std::optional<AnsiString> ShortDate;        // the short date form, such as "yy/MM/dd"
    std::optional<AnsiString> DateSeparator;    // such as "/"
    std::optional<AnsiString> TimeSeparator;    // such as ":"
    std::optional<AnsiString> Clock;            // "0" a 12-hour clock, "1" a 24-hour one
    std::optional<AnsiString> HourLeadingZero;  // "0" no leading zero on the hour, "1" one
    std::optional<AnsiString> MorningMarker;    // such as "午前"
    std::optional<AnsiString> AfternoonMarker;  // such as "午後"
    std::optional<AnsiString> MarkerPosition;   // "0" after the time, "1" before the hour
};

// The Japanese locale: "yy/MM/dd", "/", ":", a 24-hour clock without a leading zero on
// the hour, markers "午前" and "午後" (before the hour). The POSIX host, which has no
// Windows locale to read, gives it.
LocaleValues JapaneseLocale();

}  // namespace HostServices
