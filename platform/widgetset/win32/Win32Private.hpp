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
// A font made from the form description's settings; the caller deletes it.
HFONT MakeFont(const TFontData &font);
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

    TWin32FormPeer *parent_;

private:
    RECT bounds_{0, 0, 0, 0};
    bool visible_ = false;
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

    TForm *form_;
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
