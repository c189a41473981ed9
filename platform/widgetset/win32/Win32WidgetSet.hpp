// The Win32 widget set: the form becomes a top-level window with a menu bar of commands,
// the buttons BUTTON controls, the memo a multi-line EDIT control; texts go to Windows
// through the W functions, converted from code page 932 by the platform, so that the
// Japanese captions show on a Windows of any language. The program's entry is WinMain
// itself (Win32Program.cpp installs this widget set before it runs).
#pragma once

#include "platform/widgetset/WidgetSet.hpp"

struct HWND__;   // a window, as <windows.h> declares its handle
struct HICON__;  // an icon

class TWin32WidgetSet : public TWidgetSet {
public:
    // Registers the forms' window class, with the program file's icon MAINICON, where it
    // has one, as the application's icon.
    TWin32WidgetSet();
    ~TWin32WidgetSet() override;
    TWin32WidgetSet(const TWin32WidgetSet &) = delete;
    TWin32WidgetSet &operator=(const TWin32WidgetSet &) = delete;

    std::unique_ptr<TFormPeer> CreateFormPeer(TForm *form) override;
    std::unique_ptr<TControlPeer> CreateButtonPeer(TButton *button, TFormPeer *parent) override;
    std::unique_ptr<TMemoPeer> CreateMemoPeer(TMemo *memo, TFormPeer *parent) override;
    std::unique_ptr<TMenuItemPeer> CreateMenuItemPeer(TMenuItem *item, TFormPeer *form) override;

    // The icon of the windows without one of their own.
    void SetApplicationIcon(const std::string &icoBytes) override;

    // The message loop, with the dialog keys for the forms' windows (Tab, and Alt with an
    // access key for a button), until Terminate.
    void Run() override;
    void Terminate() override;

    // MessageBoxW, owned by the active window, so that the window waits for it.
    int MessageBox(const AnsiString &text, const AnsiString &caption, int flags) override;

    // The clipboard, emptied; or given the text both as CF_UNICODETEXT (converted by the
    // platform) and as CF_TEXT with its code page 932 bytes, with CF_LOCALE Japanese.
    void ClipboardClear() override;
    void ClipboardSetText(const AnsiString &text) override;

private:
    HWND__ *utility_ = nullptr;  // the clipboard's owner, a message-only window
    HICON__ *icons_[2] = {nullptr, nullptr};
    bool terminated_ = false;
};

// Windows before 10 (1607) have no DPI of a window, only the screen's: with `only`, the
// widget set acts as there (for the tests, on a Windows that has it).
void Win32UseScreenDpiOnly(bool only);

// The window of a peer of this widget set (for a form, its top-level window); none for
// another's.
HWND__ *Win32WindowOf(const TControlPeer *peer);
