// The run-time's host services on POSIX: code page 932 through glibc's iconv, the clock
// through the C library's local time, the Japanese locale, the program's file name.
#include <iconv.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/rtl/HostServices.hpp"

namespace {

// Converts with glibc's iconv, character by character where a character cannot be
// converted: that character becomes "?", as the Windows conversion's default character.
std::string Convert(const char *to, const char *from, std::string_view in, bool fromUtf8) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2);
    char buf[256];
    char *src = const_cast<char *>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
        char *dst = buf;
        std::size_t room = sizeof buf;
        std::size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: one character that has no place in the target.
        std::size_t skip = 1;
        if (fromUtf8) {
            skip = HostServices::Utf8SequenceLength(static_cast<unsigned char>(*src));
        } else if (IsCp932LeadByte(static_cast<unsigned char>(*src)) && left >= 2) {
            skip = 2;
        }
        if (skip > left) skip = left;
        src += skip;
        left -= skip;
        out += '?';
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

// The UTF-16 of this host's char16_t, without a byte-order mark.
constexpr const char *kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One conversion descriptor, opened once for each direction and thread: opening one costs
// more than converting a file name. Converts strictly: no sequence is skipped or replaced.
class StrictConverter {
public:
    StrictConverter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~StrictConverter() {
        if (Open()) iconv_close(cd_);
    }
    StrictConverter(const StrictConverter &) = delete;
    StrictConverter &operator=(const StrictConverter &) = delete;

    // Appends all of `in` converted to `out`; false at the first sequence that has no
    // place in the target or that is cut short.
    bool Run(std::string_view in, std::string &out) {
        if (!Open()) return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[256];
        char *src = const_cast<char *>(in.data());
        std::size_t left = in.size();
        while (true) {
            char *dst = buf;
            std::size_t room = sizeof buf;
            std::size_t r = left > 0 ? iconv(cd_, &src, &left, &dst, &room)
                                     : iconv(cd_, nullptr, nullptr, &dst, &room);
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (r != static_cast<std::size_t>(-1)) {
                if (left == 0 && dst == buf) return true;
                continue;  // the last round flushed something: once more, until nothing
            }
            if (errno != E2BIG) return false;
        }
    }

private:
    bool Open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

}  // namespace

namespace HostServices {

bool Utf16ToCp932(std::u16string_view text, std::string &bytes) {
    thread_local StrictConverter converter("CP932", kUtf16);
    bytes.clear();
    return converter.Run(std::string_view(reinterpret_cast<const char *>(text.data()),
                                          text.size() * sizeof(char16_t)),
                         bytes);
}

bool Cp932ToUtf16(std::string_view bytes, std::u16string &text) {
    thread_local StrictConverter converter(kUtf16, "CP932");
    std::string out;
    bool ok = converter.Run(bytes, out);
    text.assign(out.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), out.data(), text.size() * sizeof(char16_t));
    return ok;
}

// A character that glibc's table takes one way only (¥ to "\\", − to the bytes of －) has
// no place of its own in the code page: as in Windows' conversion without best fit, it
// becomes "?" too, so that both hosts give the same bytes.
std::string Utf8ToCp932(std::string_view utf8) {
    std::string bytes = Convert("CP932", "UTF-8", utf8, true);
    if (Convert("UTF-8", "CP932", bytes, false) == utf8) return bytes;
    return Utf8ToCp932ByCharacter(utf8, [](std::string_view one) -> std::optional<std::string> {
        std::string converted = Convert("CP932", "UTF-8", one, true);
        if (Convert("UTF-8", "CP932", converted, false) != one) return std::nullopt;
        return converted;
    });
}

std::string Cp932ToUtf8(std::string_view bytes) { return Convert("UTF-8", "CP932", bytes, false); }

PlatformTesting::ClockReading ReadLocalClock() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    PlatformTesting::ClockReading r;
    r.Year = local.tm_year + 1900;
    r.Month = local.tm_mon + 1;
    r.Day = local.tm_mday;
    r.Hour = local.tm_hour;
    r.Minute = local.tm_min;
    r.Second = local.tm_sec;
    r.Millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return r;
}

// The host has no Windows locale to read: the system's own Japanese one stands in.
PlatformTesting::LocaleValues SystemLocale() { return PlatformTesting::JapaneseLocale(); }

std::string ProgramFileName() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    std::string full(path, static_cast<std::size_t>(n));
    return full.substr(full.rfind('/') + 1);
}

// An ELF program file has no resource section.
std::optional<std::string_view> ProgramResource(std::string_view, int) { return std::nullopt; }

}  // namespace HostServices
