// What the units of the Win32 widget set share: the windows' link to their peers, the
// form's peer (the parent of every control and the owner of the menu bar), cursors,
// fonts and colours. Only platform/widgetset/win32 includes this header.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/vcl/Menus.hpp"
#include "platform/vcl/StdCtrls.hpp"
#include "platform/widgetset/WidgetSet.hpp"
#include "platform/widgetset/win32/Win32Api.hpp"

namespace Win32WS {

// The class name of the forms' windows.
inline constexpr const wchar_t *FormClass = L"QuindralForm";
// Menu items and controls take command identifiers from here on: below it lie IDOK and
// IDCANCEL, which the dialog key handling sends for Enter and Esc.
inline constexpr UINT FirstCommandId = 0x100;

// The program's module, where the window classes are registered.
HINSTANCE Instance();
// Registers the forms' window class, with the program's icons for a form without one.
void RegisterFormClass(HICON big, HICON small);

// An exception that left a handler inside a window procedure is kept here, since it
// cannot pass through Windows' own frames; the message loop throws it again.
std::exception_ptr &PendingException();
// Runs `call` for a window procedure: an exception is kept instead of leaving.
template <class F>
LRESULT Guarded(F &&call) noexcept {
    try {
        return call();
    } catch (...) {
        if (!PendingException()) PendingException() = std::current_exception();
        return 0;
    }
}

// A window of this widget set: its peer is in the window's GWLP_USERDATA, so that the
// form finds the control that a notification or a cursor request is for.
class TWin32Window {
public:
    virtual ~TWin32Window() = default;
    HWND Handle() const { return handle_; }
    TCursor Cursor() const { return cursor_; }

    // The peer of a window of this widget set; none for any other window.
    static TWin32Window *Of(HWND window);

    // A notification (WM_COMMAND's code) from the control to its form.
    virtual void Notify(WORD /*code*/) {}
    // WM_CTLCOLOR*: the background brush, with the colours set on `dc`; none for the
    // system's own.
    virtual HBRUSH ControlColor(HDC /*dc*/) { return nullptr; }

protected:
    // Makes `handle` this peer's window.
    void Attach(HWND handle);
    // Forgets the window without destroying it (it went with its parent).
    void Detach();
    // Stores the cursor and shows it at once where the mouse is over the window.
    void ChangeCursor(TCursor cursor);

    HWND handle_ = nullptr;
    TCursor cursor_ = crDefault;
};

// The system's cursor for one of the class library's, none for crNone; `known` false
// where the identifier has no system cursor (the window's own applies).
HCURSOR CursorHandle(TCursor cursor, bool &known);
// The DPI a window is drawn at: its own (GetDpiForWindow, Windows 10 1607 on, looked up
// at run time), else the screen's (LOGPIXELSX), which older Windows give every window.
UINT WindowDpi(HWND window);
// Whether Windows gives each window its own DPI (and the metrics at any DPI).
bool HasPerWindowDpi();
// A length of a form made for `designDpi` pixels per inch, at `dpi`.
inline int ScaleLength(int value, UINT dpi, int designDpi) {
    return ::MulDiv(value, static_cast<int>(dpi), designDpi > 0 ? designDpi : 96);
}
// A font made from the form description's settings, its height scaled from `designDpi`
// to `dpi`; the caller deletes it.
HFONT MakeFont(const TFontData &font, UINT dpi = 96, int designDpi = 96);
// A colour of the class library (0x00BBGGRR, or a system colour) as a COLORREF.
COLORREF ColorOf(TColor color);
// The big and small icons of an icon file (.ico bytes); none where the bytes hold no
// image. The caller destroys them.
struct TIconPair {
    HICON Big = nullptr, Small = nullptr;
};
TIconPair IconsOf(const std::string &icoBytes);

class TWin32FormPeer;

// A control on a form: a child window of the form's window.
class TWin32ChildWindow : public TWin32Window {
public:
    explicit TWin32ChildWindow(TWin32FormPeer &parent);
    ~TWin32ChildWindow() override;
    TWin32ChildWindow(const TWin32ChildWindow &) = delete;
    TWin32ChildWindow &operator=(const TWin32ChildWindow &) = delete;

    // The form's window went, and this window with it.
    void ParentGone();
    // The form's DPI changed: the place and the font anew, in its pixels.
    void Rescale();

protected:
    // Makes the window (again): of `windowClass` with `style` and `exStyle`, at the
    // control's place, with its font, visibility and place in the tab order. A window
    // made before is destroyed.
    void Create(const wchar_t *windowClass, DWORD style, DWORD exStyle, const std::wstring &text);
    void Place(int left, int top, int width, int height);
    void Show(bool visible);
    void ApplyFont(const TFontData &font);
    void PlaceInTabOrder(int order);
    // The id that WM_COMMAND carries.
    int Id() const { return id_; }
    // The font for the control at the form's DPI; a button narrows it where its caption
    // would not fit.
    virtual HFONT ScaledFont(const TFontData &font, UINT dpi, int designDpi);
    // The font made anew for the control as it is now (its caption, its size).
    void RefitFont() {
        if (hasFont_) ApplyFont(fontData_);
    }
    RECT DevicePlace() const;

