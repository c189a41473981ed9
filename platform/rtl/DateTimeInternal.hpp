// Date-time helpers shared inside the platform.
#pragma once

#include <cstdint>

#include "platform/rtl/System.hpp"

namespace DateTimeInternal {

// The date-time value of a local date and time of day, for any year (no range check).
TDateTime FromLocalFields(std::int64_t year, int month, int day, int hour, int minute, int second);

// False while tests have the file search take last-write times for birth times
// (PlatformTesting::UseBirthTimes).
bool BirthTimesUsed();

}  // namespace DateTimeInternal
