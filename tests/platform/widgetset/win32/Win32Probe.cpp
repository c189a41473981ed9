// The Win32 widget set read back from its windows, under Wine: its edit control counts CR
// and LF as the bytes do; keys go through the system's input.
#include <memory>

#include "../PeersTest.h"
#include "Win32Testing.h"
#include "platform/vcl/StdCtrls.hpp"
// After the platform's headers, whose names its macros take.
#include "platform/widgetset/win32/Win32Api.hpp"

namespace support {
namespace {

using win32test::TextOf;
using win32test::WindowOf;

// Converts UTF-16 to UTF-8 in two passes: the first call, given no buffer, returns the byte count,
// and the second fills a string of exactly that size. Empty text returns before either call.
std::string Utf8(const std::wstring &text) {
    if (text.empty()) return {};
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                  0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                          nullptr, nullptr);
    return bytes;
}

class Win32Probe : public PeerProbe {
public:
    MemoText::LineEnds LineEnds() const override { return MemoText::LineEnds::AsBytes; }
    bool HasWindows() const override { return true; }

    // Stores the form's window in form_ so AnswerBox can later tell whether a box is owned by it.
    // It then runs the loop until that window is in the foreground, within RunUntil's default 5000
    // ms.
    void Show(TForm *form) override {
        form->Show();
        HWND window = WindowOf(form);
        form_ = window;
        EXPECT_TRUE(win32test::RunUntil([window] { return ::GetForegroundWindow() == window; }));
    }
    // A form's on the screen, a control's in its form's client area.
    Place PlaceOf(TControl *control) override {
        HWND window = WindowOf(control);
        RECT r{};
        ::GetWindowRect(window, &r);
        // MapWindowPoints treats the RECT as its two corner POINTs, hence the count of 2. A window
        // with no parent keeps screen coordinates.
        if (HWND parent = ::GetParent(window))
            ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT *>(&r), 2);
        // Right and bottom become width and height: {16, 72, 481, 337} gives {16, 72, 465, 265}.
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    std::string CaptionOf(TControl *control) override { return Utf8(TextOf(WindowOf(control))); }
    bool VisibleOf(TControl *control) override { return ::IsWindowVisible(WindowOf(control)); }
    std::vector<std::string> MenuBarOf(TForm *form) override {
        std::vector<std::string> captions;
        HMENU bar = ::GetMenu(WindowOf(form));
        // A form without a menu has a null bar, so the list comes back empty. Captions longer than
        // the 64-unit buffer are cut.
        for (int i = 0; bar && i < ::GetMenuItemCount(bar); ++i) {
            wchar_t text[64] = {};
            ::GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            captions.push_back(Utf8(text));
        }
        return captions;
    }

    // Sent, not posted, so the click has been handled when Click returns.
    void Click(TControl *button) override { ::SendMessageW(WindowOf(button), BM_CLICK, 0, 0); }
    // The command that a click on the bar sends.
    void Choose(TForm *form, int position) override {
        HWND window = WindowOf(form);
        ::SendMessageW(window, WM_COMMAND, ::GetMenuItemID(::GetMenu(window), position), 0);
    }
    // The form is not used: the key goes to whichever window has the input focus, with Alt held
    // around it.
    void PressAccessKey(TForm *, char key) override {
        win32test::PressKey(static_cast<unsigned char>(key), true);
    }
    bool RunUntil(const std::function<bool()> &done, int ms) override {
        return win32test::RunUntil(done, ms);
    }

    void Focus(TControl *control) override { ::SetFocus(WindowOf(control)); }
    void PressTab() override { win32test::PressKey(VK_TAB); }
    bool HasFocus(TControl *control) override { return ::GetFocus() == WindowOf(control); }
    bool AskToClose(TForm *form) override {
        ::SendMessageW(WindowOf(form), WM_CLOSE, 0, 0);
        // WM_CLOSE is handled before SendMessageW returns, so this is true only when the form let
        // itself be destroyed.
        return !::IsWindow(WindowOf(form));
    }
    bool CloseEndsTheLoop(TForm *form, int ms) override {
        ::PostMessageW(WindowOf(form), WM_SYSCOMMAND, SC_CLOSE, 0);
        // Posted rather than sent, so the close happens inside the loop RunsUntilTerminated runs.
        // The result is true only if that loop ended before `ms`.
        return win32test::RunsUntilTerminated(ms);
    }
    // What a window shows when the mouse is over a part of it.
    std::string CursorOf(TControl *control, Part part) override {
        HWND w = WindowOf(control);
        // Any part other than the scroll bar or the menu bar is taken as the client area.
        WORD hit = part == Part::ScrollBar ? HTVSCROLL : part == Part::MenuBar ? HTMENU : HTCLIENT;
        ::SetCursor(nullptr);
        ::SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(hit, WM_MOUSEMOVE));
        // The cursor was cleared just before, so GetCursor sees only what the WM_SETCURSOR handler
        // set. System cursors loaded with no instance are shared handles, so comparing handles
        // works, and anything else gives "other".
        HCURSOR shown = ::GetCursor();
        if (shown == ::LoadCursorW(nullptr, IDC_ARROW)) return "arrow";
        if (shown == ::LoadCursorW(nullptr, IDC_IBEAM)) return "ibeam";
        if (shown == ::LoadCursorW(nullptr, IDC_WAIT)) return "wait";
        return "other";
    }

