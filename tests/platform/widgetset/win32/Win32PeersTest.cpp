// The Win32 peers of a form built by hand, under Wine, where the windows have more to show
// than the other widget sets: window classes and styles, the close box, focus, scroll
// bars, cursors, fonts, the clipboard's formats and icons. What every widget set shows:
// ../PeersTest.h.
#include <gtest/gtest.h>

#include "Win32Testing.h"
#include "platform/vcl/Clipbrd.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/vcl/Menus.hpp"
#include "platform/vcl/StdCtrls.hpp"
#include "support/HandForm.h"
// After the platform's headers, whose names its macros take.
#include "platform/widgetset/win32/Win32Api.hpp"

namespace {

using win32test::WindowOf;

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

class Win32PeersTest : public testing::Test, protected support::HandForm {
protected:
    Win32PeersTest() {
        BuildHandForm();
        form->Show();
        window = WindowOf(form);
        EXPECT_TRUE(win32test::RunUntil([this] { return ::GetForegroundWindow() == window; }));
    }

    HWND Edit() { return WindowOf(memo); }

    win32test::Win32Application win32;
    HWND window = nullptr;
};

// The places themselves, and the captions: WidgetSetPeers (../PeersTest.h).
TEST_F(Win32PeersTest, ControlsAreChildWindowsOfTheirClassesBelowTheCaptionAndMenuBar) {
    EXPECT_TRUE(::GetWindowLongW(window, GWL_STYLE) & WS_OVERLAPPEDWINDOW);
    struct Case {
        TControl *control;
        const wchar_t *windowClass;
    } cases[] = {
        {compare, L"Button"},
        {update, L"Button"},
        {memo, L"Edit"},
    };
    for (const Case &c : cases) {
        HWND w = WindowOf(c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(::GetParent(w), window);
        EXPECT_EQ(ClassOf(w), c.windowClass);
    }
    EXPECT_TRUE(::GetWindowLongW(WindowOf(compare), GWL_STYLE) & WS_TABSTOP);
    // The client area begins below the caption and the menu bar.
    RECT outer{};
    ::GetWindowRect(window, &outer);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    EXPECT_GE(origin.y - outer.top,
              ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYMENU));
}

TEST_F(Win32PeersTest, MenuItemsAreCommandsWithoutADropDown) {
    HMENU bar = ::GetMenu(window);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(::GetMenuItemCount(bar), 2);
    for (UINT i = 0; i < 2; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_ID;
        ASSERT_TRUE(::GetMenuItemInfoW(bar, i, TRUE, &info));
        EXPECT_EQ(info.fType, static_cast<UINT>(MFT_STRING));
        EXPECT_EQ(info.hSubMenu, nullptr);  // no drop-down: choosing it is the command
    }
}

// Read-only, the scroll bars, no wrapping, typing: WidgetSetPeers (../PeersTest.h).
TEST_F(Win32PeersTest, MemoIsAMultiLineEditWithNoLimitKeptWhenItsScrollBarsChange) {
    // The edit control made anew for other scroll bars is made as the first one was.
    for (TScrollStyle bars : {ssBoth, ssVertical, ssBoth}) {
        memo->ScrollBars = bars;
        LONG style = ::GetWindowLongW(Edit(), GWL_STYLE);
        for (LONG bit :
             {ES_MULTILINE, ES_READONLY, WS_VSCROLL, ES_AUTOHSCROLL, ES_AUTOVSCROLL, WS_TABSTOP})
            EXPECT_TRUE(style & bit) << std::hex << bit;
        EXPECT_GT(::SendMessageW(Edit(), EM_GETLIMITTEXT, 0, 0), 2000000);
        EXPECT_EQ(::GetParent(Edit()), window);
    }
}

// Which cursor each control shows: WidgetSetPeers (../PeersTest.h).
TEST_F(Win32PeersTest, ACursorChangeShowsAtOnceUnderTheMouse) {
    HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW), wait = ::LoadCursorW(nullptr, IDC_WAIT);
    // With the mouse over a control, a change shows at once.
    RECT r{};
    ::GetWindowRect(WindowOf(update), &r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(win32test::RunUntil([&] {
        POINT at{};
        return ::GetCursorPos(&at) && ::WindowFromPoint(at) == WindowOf(update);
    }));
    ::SetCursor(arrow);
    update->Cursor = crHourGlass;
    EXPECT_EQ(::GetCursor(), wait);
    update->Cursor = crArrow;
    EXPECT_EQ(::GetCursor(), arrow);
}

TEST_F(Win32PeersTest, FontsAreTheFormDescriptionsInTheJapaneseCharacterSet) {
    for (TControl *c : {static_cast<TControl *>(compare), static_cast<TControl *>(memo)}) {
        auto font = reinterpret_cast<HFONT>(::SendMessageW(WindowOf(c), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW asked{};
        ASSERT_TRUE(::GetObjectW(font, sizeof asked, &asked));
        EXPECT_EQ(asked.lfHeight, -12);
        EXPECT_EQ(asked.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(std::wstring(asked.lfFaceName), L"ＭＳ ゴシック");
        // What the system made of it: a font of the Japanese character set.
        HDC dc = ::GetDC(WindowOf(c));
        HGDIOBJ old = ::SelectObject(dc, font);
        EXPECT_EQ(::GetTextCharset(dc), SHIFTJIS_CHARSET);
        ::SelectObject(dc, old);
        ::ReleaseDC(WindowOf(c), dc);
    }
    compare->Font->Style = fsBold | fsUnderline;
    LOGFONTW bold{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(WindowOf(compare), WM_GETFONT, 0, 0)),
                 sizeof bold, &bold);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    EXPECT_TRUE(bold.lfUnderline);
    EXPECT_FALSE(bold.lfItalic);
}

// The text of a clipboard format, as bytes.
std::string ClipboardBytes(UINT format) {
    std::string bytes;
    if (!::OpenClipboard(nullptr)) return "(not opened)";
    if (HANDLE data = ::GetClipboardData(format)) {
        auto *p = static_cast<const char *>(::GlobalLock(data));
        bytes.assign(p, ::GlobalSize(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return bytes;
}

// The Unicode text itself: WidgetSetPeers (../PeersTest.h).
TEST(Win32WidgetSetTest, ClipboardIsEmptiedAndGetsTheTextAsUnicodeAndInTheCodePage) {
    win32test::Win32Application win32;
    Clipboard()->SetTextBuf("earlier");
    Clipboard()->Clear();
    EXPECT_EQ(::CountClipboardFormats(), 0);

    Clipboard()->SetTextBuf("\x91\x4F\x89\xF1 97/05/01\r\n\xB8\xD8");
    const wchar_t unicode[] = L"前回 97/05/01\r\nｸﾘ";
    EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT),
              std::string(reinterpret_cast<const char *>(unicode), sizeof unicode));
    EXPECT_EQ(ClipboardBytes(CF_TEXT), std::string("\x91\x4F\x89\xF1 97/05/01\r\n\xB8\xD8\0", 18));
    EXPECT_EQ(ClipboardBytes(CF_LOCALE), std::string("\x11\x04\x00\x00", 4));
}

// The width of an icon's picture.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

std::string SourceFile(const char *name) {
    FILE *f = std::fopen((std::string(QUINDRAL_SOURCE_DIR "/app/") + name).c_str(), "rb");
    std::string bytes;
    if (!f) return bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

TEST(Win32WidgetSetTest, IconsTakeTheImagesOfTheirSizes) {
    win32test::Win32Application win32;
    TForm *form = nullptr;
    Application->CreateForm<TForm>(&form);
    form->HandleNeeded();
    HWND window = WindowOf(form);
    // The program's own icon (MAINICON, app/Quindral.ico) for a form without one.
    EXPECT_EQ(IconWidth(reinterpret_cast<HICON>(::GetClassLongPtrW(window, GCLP_HICON))), 32);

    form->Icon->SetData(SourceFile("Form1.ico"));
    EXPECT_EQ(IconWidth(reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_BIG, 0))),
              32);
    EXPECT_EQ(IconWidth(reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0))),
              16);

    // Bytes that hold no image, or point outside themselves, give no icon.
    for (std::string bytes :
         {std::string("\0\0\1\0\1\0", 6), SourceFile("Form1.ico").substr(0, 40)}) {
        form->Icon->SetData(bytes);
        EXPECT_EQ(::SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    }
}

}  // namespace
