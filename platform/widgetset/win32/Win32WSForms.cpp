// The form: a top-level window at its place and outer size, with its menu bar of
// commands, its controls in the client area, its cursor and its icon. Its close box
// asks the form to close instead of closing.
#include <algorithm>

#include "platform/widgetset/win32/Win32Private.hpp"
#include "platform/widgetset/win32/Win32Text.hpp"

namespace Win32WS {

namespace {

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The peer comes with the first message; later the window carries it (the utility
    // window of the widget set, of the same class, has none).
    TWin32FormPeer *peer = message == WM_NCCREATE
                               ? static_cast<TWin32FormPeer *>(
                                     reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams)
                               : static_cast<TWin32FormPeer *>(TWin32Window::Of(window));
    if (!peer || message == WM_NCDESTROY) return ::DefWindowProcW(window, message, wParam, lParam);
    return Guarded([&] { return peer->WindowProc(window, message, wParam, lParam); });
}

}  // namespace

// The forms' window class, registered once: the arrow over the window's own area, the
// face colour of buttons behind the controls, the program's icon where the form has
// none of its own.
void RegisterFormClass(HICON big, HICON small) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = big;
    wc.hIconSm = small;
    wc.lpszClassName = FormClass;
    ::RegisterClassExW(&wc);
}

TWin32FormPeer::TWin32FormPeer(TForm *form) : form_(form) {
    // Made hidden at the platform's default place; the form gives its own at once.
    HWND window = ::CreateWindowExW(0, FormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    nullptr, nullptr, Instance(), this);
    if (!window) throw Exception("The window of a form could not be made");
    dpi_ = WindowDpi(window);
}

TWin32FormPeer::~TWin32FormPeer() {
    for (TWin32ChildWindow *child : children_) child->ParentGone();
    for (TBarItem &item : barItems_) item.Peer->FormGone();
    HWND window = handle_;
    Detach();
    if (window)
        ::DestroyWindow(window);  // the menu bar goes with it
    else if (bar_)
        ::DestroyMenu(bar_);
    if (icons_.Big) ::DestroyIcon(icons_.Big);
    if (icons_.Small) ::DestroyIcon(icons_.Small);
}

TWin32FormPeer &Win32Parent(TFormPeer *parent) {
    auto *peer = dynamic_cast<TWin32FormPeer *>(parent);
    if (!peer) throw Exception("A control of the Win32 widget set needs a form of it");
    return *peer;
}

int TWin32FormPeer::DesignDpi() const {
    int design = form_->PixelsPerInch;
    return design > 0 ? design : 96;
}

void TWin32FormPeer::SetBounds(int left, int top, int width, int height) {
    bounds_ = {left, top, width, height};
    hasBounds_ = true;
    ApplyBounds();
}

namespace {

// The frame, caption and menu bar around a client area at `dpi`: where Windows has no
// per-DPI metrics, the session's own, scaled from the session's DPI.
RECT FrameAt(HWND window, UINT dpi, UINT windowDpi) {
    using AdjustForDpi = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void *>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    auto style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
    auto exStyle = static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE));
    BOOL menu = ::GetMenu(window) != nullptr;
    RECT r{0, 0, 0, 0};
    if (adjustForDpi && HasPerWindowDpi() && adjustForDpi(&r, style, menu, exStyle, dpi))
        return {-r.left, -r.top, r.right, r.bottom};
    r = {0, 0, 0, 0};
    ::AdjustWindowRectEx(&r, style, menu, exStyle);
    auto scale = [&](LONG v) {
        return static_cast<LONG>(::MulDiv(v, static_cast<int>(dpi), static_cast<int>(windowDpi)));
    };
    return {scale(-r.left), scale(-r.top), scale(r.right), scale(r.bottom)};
}

}  // namespace

