// The widget set: what mirrors the components into a toolkit. A component owns all of
// its state; its setters store the value and then tell its peer, if it has one, and a
// peer made later is given the whole state at once. What the user does in the toolkit
// comes back as one call on the component (TControl::Click, TMenuItem::Click,
// TForm::Close), which hands any exception to the application's exception handling.
//
// The program installs the widget set it runs on: the Qt 6 one (widgetset/qt) in its
// main(), the headless one (widgetset/headless) in tests. Until one is installed the
// components run on this interface's own defaults: no peers, no windows, a message loop
// that returns at once, as a widget set with nothing to show.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Graphics.hpp"
#include "platform/rtl/System.hpp"

class TComponent;
class TControl;
class TForm;
class TMemo;
class TButton;
class TMenuItem;

// Peer of a control (button, memo) or of the form itself.
class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    // Left and Top within the parent's client area; for a form, on the screen, with
    // Width and Height its outer size.
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    virtual void SetCaption(const AnsiString &text) = 0;  // with "&" before the access key
    virtual void SetFont(const TFontData &font) = 0;
    virtual void SetTabOrder(int order) = 0;
};

// The scroll bars of a memo: none, the horizontal one, the vertical one, or both.
enum TScrollStyle { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };

// A memo's text and selection come in batches. The memo keeps them itself and hands
// them on at each flush (FlushPeers: when an event handler returns, before a message
// box shows, before the message loop runs): either the whole text, or all that was
// appended since the last flush as one tail, and then the selection, each once. In
// between the toolkit's control shows what it showed before; the window does not
// repaint while a command runs, so nothing the user sees differs. A peer may thus hand
// each call straight to its control: one setPlainText or insertText, one WM_SETTEXT or
// EM_REPLACESEL for a command's whole report, never one for each line.
class TMemoPeer : public TControlPeer {
public:
    // The whole text, in code page 932, lines ended by CR LF.
    virtual void SetText(const AnsiString &text) = 0;
    // `tail` was appended to the end of the text; it may complete the text's last
    // character or line end (a lead byte, a CR).
    virtual void AppendText(const AnsiString &tail) = 0;
    // The selection, in byte positions of the text (CR LF counts two); the caret, at
    // its end, is scrolled into view.
    virtual void SetSelection(int start, int length) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetScrollBars(
        TScrollStyle scrollBars) = 0;  // ssNone 0, ssHorizontal 1, ssVertical 2, ssBoth 3
};

class TFormPeer : public TControlPeer {
public:
    // The form's icon: the bytes of a Windows icon file (.ico) with its images.
    virtual void SetIcon(const std::string &icoBytes) = 0;
};

// Peer of an item on a form's menu bar. Choosing it comes back as TMenuItem::Click.
class TMenuItemPeer {
public:
    virtual ~TMenuItemPeer() = default;
    virtual void SetCaption(const AnsiString &caption) = 0;  // with "&" before the access key
    virtual void SetVisible(bool visible) = 0;
};

class TWidgetSet {
public:
    virtual ~TWidgetSet() = default;

    // A peer for the component; none where the widget set shows nothing.
    virtual std::unique_ptr<TFormPeer> CreateFormPeer(TForm *form);
    virtual std::unique_ptr<TControlPeer> CreateButtonPeer(TButton *button, TFormPeer *parent);
    virtual std::unique_ptr<TMemoPeer> CreateMemoPeer(TMemo *memo, TFormPeer *parent);
    // An item at the end of the menu bar of the form whose peer is `form`.
    virtual std::unique_ptr<TMenuItemPeer> CreateMenuItemPeer(TMenuItem *item, TFormPeer *form);

    // The application's icon (task bar button), the bytes of a Windows icon file.
    virtual void SetApplicationIcon(const std::string &icoBytes);

    // Runs the message loop until Terminate is called.
    virtual void Run();
    virtual void Terminate();

    // A modal message box; returns the button chosen (IDOK 1). `flags` as MessageBox
    // takes them (MB_ICONSTOP 0x10, MB_OK 0).
    virtual int MessageBox(const AnsiString &text, const AnsiString &caption, int flags);

    // The system clipboard: emptied, or given a text (code page 932; the toolkit
    // receives it as Unicode).
    virtual void ClipboardClear();
    virtual void ClipboardSetText(const AnsiString &text);
};

// The widget set in use: the one installed, else the interface's defaults.
TWidgetSet &WidgetSet();
// Installs a widget set (the caller keeps it alive); none brings back the defaults.
void SetWidgetSet(TWidgetSet *widgetSet);
