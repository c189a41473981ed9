// The Win32 peers of a form built by hand, under Wine: what reaches the windows of what
// the components hold, and the clicks, access keys and close requests that come back to
// the components.
#include <gtest/gtest.h>

#include <array>

#include "Win32Testing.h"
#include "platform/vcl/Clipbrd.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/vcl/Menus.hpp"
#include "platform/vcl/StdCtrls.hpp"
#include "support/HandForm.h"
// After the platform's headers, whose names its macros take.
#include "platform/widgetset/win32/Win32Api.hpp"

namespace {

using win32test::TextOf;
using win32test::WindowOf;

// A window's place, left, top, right and bottom: a form's on the screen, a control's in
// its form's client area.
using Place = std::array<long, 4>;
Place PlaceOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    if (HWND parent = ::GetParent(window))
        ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

std::wstring MenuText(HMENU menu, UINT position) {
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return text;
}

class Win32PeersTest : public testing::Test, protected support::HandForm {
protected:
    Win32PeersTest() {
        BuildHandForm();
        form->Show();
        window = WindowOf(form);
        EXPECT_TRUE(win32test::RunUntil([this] { return ::GetForegroundWindow() == window; }));
    }

    // What a command does to the memo reaches its control when the command has ended.
    void Command(const std::function<void()> &work) { RunEventHandler(form, work); }
    HWND Edit() { return WindowOf(memo); }
    std::pair<DWORD, DWORD> Selection() {
        DWORD from = 0, to = 0;
        ::SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                       reinterpret_cast<LPARAM>(&to));
        return {from, to};
    }

    win32test::Win32Application win32;
    HWND window = nullptr;
};

TEST_F(Win32PeersTest, WindowHasItsOuterBoundsAndControlsTheirPlacesInTheClientArea) {
    EXPECT_EQ(PlaceOf(window), (Place{109, 88, 109 + 528, 88 + 435}));
    EXPECT_EQ(TextOf(window), L"Quindral");
    EXPECT_TRUE(::GetWindowLongW(window, GWL_STYLE) & WS_OVERLAPPEDWINDOW);

    struct Case {
        TControl *control;
        const wchar_t *windowClass;
        Place place;
    } cases[] = {
        {compare, L"Button", {112, 16, 185, 49}},
        {update, L"Button", {208, 352, 281, 385}},
        {memo, L"Edit", {16, 72, 481, 337}},
    };
    for (const Case &c : cases) {
        HWND w = WindowOf(c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(::GetParent(w), window);
        EXPECT_EQ(ClassOf(w), c.windowClass);
        EXPECT_EQ(PlaceOf(w), c.place) << c.control->Name().c_str();
    }
    // The client area begins below the caption and the menu bar.
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    EXPECT_GE(origin.y - 88, ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYMENU));

    // The form moves and resizes: its window follows, the controls keep their places.
    form->SetBounds(50, 40, 600, 500);
    EXPECT_EQ(PlaceOf(window), (Place{50, 40, 650, 540}));
    for (const Case &c : cases) EXPECT_EQ(PlaceOf(WindowOf(c.control)), c.place);
}

TEST_F(Win32PeersTest, CaptionsShowConvertedWithTheirAccessKeys) {
    EXPECT_EQ(TextOf(WindowOf(compare)), L"比　較(&H)");
    EXPECT_EQ(TextOf(WindowOf(update)), L"ﾌｧｲﾙ更新(&A)");
    EXPECT_TRUE(::GetWindowLongW(WindowOf(compare), GWL_STYLE) & WS_TABSTOP);

    // A later change goes straight to the window.
    compare->Caption = AnsiString("\x8A\x72(&K)");
    EXPECT_EQ(TextOf(WindowOf(compare)), L"較(&K)");
    form->Caption = AnsiString("\x95\x5C");
    EXPECT_EQ(TextOf(window), L"表");
}

TEST_F(Win32PeersTest, MenuItemsAreCommandsOnTheBarAndComeBackWhenChosen) {
    HMENU bar = ::GetMenu(window);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(::GetMenuItemCount(bar), 2);
    EXPECT_EQ(MenuText(bar, 0), L"開始(&S)");
    EXPECT_EQ(MenuText(bar, 1), L"閉じる(&E)");
    for (UINT i = 0; i < 2; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_ID;
        ASSERT_TRUE(::GetMenuItemInfoW(bar, i, TRUE, &info));
        EXPECT_EQ(info.fType, static_cast<UINT>(MFT_STRING));
        EXPECT_EQ(info.hSubMenu, nullptr);  // no drop-down: choosing it is the command
    }

    // Alt with the access key, and the command that a click on the bar sends.
    win32test::PressKey('S', true);
    EXPECT_TRUE(win32test::RunUntil([this] { return chosen.size() == 1; }));
    ::SendMessageW(window, WM_COMMAND, ::GetMenuItemID(bar, 1), 0);
    EXPECT_EQ(chosen, (std::vector<TObject *>{start, close}));

    // An invisible item is off the bar, and comes back in its place.
    close->Visible = false;
    start->Caption = AnsiString("\x8A\x4A\x8E\x6E(&T)");
    ASSERT_EQ(::GetMenuItemCount(bar), 1);
    EXPECT_EQ(MenuText(bar, 0), L"開始(&T)");
    close->Visible = true;
    ASSERT_EQ(::GetMenuItemCount(bar), 2);
    EXPECT_EQ(MenuText(bar, 1), L"閉じる(&E)");
}

