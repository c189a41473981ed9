// The form at the display's scale, under Wine: the hand-made form, made for 96 pixels per
// inch, drawn at the DPI Wine gives (its prefix's LogPixels; CTest runs these tests at 96,
// 120, 144 and 192), and again when WM_DPICHANGED says the window moved to a monitor of
// another DPI. Wine gives every program one DPI and never sends WM_DPICHANGED itself.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cwctype>
#include <string>

#include "Win32Testing.h"
#include "platform/vcl/Forms.hpp"
#include "platform/vcl/StdCtrls.hpp"
#include "support/HandForm.h"
// After the platform's headers, whose names its macros take.
#include "platform/widgetset/win32/Win32Api.hpp"

namespace {

using win32test::WindowOf;

using Place = std::array<long, 4>;  // left, top, right, bottom in the client area
Place PlaceOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

// What the hand-made form is at each DPI: its client area (520 x 389 at 96, inside Wine's
// frame, caption and menu bar), Compare, Update file and the memo, and the memo font's character
// height (-12 at 96). Each edge is the one at 96 times the DPI over 96, rounded.
struct Scaled {
    unsigned dpi;
    long clientWidth, clientHeight;
    Place compare, update, memo;
    long fontHeight;
};
constexpr Scaled Scales[] = {
    {96, 520, 389, {112, 16, 185, 49}, {208, 352, 281, 385}, {16, 72, 481, 337}, 12},
    {120, 650, 486, {140, 20, 231, 61}, {260, 440, 351, 481}, {20, 90, 601, 421}, 15},
    {144, 780, 584, {168, 24, 278, 74}, {312, 528, 422, 578}, {24, 108, 722, 506}, 18},
    {192, 1040, 778, {224, 32, 370, 98}, {416, 704, 562, 770}, {32, 144, 962, 674}, 24},
};

const Scaled *ScaledAt(unsigned dpi) {
    for (const Scaled &s : Scales)
        if (s.dpi == dpi) return &s;
    return nullptr;
}

// The DPI of the screen, as Wine gives it to every window.
unsigned ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return static_cast<unsigned>(dpi);
}

// The character height a control's font asks for (negative: the em in pixels).
long AskedHeight(HWND control) {
    LOGFONTW asked{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof asked,
                 &asked);
    return asked.lfHeight;
}

// The height of the characters (the em) of a control's font, as GDI made it: Wine's
// IPAGothic for ＭＳ ゴシック comes a pixel larger at some sizes (19 for 18).
long CharHeight(HWND control) {
    auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

// The caption of a button, its access key's "&" taken out, as wide as the button draws it.
long CaptionWidth(HWND button) {
    wchar_t text[64] = {};
    ::GetWindowTextW(button, text, 64);
    auto font = reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0));
    HDC dc = ::GetDC(button);
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(button, dc);
    return r.right - r.left;
}

class Win32ScaleTest : public testing::Test, protected support::HandForm {
protected:
    void Open() {
        BuildHandForm();
        form->Show();
        window = WindowOf(form);
        ASSERT_TRUE(win32test::RunUntil([this] { return ::GetForegroundWindow() == window; }));
    }
    ~Win32ScaleTest() override { Win32UseScreenDpiOnly(false); }

    // The client area, each control's place and the memo's font as at `s`; `slack` pixels
    // of rounding allowed on the client area.
    void ExpectScaled(const Scaled &s, long slack) {
        RECT client{};
        ::GetClientRect(window, &client);
        EXPECT_NEAR(client.right, s.clientWidth, slack) << s.dpi;
        EXPECT_NEAR(client.bottom, s.clientHeight, slack) << s.dpi;
        EXPECT_EQ(PlaceOf(WindowOf(compare)), s.compare) << s.dpi;
        EXPECT_EQ(PlaceOf(WindowOf(update)), s.update) << s.dpi;
        EXPECT_EQ(PlaceOf(WindowOf(memo)), s.memo) << s.dpi;
        for (TControl *c : {static_cast<TControl *>(compare), static_cast<TControl *>(memo)}) {
            EXPECT_EQ(AskedHeight(WindowOf(c)), -s.fontHeight) << s.dpi;
            EXPECT_NEAR(CharHeight(WindowOf(c)), s.fontHeight, 1) << s.dpi;
        }
        // Nothing clipped: each control inside the client area, each caption (with its
        // access key) inside its button with room for the button's edges.
        for (TControl *c : {static_cast<TControl *>(compare), static_cast<TControl *>(update),
                            static_cast<TControl *>(memo)}) {
            Place p = PlaceOf(WindowOf(c));
            EXPECT_LE(p[2], client.right) << c->Name().c_str() << " at " << s.dpi;
            EXPECT_LE(p[3], client.bottom) << c->Name().c_str() << " at " << s.dpi;
        }
        for (TButton *b : {compare, update}) {
            Place p = PlaceOf(WindowOf(b));
            EXPECT_LE(CaptionWidth(WindowOf(b)) + 6, p[2] - p[0]) << s.dpi;
        }
    }

