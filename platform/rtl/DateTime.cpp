// Date-time values, the clock, packed file dates and the locale's date and time texts.
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/rtl/DateTimeInternal.hpp"
#include "platform/rtl/HostServices.hpp"
#include "platform/rtl/SysUtils.hpp"
#include "platform/rtl/Testing.hpp"

namespace {

// The date-time value counts days from day 0, with the time of day as the fraction, so one
// millisecond is 1/86400000 of a unit.
constexpr std::int64_t MSecsPerDay = 86400000;

// Days from 1 January 1970 to a date of the (proleptic) Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // The year is taken to start in March, so January and February count with the year before and
    // a leap day falls at the year's end; for example 1 January 1970 runs as y = 1969, era 4, yoe
    // 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Each 400-year era has 146097 days; for negative years this rounds down rather than toward
    // zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days before the month, counted from March: March gives 0, and January, with the index 10,
    // gives (1530 + 2) / 5 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: z = 0 gives doe 135080, yoe 369, doy 306, mp 10, and so day 1,
// month 1 and year 369 + 1600 + 1 = 1970.
void CivilFromDays(std::int64_t z, std::int64_t &y, int &m, int &d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// 30 December 1899, day 0 of the date-time value, counted from 1 January 1970.
const std::int64_t Epoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must lie in 1..12; EncodeDate checks it before it calls this.
int DaysInMonth(int y, int m) {
    static const int MonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : MonthDays[m - 1];
}

// Splits a value into its day and its milliseconds of the day, rounded to the nearest
// millisecond (a value a hair below midnight is midnight of the next day). For a value
// before day 0 the whole part is the day and the fraction, taken positive, the time.
void Split(TDateTime value, std::int64_t &day, std::int64_t &msec) {
    // For example 1.5 rounds to 129600000 ms, which is day 1 at 43200000 ms; 0.9999999999 rounds
    // to a full day and becomes day 1 at 0 ms.
    if (value >= 0) {
        std::int64_t total = std::llround(value * static_cast<double>(MSecsPerDay));
        day = total / MSecsPerDay;
        msec = total % MSecsPerDay;
        return;
    }
    // For example -1.25 gives day -1 and (−1 + 1.25) * 86400000 = 21600000 ms, which is day -1 at
    // six o'clock.
    double whole = std::trunc(value);
    day = static_cast<std::int64_t>(whole);
    msec = std::llround((whole - value) * static_cast<double>(MSecsPerDay));
    // Rounding can reach a full day: -1.9999999999 gives 86400000 ms, which becomes day 0 at 0 ms.
    if (msec >= MSecsPerDay) {
        msec -= MSecsPerDay;
        day += 1;
    }
}

// Empty until a test sets it through SetClock; setting it empty again brings back the host's
// clock.
std::function<HostServices::ClockReading()> &ClockHook() {
    static std::function<HostServices::ClockReading()> hook;
    return hook;
}

HostServices::ClockReading ReadClock() {
    if (ClockHook()) return ClockHook()();
    return HostServices::ReadLocalClock();
}

// ---- The locale ---------------------------------------------------------------------

HostServices::LocaleValues &InstalledLocale() {
    // Read from the system at first use; InstallLocale replaces it, but the texts follow only
    // after AnnounceSettingsChange rebuilds the forms.
    static HostServices::LocaleValues values = HostServices::SystemLocale();
    return values;
}

// The forms the texts are written in, built from the locale's values.
struct Forms {
    struct Field {
        char kind;   // 'y', 'm' or 'd'
        int digits;  // the length of its run in the short date form
    };
    std::vector<Field> dateFields;
    AnsiString dateSeparator;
    AnsiString timeSeparator;
    bool twelveHour = true;
    bool hourLeadingZero = false;
    bool markerFirst = false;
    AnsiString morning;
    AnsiString afternoon;
};

// A value that is missing or empty takes the fallback.
AnsiString ValueOr(const std::optional<AnsiString> &v, const char *fallback) {
    return v && !v->IsEmpty() ? *v : AnsiString(fallback);
}

// The order of year, month and day and each one's digits, from a short date form. Text
// in quotes and every other character are left out: the date separator stands between
// the fields.
std::vector<Forms::Field> ParseShortDate(const AnsiString &form) {
    std::vector<Forms::Field> fields;
    const std::string_view b = form.Bytes();
    bool quoted = false;
    for (std::size_t i = 0; i < b.size();) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        // A double-byte character is skipped whole, so that its trail byte is never read as a
        // letter or a quote.
        if (Cp932CharLength(b, i) == 2) {
            i += 2;
            continue;
        }
        // The quote toggles quoting and is then skipped like any other character that is not a
        // field.
        if (c == '\'') quoted = !quoted;
        // Setting bit 0x20 makes an ASCII capital lower case, so "M" and "m" are the same field.
        char kind = static_cast<char>(c | 0x20);
        if (quoted || (kind != 'y' && kind != 'm' && kind != 'd')) {
            ++i;
            continue;
        }
        std::size_t run = i;
        while (run < b.size() && (b[run] | 0x20) == kind) ++run;
        bool seen = false;
        // Only the first run of each letter is kept, so "yy/MM/dd" gives y 2, m 2, d 2, and a
        // second run of the same letter is dropped.
        for (const Forms::Field &f : fields) seen = seen || f.kind == kind;
        if (!seen) fields.push_back({kind, static_cast<int>(run - i)});
        i = run;
    }
    return fields;
}

Forms BuildForms(const HostServices::LocaleValues &v) {
    Forms f;
    f.dateFields = ParseShortDate(ValueOr(v.ShortDate, "m/d/yy"));
    // A form with no y, m or d run falls back to m/d/yy.
    if (f.dateFields.empty()) f.dateFields = ParseShortDate("m/d/yy");
    f.dateSeparator = ValueOr(v.DateSeparator, "/");
    f.timeSeparator = ValueOr(v.TimeSeparator, ":");
    // Only "1" selects the 24-hour clock; any other value, or none, gives twelve hours.
    f.twelveHour = ValueOr(v.Clock, "0") != AnsiString("1");
    f.hourLeadingZero = ValueOr(v.HourLeadingZero, "0") == AnsiString("1");
    f.markerFirst = ValueOr(v.MarkerPosition, "0") == AnsiString("1");
    f.morning = ValueOr(v.MorningMarker, "am");
    f.afternoon = ValueOr(v.AfternoonMarker, "pm");
    return f;
}

Forms &CurrentForms() {
    // Read when first needed, which stands for the start of the process.
    static Forms forms = BuildForms(InstalledLocale());
    return forms;
}

// Pads the magnitude to the width and puts any sign in front of it: (7, 2) gives "07", (-5, 2)
// gives "-05", and (123, 2) stays "123".
std::string Digits(std::int64_t n, int width) {
    std::string s = std::to_string(n < 0 ? -n : n);
    while (static_cast<int>(s.size()) < width) s.insert(0, 1, '0');
    return n < 0 ? "-" + s : s;
}

bool &BirthTimes() {
    static bool use = true;
    return use;
}

}  // namespace