    bool ReadOnlyOf(TMemo *memo) override {
        return ::GetWindowLongW(WindowOf(memo), GWL_STYLE) & ES_READONLY;
    }
    TScrollStyle ScrollBarsOf(TMemo *memo) override {
        LONG style = ::GetWindowLongW(WindowOf(memo), GWL_STYLE);
        // Each scroll bar bit of the window style adds its own flag; a style with neither bit
        // gives 0.
        return static_cast<TScrollStyle>((style & WS_HSCROLL ? ssHorizontal : 0) |
                                         (style & WS_VSCROLL ? ssVertical : 0));
    }
    int LinesShownOf(TMemo *memo) override {
        // Counts lines as the control lays them out, wrapping included.
        return static_cast<int>(::SendMessageW(WindowOf(memo), EM_GETLINECOUNT, 0, 0));
    }
    void Type(TMemo *memo) override {
        ::SetFocus(WindowOf(memo));
        // A, B, Backspace and Enter go through the system's input, as if typed. RunFor then lets
        // the loop deliver them before the text is read.
        for (int key : {int{'A'}, int{'B'}, VK_BACK, VK_RETURN})
            win32test::PressKey(static_cast<unsigned char>(key));
        win32test::RunFor(200);
    }

    std::string MemoTextOf(TMemo *memo) override { return Utf8(TextOf(WindowOf(memo))); }
    std::pair<int, int> SelectionOf(TMemo *memo) override {
        DWORD from = 0, to = 0;
        ::SendMessageW(WindowOf(memo), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                       reinterpret_cast<LPARAM>(&to));
        // Offsets are in the control's UTF-16 units.
        return {static_cast<int>(from), static_cast<int>(to)};
    }

    std::string ClipboardText() override {
        // The two placeholder strings tell a clipboard that could not be opened, or held no
        // Unicode text, apart from real text.
        if (!::OpenClipboard(nullptr)) return "(not opened)";
        std::string text = "(none)";
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            // The locked block is copied into a wstring before it is unlocked.
            text = Utf8(static_cast<const wchar_t *>(::GlobalLock(data)));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
        return text;
    }

    // Keeps the SeenBox and its BoxAnswer in one shared object, so the answer's timer lives as
    // long as the caller holds the returned pointer. The callback captures a raw pointer instead
    // of `a`, because `a` holding itself would form a reference cycle and never be freed.
    std::shared_ptr<void> AnswerBox(Box &seen, int id) override {
        struct Answer {
            win32test::SeenBox shown;
            std::unique_ptr<win32test::BoxAnswer> answer;
        };
        auto a = std::make_shared<Answer>();
        HWND form = form_;
        a->answer =
            std::make_unique<win32test::BoxAnswer>(a->shown, id, [&seen, held = a.get(), form] {
                seen.Shown = true;
                seen.Title = Utf8(held->shown.Title);
                seen.Text = Utf8(held->shown.Text);
                seen.Icon = held->shown.Icon;
                seen.Buttons = held->shown.Buttons;
                // If Show never ran, form_ is null and no box counts as owned by the form.
                seen.OwnedByForm = form && held->shown.Owner == form;
            });
        return a;
    }

private:
    // Declared first, so the fresh application and widget set exist before anything else in the
    // probe and are restored last.
    win32test::Win32Application win32_;
    HWND form_ = nullptr;
};

std::unique_ptr<PeerProbe> MakeWin32Probe() { return std::make_unique<Win32Probe>(); }

}  // namespace

// The same maker feeds both the shared peer suite and the windowed one.
INSTANTIATE_TEST_SUITE_P(Win32, WidgetSetPeers,
                         testing::Values(ProbeMaker{"Win32Probe", &MakeWin32Probe}), ProbeName);
INSTANTIATE_TEST_SUITE_P(Win32, WindowedWidgetSetPeers,
                         testing::Values(ProbeMaker{"Win32Probe", &MakeWin32Probe}), ProbeName);

}  // namespace support