    TWin32FormPeer *parent_;

private:
    RECT bounds_{0, 0, 0, 0};  // in the form's design pixels
    bool visible_ = false;
    TFontData fontData_;
    bool hasFont_ = false;
    HFONT font_ = nullptr;
    int id_;
};

// The common settings of a control's peer, on its child window.
template <class Base>
class TWin32Control : public Base, public TWin32ChildWindow {
public:
    using TWin32ChildWindow::TWin32ChildWindow;

    void SetBounds(int left, int top, int width, int height) override {
        Place(left, top, width, height);
    }
    void SetVisible(bool visible) override { Show(visible); }
    void SetCursor(TCursor cursor) override { ChangeCursor(cursor); }
    void SetFont(const TFontData &font) override { ApplyFont(font); }
    void SetTabOrder(int order) override { PlaceInTabOrder(order); }
};

class TWin32MenuItemPeer;

// The window of a form: a top-level window with a menu bar of commands and the
// controls in its client area.
class TWin32FormPeer : public TFormPeer, public TWin32Window {
public:
    explicit TWin32FormPeer(TForm *form);
    ~TWin32FormPeer() override;
    TWin32FormPeer(const TWin32FormPeer &) = delete;
    TWin32FormPeer &operator=(const TWin32FormPeer &) = delete;

    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void SetCursor(TCursor cursor) override;
    void SetCaption(const AnsiString &text) override;
    void SetFont(const TFontData &font) override;
    void SetTabOrder(int order) override;
    void SetIcon(const std::string &icoBytes) override;

    // The controls, for their place in the tab order (the order of the child windows,
    // which the dialog keys follow).
    void AddChild(TWin32ChildWindow *child);
    void RemoveChild(TWin32ChildWindow *child);
    void PlaceInTabOrder(TWin32ChildWindow *child, int order);
    void ApplyTabOrder();
    // A command identifier for a control.
    int NewControlId() { return static_cast<int>(nextId_++); }

    // The items on the menu bar, in their order; an invisible item is off the bar.
    UINT AddMenuItem(TWin32MenuItemPeer *peer, TMenuItem *item);
    void RemoveMenuItem(UINT id);
    void SetMenuItemCaption(UINT id, const AnsiString &caption);
    void SetMenuItemVisible(UINT id, bool visible);

    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The DPI the window is drawn at, and the one the form was made for.
    UINT Dpi() const { return dpi_; }
    int DesignDpi() const;

private:
    struct TBarItem {
        UINT Id;
        TWin32MenuItemPeer *Peer;
        TMenuItem *Item;
        std::wstring Caption;
        bool Visible;
    };
    TBarItem *BarItem(UINT id);
    void RebuildMenuBar();
    LRESULT SetCursorMessage(HWND target, WPARAM wParam, LPARAM lParam);
    // The window at the form's place and size in design pixels, scaled to the window's
    // DPI as the class library scales a form: the client area by the DPI over the design
    // DPI, the frame, caption and menu bar as Windows draws them at that DPI.
    void ApplyBounds();
    // The window moved to a monitor of another DPI: Windows' rectangle for it, then the
    // controls and their fonts anew.
    void DpiChanged(UINT dpi, const RECT &suggested);

    TForm *form_;
    struct TDesignBounds {
        int Left = 0, Top = 0, Width = 0, Height = 0;
    } bounds_;  // in design pixels, the outer size
    bool hasBounds_ = false;
    bool shown_ = false;
    UINT dpi_ = 96;
    HMENU bar_ = nullptr;
    std::vector<TBarItem> barItems_;
    std::vector<TWin32ChildWindow *> children_;
    std::vector<std::pair<int, TWin32ChildWindow *>> tabOrder_;
    HWND focused_ = nullptr;  // the control that had the focus when the window lost it
    TIconPair icons_;
    UINT nextId_ = FirstCommandId;
};

TWin32FormPeer &Win32Parent(TFormPeer *parent);

// The controls' peers (Win32WSStdCtrls.cpp).
std::unique_ptr<TControlPeer> NewButtonPeer(TButton *button, TFormPeer *parent);
std::unique_ptr<TMemoPeer> NewMemoPeer(TMemo *memo, TFormPeer *parent);

// An item on a form's menu bar: choosing it (a click, or Alt with its access key) comes
// back as the item's Click.
class TWin32MenuItemPeer : public TMenuItemPeer {
public:
    TWin32MenuItemPeer(TMenuItem *item, TFormPeer *form);
    ~TWin32MenuItemPeer() override;
    TWin32MenuItemPeer(const TWin32MenuItemPeer &) = delete;
    TWin32MenuItemPeer &operator=(const TWin32MenuItemPeer &) = delete;

    void SetCaption(const AnsiString &caption) override;
    void SetVisible(bool visible) override;

    // The form's window went, and the bar with it.
    void FormGone() { form_ = nullptr; }

private:
    TWin32FormPeer *form_;
    UINT id_;
};

}  // namespace Win32WS
