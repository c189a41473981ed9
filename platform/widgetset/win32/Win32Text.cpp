// Texts between code page 932 and the UTF-16 of Windows' W functions, and the memo's
// positions in an edit control, which counts CR and LF as the bytes do (MemoText, AsBytes).
#include "platform/widgetset/win32/Win32Text.hpp"

#include "platform/widgetset/MemoText.hpp"
#include "platform/widgetset/win32/Win32Api.hpp"

namespace Win32Text {

using MemoText::LineEnds;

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
    MemoText::ForEachChar(bytes, LineEnds::AsBytes, [&](std::string_view one) {
        std::wstring wide = FromUtf8(AnsiString::FromBytes(one).ToUtf8());
        out += wide.size() == 1 ? wide[0] : L'?';
    });
    return out;
}

std::size_t CharCount(std::string_view bytes) {
    return MemoText::CharCount(bytes, LineEnds::AsBytes);
}

std::size_t CharPosition(std::string_view bytes, long long bytePos) {
    return MemoText::CharPosition(bytes, bytePos, LineEnds::AsBytes);
}

bool EndsWithLoneLeadByte(std::string_view bytes) { return MemoText::EndsWithLoneLeadByte(bytes); }

}  // namespace Win32Text