TEST_F(Win32PeersTest, ButtonsComeBackWhenClickedOrTheirAccessKeyIsPressedWhileVisible) {
    ::SendMessageW(WindowOf(compare), BM_CLICK, 0, 0);
    win32test::PressKey('A', true);
    EXPECT_TRUE(win32test::RunUntil([this] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks, (std::vector<TObject *>{compare, update}));

    compare->Visible = false;
    EXPECT_FALSE(::IsWindowVisible(WindowOf(compare)));
    win32test::PressKey('H', true);
    win32test::RunFor(300);
    EXPECT_EQ(clicks.size(), 2u);

    compare->Visible = true;
    win32test::PressKey('H', true);
    EXPECT_TRUE(win32test::RunUntil([this] { return clicks.size() == 3; }));
    EXPECT_EQ(clicks.back(), compare);
}

TEST_F(Win32PeersTest, AnExceptionLeavingAClickIsShownInAStopBoxAndTheWindowGoesOn) {
    update->OnClick = [](TObject *) {
        throw Exception(u8"ﾌｧｲﾙ C:\\Kavru\\Z.log を作成できません");
    };
    Application->Title = "Quindral";
    win32test::SeenBox seen;
    {
        win32test::BoxAnswer answer(seen, IDOK);
        ::SendMessageW(WindowOf(update), BM_CLICK, 0, 0);
    }
    ASSERT_TRUE(seen.Shown);
    EXPECT_TRUE(seen.StopIcon);
    EXPECT_EQ(seen.Title, L"Quindral");
    EXPECT_EQ(seen.Text, L"ﾌｧｲﾙ C:\\Kavru\\Z.log を作成できません.");
    EXPECT_EQ(seen.Buttons, std::vector<int>{IDOK});
    EXPECT_EQ(seen.Owner, window);  // the window waits for it
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(Win32PeersTest, TheCloseBoxAsksTheFormWhichEndsTheApplication) {
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(window));  // the form decides, and it ends the application
    EXPECT_TRUE(Application->Terminated());
    WidgetSet().Run();  // the Terminate above ends it at once

    // Inside the message loop, the close box ends it.
    ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(win32test::RunsUntilTerminated(5000)) << "the loop went on after the close";
}

TEST_F(Win32PeersTest, TabKeyFollowsTheTabOrder) {
    ::SetFocus(Edit());
    win32test::PressKey(VK_TAB);
    EXPECT_TRUE(win32test::RunUntil([this] { return ::GetFocus() == WindowOf(update); }));
    win32test::PressKey(VK_TAB);
    EXPECT_TRUE(win32test::RunUntil([this] { return ::GetFocus() == WindowOf(compare); }));
}

TEST_F(Win32PeersTest, MemoIsAReadOnlyEditWithBothScrollBarsNoWrappingAndNoLimit) {
    LONG style = ::GetWindowLongW(Edit(), GWL_STYLE);
    for (LONG bit : {ES_MULTILINE, ES_READONLY, WS_HSCROLL, WS_VSCROLL, ES_AUTOHSCROLL,
                     ES_AUTOVSCROLL, WS_TABSTOP})
        EXPECT_TRUE(style & bit) << std::hex << bit;
    EXPECT_GT(::SendMessageW(Edit(), EM_GETLIMITTEXT, 0, 0), 2000000);

    // A long line is reached sideways, not wrapped.
    Command([&] { memo->Lines->Add(AnsiString::StringOfChar('x', 400)); });
    EXPECT_EQ(::SendMessageW(Edit(), EM_GETLINECOUNT, 0, 0), 2);

    // Typing changes nothing.
    ::SetFocus(Edit());
    for (int key : {int{'A'}, int{'B'}, VK_BACK, VK_RETURN})
        win32test::PressKey(static_cast<unsigned char>(key));
    win32test::RunFor(200);
    EXPECT_EQ(memo->Text, AnsiString::StringOfChar('x', 400) + "\r\n");
    EXPECT_EQ(TextOf(Edit()), std::wstring(400, L'x') + L"\r\n");

    // The scroll bars taken away and given back: the text and the selection stay.
    memo->ScrollBars = ssVertical;
    EXPECT_FALSE(::GetWindowLongW(Edit(), GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(TextOf(Edit()), std::wstring(400, L'x') + L"\r\n");
    memo->ScrollBars = ssBoth;
    EXPECT_TRUE(::GetWindowLongW(Edit(), GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{402, 402}));
    EXPECT_EQ(::GetParent(Edit()), window);
}

TEST_F(Win32PeersTest, MemoShowsItsTextAndAppendsAtTheEnd) {
    Command([&] {
        memo->Text = "Memo1\r\n";
        memo->Clear();
    });
    EXPECT_EQ(TextOf(Edit()), L"");
    Command([&] {
        memo->Lines->Add(u8"前回 97/05/01 18:20:07 から");
        memo->Lines->Add(u8"今回 97/05/03 9:05:03 までの変化の有無");
    });
    const std::wstring shown =
        L"前回 97/05/01 18:20:07 から\r\n今回 97/05/03 9:05:03 までの変化の有無\r\n";
    EXPECT_EQ(TextOf(Edit()), shown);
    auto end = static_cast<DWORD>(shown.size());
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{end, end}));  // the caret after it

    // A tail that completes the last character: the whole is shown anew.
    TMemoPeer *peer = memo->MemoPeer();
    peer->SetText(AnsiString("a\x95"));
    EXPECT_EQ(TextOf(Edit()), L"a?");
    peer->AppendText(AnsiString("\x5C\r\n"));
    EXPECT_EQ(TextOf(Edit()), L"a表\r\n");
    peer->AppendText(AnsiString("b\x81\x40"));
    EXPECT_EQ(TextOf(Edit()), L"a表\r\nb　");
}

TEST_F(Win32PeersTest, MemoSelectionInBytesBecomesTheControlsPositions) {
    // 比　較 CR LF: 8 bytes, 5 positions; then "ab" CR LF.
    Command([&] { memo->Text = AnsiString("\x94\xE4\x81\x40\x8A\x72\r\nab\r\n"); });
    struct Case {
        int selStart, selLength;
        DWORD from, to;
    } cases[] = {
        {0, 2, 0, 1}, {2, 6, 1, 5},     {2, 5, 1, 4},  // the middle of the CR LF
        {0, 3, 0, 1},                                  // the middle of a double-byte character
        {6, 3, 3, 6}, {0, 10000, 0, 9}, {9, 0, 6, 6},
    };
    for (const Case &c : cases) {
        Command([&] {
            memo->SelStart = c.selStart;
            memo->SelLength = c.selLength;
        });
        EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{c.from, c.to}))
            << c.selStart << "+" << c.selLength;
    }
}

