#include "platform/host/win32/WinText.hpp"

#include <windows.h>

#include <array>
#include <vector>

#include "platform/rtl/FileNames.hpp"

namespace {

constexpr UINT CodePage = 932;

bool IsAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool IsAscii(std::wstring_view text) {
    for (wchar_t c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// One call of MultiByteToWideChar; none where Windows refuses a byte sequence.
std::optional<std::wstring> Widen(UINT codePage, std::string_view bytes, DWORD flags) {
    if (bytes.empty()) return std::wstring();
    int size = static_cast<int>(bytes.size());
    int n = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    if (::MultiByteToWideChar(codePage, flags, bytes.data(), size, out.data(), n) != n) {
        return std::nullopt;
    }
    return out;
}

// UTF-16 to code page 932 with no best fit; none where a character has no place there.
std::optional<std::string> Narrow(std::wstring_view text) {
    if (text.empty()) return std::string();
    int size = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    int n = ::WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0,
                                  nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(n), '\0');
    usedDefault = FALSE;
    if (::WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, text.data(), size, out.data(), n,
                              nullptr, &usedDefault) != n ||
        usedDefault) {
        return std::nullopt;
    }
    return out;
}

// The length in UTF-16 units of the character that begins at `i`.
std::size_t Utf16CharLength(std::wstring_view text, std::size_t i) {
    wchar_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        return 2;
    }
    return 1;
}

// Drive letters as tests write them -> the letters of their drives (0: not mapped).
std::array<char, 26> &DriveMap() {
    static std::array<char, 26> map{};
    return map;
}

int LetterIndex(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return c - L'A';
    if (c >= L'a' && c <= L'z') return c - L'a';
    return -1;
}

std::u16string U16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

bool SameWithoutCase(std::wstring_view a, std::string_view ascii) {
    if (a.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i] >= L'a' && a[i] <= L'z' ? a[i] - 0x20 : a[i];
        char y = ascii[i] >= 'a' && ascii[i] <= 'z' ? static_cast<char>(ascii[i] - 0x20) : ascii[i];
        if (x != static_cast<unsigned char>(y)) return false;
    }
    return true;
}

// The own name of the entry of `folder` (ending in a separator, or empty for the current
// one) that the search lists by the short name `listed`, if there is one.
std::optional<std::wstring> OwnName(const std::wstring &folder, std::wstring_view listed) {
    WIN32_FIND_DATAW data;
    HANDLE h = ::FindFirstFileW((folder + L"*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<std::wstring> own;
    std::vector<FileNames::HostName> names;
    do {
        std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        own.emplace_back(name);
        names.push_back({U16(name), {}, {}});
    } while (::FindNextFileW(h, &data));
    ::FindClose(h);
    FileNames::Folder listing = FileNames::NameFolder(names);
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (listing.listed[i].isShort && SameWithoutCase(listed, listing.listed[i].name.Bytes())) {
            return own[i];
        }
    }
    return std::nullopt;
}

// The path with each component that names no entry, but is the short name by which the
// search lists one (FileNames), replaced by that entry's own name: every name the search
// lists finds its entry again, as on every host. (Windows knows no such short names; its
// own are others, where it makes any.)
std::wstring WithOwnNames(const std::wstring &path) {
    std::size_t at = 0;
    if (path.size() >= 2 && path[1] == L':') at = 2;
    if (at < path.size() && (path[at] == L'\\' || path[at] == L'/')) ++at;
    if (at == 0 && path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/')) return path;
    std::wstring out = path.substr(0, at);
    while (at <= path.size()) {
        std::size_t end = path.find_first_of(L"\\/", at);
        if (end == std::wstring::npos) end = path.size();
        std::wstring component = path.substr(at, end - at);
        if (component.find(L'~') != std::wstring::npos &&
            ::GetFileAttributesW((out + component).c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (std::optional<std::wstring> own = OwnName(out, component)) component = *own;
        }
        out += component;
        if (end == path.size()) break;
        out += path[end];
        at = end + 1;
    }
    return out;
}

}  // namespace

namespace WinText {

void MapDriveLetter(char written, char actual) {
    int i = LetterIndex(static_cast<wchar_t>(written));
    if (i < 0) return;
    DriveMap()[static_cast<std::size_t>(i)] =
        actual == '\0' ? '\0' : static_cast<char>(actual & ~0x20);
}

std::optional<std::wstring> FromCp932(std::string_view bytes) {
    if (IsAscii(bytes)) return std::wstring(bytes.begin(), bytes.end());
    return Widen(CodePage, bytes, MB_ERR_INVALID_CHARS);
}

std::optional<std::string> ToCp932(std::wstring_view text) {
    if (IsAscii(text)) {
        std::string out(text.size(), '\0');
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
        return out;
    }
    std::optional<std::string> bytes = Narrow(text);
    if (!bytes || Widen(CodePage, *bytes, MB_ERR_INVALID_CHARS) != std::wstring(text)) {
        return std::nullopt;
    }
    return bytes;
}

std::string ToCp932Lossy(std::wstring_view text) {
    if (std::optional<std::string> whole = ToCp932(text)) return *whole;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = Utf16CharLength(text, i);
        std::optional<std::string> one = ToCp932(text.substr(i, n));
        out += one ? *one : std::string("?");
        i += n;
    }
    return out;
}

std::wstring FromCp932Lossy(std::string_view bytes) {
    if (std::optional<std::wstring> whole = FromCp932(bytes)) return *whole;
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = Cp932CharLength(bytes, i);
        std::optional<std::wstring> one = FromCp932(bytes.substr(i, n));
        out += one ? *one : std::wstring(L"?");
        i += n;
    }
    return out;
}

std::wstring FromUtf8(std::string_view utf8) {
    return Widen(CP_UTF8, utf8, 0).value_or(std::wstring());
}

std::string ToUtf8(std::wstring_view text) {
    if (text.empty()) return std::string();
    int size = static_cast<int>(text.size());
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

std::optional<std::wstring> ToWindowsPath(const AnsiString &path) {
    std::optional<std::wstring> wide = FromCp932(path.Bytes());
    if (!wide) return std::nullopt;
    if (wide->size() >= 2 && (*wide)[1] == L':') {
        int i = LetterIndex((*wide)[0]);
        if (i >= 0 && DriveMap()[static_cast<std::size_t>(i)] != '\0') {
            (*wide)[0] = static_cast<wchar_t>(DriveMap()[static_cast<std::size_t>(i)]);
        }
    }
    if (wide->find(L'~') != std::wstring::npos) *wide = WithOwnNames(*wide);
    return wide;
}

AnsiString FromWindowsPath(std::wstring_view path) {
    std::wstring p(path);
    if (p.size() >= 2 && p[1] == L':') {
        int actual = LetterIndex(p[0]);
        for (std::size_t i = 0; actual >= 0 && i < DriveMap().size(); ++i) {
            if (DriveMap()[i] == static_cast<char>('A' + actual)) {
                p[0] = static_cast<wchar_t>(L'A' + i);
                break;
            }
        }
    }
    return AnsiString::FromBytes(ToCp932Lossy(p));
}

}  // namespace WinText