void TWin32FormPeer::ApplyBounds() {
    if (!hasBounds_ || !handle_) return;
    int design = DesignDpi();
    const TDesignBounds &b = bounds_;
    if (dpi_ == static_cast<UINT>(design)) {
        // Windows' own sizes are the outer ones.
        ::SetWindowPos(handle_, nullptr, b.Left, b.Top, b.Width, b.Height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // The client area the form has at its design DPI, scaled; the frame is Windows'.
    RECT designFrame = FrameAt(handle_, static_cast<UINT>(design), dpi_);
    RECT frame = FrameAt(handle_, dpi_, dpi_);
    int clientWidth =
        ScaleLength(std::max(b.Width - static_cast<int>(designFrame.left + designFrame.right), 0),
                    dpi_, design);
    int clientHeight =
        ScaleLength(std::max(b.Height - static_cast<int>(designFrame.top + designFrame.bottom), 0),
                    dpi_, design);
    int outerWidth = clientWidth + static_cast<int>(frame.left + frame.right);
    int outerHeight = clientHeight + static_cast<int>(frame.top + frame.bottom);
    ::SetWindowPos(handle_, nullptr, ScaleLength(b.Left, dpi_, design),
                   ScaleLength(b.Top, dpi_, design), outerWidth, outerHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that Windows draws taller than the metrics say (a wrapped one): the
    // client area keeps its size.
    RECT client{};
    ::GetClientRect(handle_, &client);
    if (client.right != clientWidth || client.bottom != clientHeight)
        ::SetWindowPos(handle_, nullptr, 0, 0,
                       outerWidth + clientWidth - static_cast<int>(client.right),
                       outerHeight + clientHeight - static_cast<int>(client.bottom),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void TWin32FormPeer::DpiChanged(UINT dpi, const RECT &suggested) {
    dpi_ = dpi;
    ::SetWindowPos(handle_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    for (TWin32ChildWindow *child : children_) child->Rescale();
}

void TWin32FormPeer::SetVisible(bool visible) {
    if (!visible) {
        ::ShowWindow(handle_, SW_HIDE);
        return;
    }
    if (!shown_) {
        // The form description is read whole by now, its PixelsPerInch with it.
        shown_ = true;
        dpi_ = WindowDpi(handle_);
        ApplyBounds();
        for (TWin32ChildWindow *child : children_) child->Rescale();
    }
    ::ShowWindow(handle_, ::IsWindowVisible(handle_) ? SW_SHOW : SW_SHOWNORMAL);
    ::SetForegroundWindow(handle_);
    ::UpdateWindow(handle_);
}

void TWin32FormPeer::SetCursor(TCursor cursor) { ChangeCursor(cursor); }

void TWin32FormPeer::SetCaption(const AnsiString &text) {
    ::SetWindowTextW(handle_, Win32Text::Wide(text).c_str());
}

// The window itself shows no text: its controls take the form's font through their own
// peers, and the menu bar has the system's menu font.
void TWin32FormPeer::SetFont(const TFontData &) {}

void TWin32FormPeer::SetTabOrder(int) {}

void TWin32FormPeer::SetIcon(const std::string &icoBytes) {
    TIconPair icons = IconsOf(icoBytes);
    ::SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.Big));
    ::SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.Small));
    if (icons_.Big) ::DestroyIcon(icons_.Big);
    if (icons_.Small) ::DestroyIcon(icons_.Small);
    icons_ = icons;
}

// ---- Controls -----------------------------------------------------------------------

void TWin32FormPeer::AddChild(TWin32ChildWindow *child) { children_.push_back(child); }

void TWin32FormPeer::RemoveChild(TWin32ChildWindow *child) {
    std::erase(children_, child);
    std::erase_if(tabOrder_, [child](const auto &e) { return e.second == child; });
}

// The same order twice keeps the order the controls came in.
void TWin32FormPeer::PlaceInTabOrder(TWin32ChildWindow *child, int order) {
    std::erase_if(tabOrder_, [child](const auto &e) { return e.second == child; });
    tabOrder_.emplace_back(order, child);
    std::stable_sort(tabOrder_.begin(), tabOrder_.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    ApplyTabOrder();
}

// The Tab key goes from a child window to the next one below it: the first in the tab
// order is the top one, each next one below the one before.
void TWin32FormPeer::ApplyTabOrder() {
    HWND above = HWND_TOP;
    for (const auto &entry : tabOrder_) {
        HWND window = entry.second->Handle();
        if (!window) continue;
        ::SetWindowPos(window, above, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        above = window;
    }
}

// ---- The menu bar -------------------------------------------------------------------

UINT TWin32FormPeer::AddMenuItem(TWin32MenuItemPeer *peer, TMenuItem *item) {
    UINT id = nextId_++;
    barItems_.push_back({id, peer, item, std::wstring(), true});
    RebuildMenuBar();
    return id;
}

void TWin32FormPeer::RemoveMenuItem(UINT id) {
    std::erase_if(barItems_, [id](const TBarItem &e) { return e.Id == id; });
    RebuildMenuBar();
}

void TWin32FormPeer::SetMenuItemCaption(UINT id, const AnsiString &caption) {
    if (TBarItem *item = BarItem(id)) {
        item->Caption = Win32Text::Wide(caption);
        RebuildMenuBar();
    }
}

void TWin32FormPeer::SetMenuItemVisible(UINT id, bool visible) {
    if (TBarItem *item = BarItem(id)) {
        item->Visible = visible;
        RebuildMenuBar();
    }
}

TWin32FormPeer::TBarItem *TWin32FormPeer::BarItem(UINT id) {
    for (TBarItem &item : barItems_)
        if (item.Id == id) return &item;
    return nullptr;
}

// A Windows menu has no hidden items: the bar holds the visible items, in their order,
// each a command of its own (no drop-down). A form without items has no bar.
void TWin32FormPeer::RebuildMenuBar() {
    if (barItems_.empty()) {
        if (bar_) {
            ::SetMenu(handle_, nullptr);
            ::DestroyMenu(bar_);
            bar_ = nullptr;
        }
        return;
    }
    if (!bar_) {
        bar_ = ::CreateMenu();
        ::SetMenu(handle_, bar_);
    }
    while (::GetMenuItemCount(bar_) > 0) ::RemoveMenu(bar_, 0, MF_BYPOSITION);
    for (const TBarItem &item : barItems_)
        if (item.Visible) ::AppendMenuW(bar_, MF_STRING, item.Id, item.Caption.c_str());
    ::DrawMenuBar(handle_);
}

// ---- Messages -----------------------------------------------------------------------

LRESULT TWin32FormPeer::SetCursorMessage(HWND target, WPARAM wParam, LPARAM lParam) {
    // The window's own area and the client areas of its controls show the cursor their
    // component names; crDefault leaves the window's own (the edit control's I-beam).
    TWin32Window *over = target == handle_ ? this : TWin32Window::Of(target);
    if (LOWORD(lParam) == HTCLIENT && over && (over == this || ::GetParent(target) == handle_)) {
        bool known = false;
        HCURSOR cursor = CursorHandle(over->Cursor(), known);
        if (known) {
            ::SetCursor(cursor);
            return TRUE;
        }
    }
    if (target == handle_) return ::DefWindowProcW(handle_, WM_SETCURSOR, wParam, lParam);
    return FALSE;
}

LRESULT TWin32FormPeer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            // The window is this peer's from its first message on.
            Attach(window);
            break;
        case WM_CLOSE:
            form_->Close();
            return 0;
        case WM_COMMAND: {
            auto control = reinterpret_cast<HWND>(lParam);
            if (control) {
                TWin32Window *peer = TWin32Window::Of(control);
                if (peer && ::GetParent(control) == handle_) peer->Notify(HIWORD(wParam));
                return 0;
            }
            if (HIWORD(wParam) == 0) {  // a menu item
                UINT id = LOWORD(wParam);
                if (TBarItem *item = BarItem(id)) item->Item->Click();
            }
            return 0;
        }
        case WM_SETCURSOR:
            return SetCursorMessage(reinterpret_cast<HWND>(wParam), wParam, lParam);
        case WM_DPICHANGED:
            if (lParam) DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT: {
            TWin32Window *peer = TWin32Window::Of(reinterpret_cast<HWND>(lParam));
            if (HBRUSH brush = peer ? peer->ControlColor(reinterpret_cast<HDC>(wParam)) : nullptr)
                return reinterpret_cast<LRESULT>(brush);
            break;
        }
        case WM_ACTIVATE:
            // As a dialog does: the control that had the focus gets it back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                focused_ = focus && ::IsChild(handle_, focus) ? focus : nullptr;
            } else if (focused_ && ::IsWindow(focused_) && ::IsChild(handle_, focused_)) {
                ::SetFocus(focused_);
                return 0;
            }
            break;
        default:
            break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace Win32WS