TEST_F(Win32PeersTest, CursorsFollowTheCursorProperty) {
    HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW), wait = ::LoadCursorW(nullptr, IDC_WAIT),
            ibeam = ::LoadCursorW(nullptr, IDC_IBEAM);
    // What a window shows when the mouse is over a part of it.
    auto shown = [](HWND w, WORD part = HTCLIENT) {
        ::SetCursor(nullptr);
        ::SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w),
                       MAKELPARAM(part, WM_MOUSEMOVE));
        return ::GetCursor();
    };
    struct Case {
        TControl *control;
        TCursor cursor;
        HCURSOR shape;
    } cases[] = {
        {memo, crDefault, ibeam},  // the edit control's own
        {memo, crArrow, arrow},       {memo, crHourGlass, wait}, {compare, crDefault, arrow},
        {compare, crHourGlass, wait}, {compare, crArrow, arrow}, {form, crHourGlass, wait},
        {form, crDefault, arrow},
    };
    for (const Case &c : cases) {
        c.control->Cursor = c.cursor;
        EXPECT_EQ(shown(WindowOf(c.control)), c.shape)
            << c.control->Name().c_str() << " " << c.cursor;
    }
    // The memo's cursor is its text's: its scroll bars, and the buttons, keep the arrow
    // while the form and the memo show the hour-glass.
    form->Cursor = crHourGlass;
    memo->Cursor = crHourGlass;
    EXPECT_EQ(shown(Edit(), HTVSCROLL), arrow);
    EXPECT_EQ(shown(WindowOf(update)), arrow);
    EXPECT_EQ(shown(window, HTMENU), arrow);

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

TEST(Win32WidgetSetTest, MessageBoxShowsItsIconButtonsAndTextAndAnswersTheChoice) {
    win32test::Win32Application win32;
    struct Case {
        int flags;
        int press;
        bool stop;
        std::vector<int> buttons;
    } cases[] = {
        {MB_ICONSTOP, IDOK, true, {IDOK}},
        {MB_ICONEXCLAMATION | MB_OKCANCEL, IDCANCEL, false, {IDOK, IDCANCEL}},
        {MB_ICONQUESTION | MB_YESNO, IDNO, false, {IDYES, IDNO}},
    };
    for (const Case &c : cases) {
        win32test::SeenBox seen;
        win32test::BoxAnswer answer(seen, c.press);
        int result = win32.Widgets().MessageBox(AnsiString("<b>\x95\x5C</b>"), "Quindral", c.flags);
        EXPECT_EQ(result, c.press) << c.flags;
        EXPECT_EQ(seen.StopIcon, c.stop) << c.flags;
        EXPECT_EQ(seen.Buttons, c.buttons) << c.flags;
        EXPECT_EQ(seen.Title, L"Quindral");
        EXPECT_EQ(seen.Text, L"<b>表</b>");  // plain text, as given
    }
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