namespace HostServices {

// Clock "1" makes TimeToStr print a 24-hour time, so with these values the two markers and their
// position never show.
LocaleValues JapaneseLocale() {
    LocaleValues v;
    v.ShortDate = AnsiString("yy/MM/dd");
    v.DateSeparator = AnsiString("/");
    v.TimeSeparator = AnsiString(":");
    v.Clock = AnsiString("1");
    v.HourLeadingZero = AnsiString("0");
    v.MorningMarker = AnsiString(u8"午前");
    v.AfternoonMarker = AnsiString(u8"午後");
    v.MarkerPosition = AnsiString("1");
    return v;
}

}  // namespace HostServices

namespace PlatformTesting {

void SetClock(std::function<ClockReading()> clock) { ClockHook() = std::move(clock); }

LocaleValues HostLocale() { return HostServices::SystemLocale(); }

void InstallLocale(const LocaleValues &values) { InstalledLocale() = values; }

// The forms are rebuilt from whatever locale is installed at the time of the call.
void AnnounceSettingsChange() { CurrentForms() = BuildForms(InstalledLocale()); }

bool UseBirthTimes(bool use) { return std::exchange(BirthTimes(), use); }

}  // namespace PlatformTesting

namespace DateTimeInternal {

bool BirthTimesUsed() { return BirthTimes(); }

// The time of day is subtracted for days before 0, to match Split: day -1 at six o'clock gives -1
// - 0.25 = -1.25.
TDateTime FromLocalFields(std::int64_t year, int month, int day, int hour, int minute, int second) {
    std::int64_t days = DaysFromCivil(year, month, day) - Epoch;
    double time = static_cast<double>(hour * 3600000 + minute * 60000 + second * 1000) /
                  static_cast<double>(MSecsPerDay);
    return static_cast<double>(days) + (days >= 0 ? time : -time);
}

}  // namespace DateTimeInternal

