// Looks at the running program from another process of the same Wine prefix, as a
// Windows tool would, for the end-to-end tests (wine64 probe.exe COMMAND ...):
//   memo TITLE         the text of the EDIT control in the window TITLE (UTF-8)
//   controls TITLE     each BUTTON of that window: "visible" or "hidden", a tab, its
//                      caption (UTF-8), one a line
//   box TITLE          the message box TITLE: "stop" or "other", a tab, its text (UTF-8)
//   clipboard FORMAT   the clipboard's CF_TEXT ("text", its bytes up to the closing 0) or
//                      CF_UNICODETEXT ("unicode", as UTF-8)
// Exit code 1 where the window or the clipboard's text is not there.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/widgetset/win32/Win32Api.hpp"

namespace {

void Write(const std::string &bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

std::string Utf8(const std::wstring &text) {
    if (text.empty()) return std::string();
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                  0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

std::wstring Wide(const char *utf8) {
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    return out;
}

// A window's text through WM_GETTEXT, which Windows carries across processes.
std::wstring TextOf(HWND window) {
    auto n = static_cast<std::size_t>(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(n + 1, L'\0');
    auto got = static_cast<std::size_t>(
        ::SendMessageW(window, WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(text.data())));
    text.resize(got);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM param) {
    auto *search = reinterpret_cast<Search *>(param);
    if (::IsWindowVisible(window) && TextOf(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The 32 x 32 pixels at `left`, `top` of the screen; or, with an icon, that icon drawn
// on the colour `back`.
std::vector<COLORREF> Pixels(int left, int top, HICON icon = nullptr, COLORREF back = 0) {
    const int size = 32;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    if (icon) {
        HBRUSH brush = ::CreateSolidBrush(back);
        RECT all{0, 0, size, size};
        ::FillRect(dc, &all, brush);
        ::DeleteObject(brush);
        ::DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    } else {
        ::BitBlt(dc, 0, 0, size, size, screen, left, top, SRCCOPY);
    }
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) pixels.push_back(::GetPixel(dc, x, y));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// True when the icon control `window` of another program shows the system's `icon`: its
// handle is that program's own, so the pixels on the screen are compared.
bool Shows(HWND window, HICON icon) {
    RECT r{};
    ::GetWindowRect(window, &r);
    std::vector<COLORREF> shown = Pixels(r.left, r.top);
    return shown == Pixels(0, 0, icon, shown.front());
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> all;
    ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&all));
    return all;
}

int Clipboard(const std::string &format) {
    if (!::OpenClipboard(nullptr)) return 1;
    int code = 1;
    UINT id = format == "text" ? CF_TEXT : CF_UNICODETEXT;
    if (HANDLE data = ::GetClipboardData(id)) {
        const void *p = ::GlobalLock(data);
        if (id == CF_TEXT)
            Write(static_cast<const char *>(p));
        else
            Write(Utf8(static_cast<const wchar_t *>(p)));
        ::GlobalUnlock(data);
        code = 0;
    }
    ::CloseClipboard();
    return code;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: probe memo|controls|box TITLE, or probe clipboard text|unicode\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // the bytes as they are, CR LF included
    std::string command = argv[1];
    if (command == "clipboard") return Clipboard(argv[2]);

    Search search{Wide(argv[2])};
    ::EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    for (HWND child : Children(search.found)) {
        std::wstring kind = ClassOf(child);
        bool visible = ::IsWindowVisible(child);
        if (command == "memo" && kind == L"Edit") {
            Write(Utf8(TextOf(child)));
            return 0;
        }
        if (command == "controls" && kind == L"Button")
            Write(std::string(visible ? "visible" : "hidden") + "\t" + Utf8(TextOf(child)) + "\n");
        if (command == "box" && kind == L"Static" && visible && ::GetDlgCtrlID(child) == 0xFFFF) {
            bool stop = false;
            for (HWND other : Children(search.found))
                if (ClassOf(other) == L"Static" && (::GetWindowLongW(other, GWL_STYLE) & SS_ICON))
                    stop = stop || Shows(other, ::LoadIconW(nullptr, IDI_HAND));
            Write(std::string(stop ? "stop" : "other") + "\t" + Utf8(TextOf(child)) + "\n");
            return 0;
        }
    }
    return command == "controls" ? 0 : 1;
}
