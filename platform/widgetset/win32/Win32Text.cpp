#include "platform/widgetset/win32/Win32Text.hpp"

#include "platform/widgetset/win32/Win32Api.hpp"

namespace Win32Text {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The length in bytes of the character that begins at `i`.
std::size_t CharLength(std::string_view bytes, std::size_t i) {
    return IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() &&
                   !IsLineEnd(bytes[i + 1])
               ? 2
               : 1;
}

}  // namespace

std::wstring FromUtf8(std::string_view utf8) {
    if (utf8.empty()) return std::wstring();
    int size = static_cast<int>(utf8.size());
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
    return out;
}

std::wstring Wide(const AnsiString &text) { return FromUtf8(text.ToUtf8()); }

std::wstring EditText(std::string_view bytes) {
    // The whole at once where it gives one unit for each character, as a valid text does.
    std::wstring whole = FromUtf8(AnsiString::FromBytes(bytes).ToUtf8());
    if (whole.size() == CharCount(bytes)) return whole;
    // Otherwise character by character, so that positions keep matching.
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = CharLength(bytes, i);
        std::wstring one = FromUtf8(AnsiString::FromBytes(bytes.substr(i, n)).ToUtf8());
        out += one.size() == 1 ? one[0] : L'?';
        i += n;
    }
    return out;
}

std::size_t CharCount(std::string_view bytes) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < bytes.size(); ++chars) i += CharLength(bytes, i);
    return chars;
}

std::size_t CharPosition(std::string_view bytes, long long bytePos) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < bytes.size(); ++chars) {
        std::size_t n = CharLength(bytes, i);
        if (bytePos < static_cast<long long>(i + n)) break;
        i += n;
    }
    return chars;
}

bool EndsWithLoneLeadByte(std::string_view bytes) {
    // A line end is never the second byte of a character: the walk may start after the
    // last one.
    std::size_t i = bytes.find_last_of("\r\n");
    i = i == std::string_view::npos ? 0 : i + 1;
    std::size_t last = i;
    while (i < bytes.size()) {
        last = i;
        i += CharLength(bytes, i);
    }
    return i > last && i - last == 1 && IsCp932LeadByte(static_cast<unsigned char>(bytes[last]));
}

}  // namespace Win32Text