// Years 1..9999 only; for example 1 January 1900 is 2, two days after day 0.
TDateTime EncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        throw EConvertError(Consts::SInvalidDate);
    }
    return static_cast<double>(DaysFromCivil(year, month, day) - Epoch);
}

// For example EncodeTime(12, 0, 0, 0) gives 43200000 / 86400000 = 0.5.
TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999) {
        throw EConvertError(Consts::SInvalidTime);
    }
    return static_cast<double>(hour * 3600000 + min * 60000 + sec * 1000 + msec) /
           static_cast<double>(MSecsPerDay);
}

void DecodeDate(TDateTime value, int &year, int &month, int &day) {
    std::int64_t d = 0;
    std::int64_t ms = 0;
    Split(value, d, ms);
    std::int64_t y = 0;
    // Adding Epoch turns the value's day into days from 1970, which is the count CivilFromDays
    // works from.
    CivilFromDays(d + Epoch, y, month, day);
    year = static_cast<int>(y);
}

// Split keeps the milliseconds in 0..86399999, so the hour is always 0..23.
void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec) {
    std::int64_t d = 0;
    std::int64_t ms = 0;
    Split(value, d, ms);
    hour = static_cast<int>(ms / 3600000);
    min = static_cast<int>(ms / 60000 % 60);
    sec = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

// The high 16 bits hold year - 1980 (bits 9..15), month (5..8) and day (0..4); the low 16 bits
// hold hour (11..15), minute (5..10) and seconds in two-second units (0..4). A date of 0x0021 is 1
// January 1980, and a field out of range makes Encode* throw EConvertError.
TDateTime FileDateToDateTime(int fileDate) {
    auto packed = static_cast<std::uint32_t>(fileDate);
    auto date = static_cast<int>(packed >> 16);
    auto time = static_cast<int>(packed & 0xFFFF);
    TDateTime d = EncodeDate(1980 + (date >> 9), (date >> 5) & 15, date & 31);
    TDateTime t = EncodeTime(time >> 11, (time >> 5) & 63, (time & 31) * 2, 0);
    return d + t;
}

// Only the date is encoded, so the time part is midnight.
TDateTime Date() {
    HostServices::ClockReading r = ReadClock();
    return EncodeDate(r.Year, r.Month, r.Day);
}

TDateTime Time() {
    HostServices::ClockReading r = ReadClock();
    return EncodeTime(r.Hour, r.Minute, r.Second, r.Millisecond);
}

// The fields are joined by the date separator; for example value 0 with "yy/MM/dd" gives
// "99/12/30".
AnsiString DateToStr(TDateTime value) {
    const Forms &f = CurrentForms();
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(value, year, month, day);
    AnsiString out;
    for (std::size_t i = 0; i < f.dateFields.size(); ++i) {
        if (i > 0) out += f.dateSeparator;
        const Forms::Field &field = f.dateFields[i];
        std::string text;
        if (field.kind == 'y') {
            // With a run of one or two letters the year is shown modulo 100; a longer run always
            // shows four digits.
            if (field.digits <= 2) {
                text = Digits(year % 100, field.digits);
            } else {
                text = Digits(year, 4);
            }
        } else {
            // A run of one letter leaves the number unpadded, and two or more letters pad it to
            // two digits.
            text = Digits(field.kind == 'm' ? month : day, field.digits >= 2 ? 2 : 1);
        }
        out += AnsiString(text.c_str());
    }
    return out;
}

AnsiString TimeToStr(TDateTime value) {
    const Forms &f = CurrentForms();
    int hour = 0;
    int min = 0;
    int sec = 0;
    int msec = 0;
    DecodeTime(value, hour, min, sec, msec);
    int shown = hour;
    // On the twelve-hour clock, hours 0 and 12 both show as 12.
    if (f.twelveHour) shown = hour % 12 == 0 ? 12 : hour % 12;
    std::string text = Digits(shown, f.hourLeadingZero ? 2 : 1);
    AnsiString out = AnsiString(text.c_str()) + f.timeSeparator +
                     AnsiString(Digits(min, 2).c_str()) + f.timeSeparator +
                     AnsiString(Digits(sec, 2).c_str());
    if (!f.twelveHour) return out;
    // For example 0.75 is 18:00:00, which shows as "6:00:00 pm" with the default markers, or "pm
    // 6:00:00" when the marker comes first.
    const AnsiString &marker = hour < 12 ? f.morning : f.afternoon;
    return f.markerFirst ? marker + " " + out : out + " " + marker;
}
