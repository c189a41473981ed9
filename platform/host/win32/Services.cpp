// The run-time's host services on Win32: code page 932 through Windows' own table (no
// best fit, checked both ways), the clock on GetLocalTime, the locale's values from
// GetLocaleInfoW, the program's file name from GetModuleFileNameW.
#include <windows.h>

#include "platform/host/win32/WinText.hpp"
#include "platform/rtl/HostServices.hpp"

namespace {

// The one character of the sequence `one` as UTF-16, if it is a whole, valid sequence.
std::optional<std::wstring> DecodeOne(std::string_view one) {
    std::size_t n = HostServices::Utf8SequenceLength(static_cast<unsigned char>(one[0]));
    if (n != one.size()) return std::nullopt;
    int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, one.data(),
                                      static_cast<int>(n), nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring out(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, one.data(), static_cast<int>(n),
                          out.data(), units);
    return out;
}

bool IsValidUtf8(std::string_view utf8) {
    return utf8.empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                                 static_cast<int>(utf8.size()), nullptr, 0) > 0;
}

std::optional<AnsiString> LocaleValue(LCID locale, LCTYPE type) {
    wchar_t buffer[128];
    int n = ::GetLocaleInfoW(locale, type, buffer, static_cast<int>(std::size(buffer)));
    // n counts the closing zero: 1 is an empty value, which the locale does not supply.
    if (n <= 1) return std::nullopt;
    return AnsiString::FromBytes(
        WinText::ToCp932Lossy(std::wstring_view(buffer, static_cast<std::size_t>(n - 1))));
}

}  // namespace

namespace HostServices {

// Stands for the code page conversion of the Windows ANSI functions, without best fit.
std::string Utf8ToCp932(std::string_view utf8) {
    if (IsValidUtf8(utf8)) {
        std::wstring wide = WinText::FromUtf8(utf8);
        if (std::optional<std::string> bytes = WinText::ToCp932(wide)) return *bytes;
    }
    return Utf8ToCp932ByCharacter(utf8, [](std::string_view one) -> std::optional<std::string> {
        std::optional<std::wstring> wide = DecodeOne(one);
        return wide ? WinText::ToCp932(*wide) : std::nullopt;
    });
}

// Stands for the conversion of code page 932 texts to Unicode, each byte sequence that
// is no character of the code page becoming "?".
std::string Cp932ToUtf8(std::string_view bytes) {
    return WinText::ToUtf8(WinText::FromCp932Lossy(bytes));
}

// Stands for WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS) with its lpUsedDefaultChar:
// true when every character has a place of its own in the code page.
bool Utf16ToCp932(std::u16string_view text, std::string &bytes) {
    std::optional<std::string> converted = WinText::ToCp932(std::wstring(text.begin(), text.end()));
    bytes = converted.value_or(std::string());
    return converted.has_value();
}

// Stands for MultiByteToWideChar(932, MB_ERR_INVALID_CHARS): true when every byte sequence
// is a character of the code page.
bool Cp932ToUtf16(std::string_view bytes, std::u16string &text) {
    std::optional<std::wstring> converted = WinText::FromCp932(bytes);
    text.assign(converted ? converted->begin() : std::wstring::const_iterator(),
                converted ? converted->end() : std::wstring::const_iterator());
    return converted.has_value();
}

// Stands for GetLocalTime.
ClockReading ReadLocalClock() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    ClockReading r;
    r.Year = now.wYear;
    r.Month = now.wMonth;
    r.Day = now.wDay;
    r.Hour = now.wHour;
    r.Minute = now.wMinute;
    r.Second = now.wSecond;
    r.Millisecond = now.wMilliseconds;
    return r;
}

// Stands for the class library's reading of the system's default locale at start.
LocaleValues SystemLocale() {
    LCID locale = ::GetSystemDefaultLCID();
    LocaleValues v;
    v.ShortDate = LocaleValue(locale, LOCALE_SSHORTDATE);
    v.DateSeparator = LocaleValue(locale, LOCALE_SDATE);
    v.TimeSeparator = LocaleValue(locale, LOCALE_STIME);
    v.Clock = LocaleValue(locale, LOCALE_ITIME);
    v.HourLeadingZero = LocaleValue(locale, LOCALE_ITLZERO);
    v.MorningMarker = LocaleValue(locale, LOCALE_S1159);
    v.AfternoonMarker = LocaleValue(locale, LOCALE_S2359);
    v.MarkerPosition = LocaleValue(locale, LOCALE_ITIMEMARKPOSN);
    return v;
}

// Stands for the program's name as the class library takes it from GetModuleFileNameW:
// the file's name without its folder and its extension.
std::string ProgramFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::string();
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    return WinText::ToUtf8(name);
}

}  // namespace HostServices