    win32test::Win32Application win32;
    HWND window = nullptr;
};

// CTest says which DPI the prefix was set to; without it, the prefix's own.
unsigned AskedDpi() {
    const char *asked = std::getenv("QUINDRAL_TEST_DPI");
    return asked ? static_cast<unsigned>(std::atoi(asked)) : ScreenDpi();
}

TEST_F(Win32ScaleTest, FormAndControlsScaleByTheWindowsDpi) {
    ASSERT_EQ(ScreenDpi(), AskedDpi()) << "the prefix's LogPixels";
    const Scaled *s = ScaledAt(ScreenDpi());
    ASSERT_NE(s, nullptr) << ScreenDpi();
    Open();
    ExpectScaled(*s, 0);
    // The form's own size in design pixels is the outer one at 96; Windows' frame and
    // menu bar around the scaled client area make the rest.
    RECT outer{}, client{};
    ::GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    EXPECT_GT(outer.bottom - outer.top - client.bottom, ::GetSystemMetrics(SM_CYMENU));
}

TEST_F(Win32ScaleTest, WithoutTheWindowsOwnDpiTheScreensServes) {
    // As on Windows before 10 (1607): no GetDpiForWindow, no metrics at another DPI, so
    // the frame at 96 is the session's scaled down: the client area a few pixels off (6
    // at 200 %), the controls where they belong.
    Win32UseScreenDpiOnly(true);
    const Scaled *s = ScaledAt(ScreenDpi());
    ASSERT_NE(s, nullptr) << ScreenDpi();
    Open();
    ExpectScaled(*s, 6);
}

TEST_F(Win32ScaleTest, MovedToAMonitorOfAnotherDpiTheControlsAndFontsScaleAgain) {
    Open();
    unsigned to = ScreenDpi() == 192 ? 96 : 192;
    const Scaled *s = ScaledAt(to);
    ASSERT_NE(s, nullptr);
    RECT suggested{40, 30, 40 + 1000, 30 + 700};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    // Windows' rectangle as it is.
    RECT outer{};
    ::GetWindowRect(window, &outer);
    EXPECT_EQ((Place{outer.left, outer.top, outer.right, outer.bottom}),
              (Place{40, 30, 1040, 730}));
    EXPECT_EQ(PlaceOf(WindowOf(compare)), s->compare);
    EXPECT_EQ(PlaceOf(WindowOf(update)), s->update);
    EXPECT_EQ(PlaceOf(WindowOf(memo)), s->memo);
    EXPECT_EQ(AskedHeight(WindowOf(memo)), -s->fontHeight);
    EXPECT_EQ(AskedHeight(WindowOf(compare)), -s->fontHeight);
    EXPECT_NEAR(CharHeight(WindowOf(memo)), s->fontHeight, 1);
    // A later change of place or font keeps the new DPI.
    memo->Font->Height = -16;
    EXPECT_EQ(AskedHeight(WindowOf(memo)), to == 192 ? -32 : -16);
    memo->SetBounds(8, 8, 100, 50);
    EXPECT_EQ(PlaceOf(WindowOf(memo)),
              (to == 192 ? Place{16, 16, 216, 116} : Place{8, 8, 108, 58}));
}

TEST_F(Win32ScaleTest, ButtonsAreCommonControls6) {
    Open();
    // Making a button loads the side-by-side comctl32 of version 6 that the manifest asks
    // for, whose buttons take the desktop's theme.
    HMODULE module = ::GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(module, nullptr) << "no comctl32 loaded";
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring file = path;
    for (wchar_t &c : file) c = static_cast<wchar_t>(::towlower(c));
    EXPECT_NE(file.find(L"\\winsxs\\"), std::wstring::npos) << path;
    EXPECT_NE(file.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."),
              std::wstring::npos)
        << path;
}

}  // namespace
