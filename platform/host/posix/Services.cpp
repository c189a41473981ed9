// The run-time's host services on POSIX: code page 932 through glibc's iconv, the clock
// through the C library's local time, the Japanese locale, the program's file name.
#include <iconv.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/HostServices.hpp"
#include "platform/rtl/Testing.hpp"

namespace {

// The UTF-16 of this host's char16_t, without a byte-order mark.
constexpr const char *Utf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// iconv's name of code page 932 (tests may give another, PlatformTesting::UseCodePageName).
std::string CodePage() { return PlatformTesting::CodePageName(); }

// A host whose iconv has no code page 932 cannot give the system one text right: every
// message, name and report line would be other bytes. It is said at once, and the program
// ends with 2, a failure to both programs (to quindral-check, 1 would say "changed"),
// rather than going on with texts that only look converted.
[[noreturn]] void NoConversion(const std::string &to, const std::string &from, int error) {
    std::string line = HostServices::ProgramFileName() + ": iconv cannot convert from " + from +
                       " to " + to + " (" + std::strerror(error) +
                       "): the C library's conversion modules (gconv) are missing\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(2);
}

// One conversion descriptor, opened once for each direction and thread: opening one costs
// more than converting a file name.
class Converter {
public:
    Converter(const std::string &to, const std::string &from)
        : cd_(::iconv_open(to.c_str(), from.c_str())) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) NoConversion(to, from, errno);
    }
    ~Converter() { ::iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Appends all of `in` converted to `out`; false at the first sequence that has no
    // place in the target or that is cut short, which is neither skipped nor replaced.
    bool Strict(std::string_view in, std::string &out) {
        return Run(in, out, [](std::string_view, std::size_t) -> std::size_t { return 0; });
    }

    // The same, but each character that has no place in the target (or is cut short)
    // becomes "?", as the Windows conversion's default character: `length` says how many
    // bytes of the input that character takes.
    template <class Length>
    std::string Lossy(std::string_view in, Length length) {
        std::string out;
        out.reserve(in.size() * 2);
        Run(in, out, length);
        return out;
    }

private:
    // `skip(in, at)` gives the bytes to pass over for the character at `at` that did not
    // convert, 0 to stop there.
    template <class Skip>
    bool Run(std::string_view in, std::string &out, Skip skip) {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[256];
        char *src = const_cast<char *>(in.data());
        std::size_t left = in.size();
        while (true) {
            char *dst = buf;
            std::size_t room = sizeof buf;
            std::size_t r = left > 0 ? ::iconv(cd_, &src, &left, &dst, &room)
                                     : ::iconv(cd_, nullptr, nullptr, &dst, &room);
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (r != static_cast<std::size_t>(-1)) {
                if (left == 0 && dst == buf) return true;
                continue;  // the last round flushed something: once more, until nothing
            }
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: one character that has no place in the target.
            std::size_t n = std::min(skip(in, static_cast<std::size_t>(src - in.data())), left);
            if (n == 0) return false;
            src += n;
            left -= n;
            out += '?';
            ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
    }

    iconv_t cd_;
};

std::size_t Utf8Length(std::string_view in, std::size_t at) {
    return HostServices::Utf8SequenceLength(static_cast<unsigned char>(in[at]));
}

// UTF-8 to code page 932 and back, a character without a place becoming "?".
std::string FromUtf8(std::string_view utf8) {
    thread_local Converter converter(CodePage(), "UTF-8");
    return converter.Lossy(utf8, Utf8Length);
}

std::string ToUtf8(std::string_view bytes) {
    thread_local Converter converter("UTF-8", CodePage());
    return converter.Lossy(bytes, Cp932CharLength);
}

}  // namespace

namespace HostServices {

bool Utf16ToCp932(std::u16string_view text, std::string &bytes) {
    thread_local Converter converter(CodePage(), Utf16);
    bytes.clear();
    return converter.Strict(std::string_view(reinterpret_cast<const char *>(text.data()),
                                             text.size() * sizeof(char16_t)),
                            bytes);
}

bool Cp932ToUtf16(std::string_view bytes, std::u16string &text) {
    thread_local Converter converter(Utf16, CodePage());
    std::string out;
    bool ok = converter.Strict(bytes, out);
    text.assign(out.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), out.data(), text.size() * sizeof(char16_t));
    return ok;
}

// A character that glibc's table takes one way only (¥ to "\\", − to the bytes of －) has
// no place of its own in the code page: as in Windows' conversion without best fit, it
// becomes "?" too, so that both hosts give the same bytes.
std::string Utf8ToCp932(std::string_view utf8) {
    std::string bytes = FromUtf8(utf8);
    if (ToUtf8(bytes) == utf8) return bytes;
    return Utf8ToCp932ByCharacter(utf8, [](std::string_view one) -> std::optional<std::string> {
        std::string converted = FromUtf8(one);
        if (ToUtf8(converted) != one) return std::nullopt;
        return converted;
    });
}

std::string Cp932ToUtf8(std::string_view bytes) { return ToUtf8(bytes); }

ClockReading ReadLocalClock() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    ClockReading r;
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
LocaleValues SystemLocale() { return JapaneseLocale(); }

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
