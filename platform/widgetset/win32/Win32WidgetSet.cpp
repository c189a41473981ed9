// The widget set itself: its peers, the message loop, the message box and the clipboard.
#include "platform/widgetset/win32/Win32WidgetSet.hpp"

#include <cstring>

#include "platform/widgetset/win32/Win32Private.hpp"
#include "platform/widgetset/win32/Win32Text.hpp"

using namespace Win32WS;

namespace {

// The program's icon in the size of `metric`, where the program file has one.
HICON ProgramIcon(int metric) {
    int size = ::GetSystemMetrics(metric);
    return static_cast<HICON>(
        ::LoadImageW(Instance(), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// A block of global memory holding `size` bytes from `data`, for the clipboard.
HGLOBAL GlobalCopy(const void *data, std::size_t size) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    if (void *p = ::GlobalLock(block)) {
        std::memcpy(p, data, size);
        ::GlobalUnlock(block);
        return block;
    }
    ::GlobalFree(block);
    return nullptr;
}

void SetClipboard(UINT format, const void *data, std::size_t size) {
    HGLOBAL block = GlobalCopy(data, size);
    if (block && !::SetClipboardData(format, block)) ::GlobalFree(block);
}

}  // namespace

TWin32WidgetSet::TWin32WidgetSet() {
    icons_[0] = ProgramIcon(SM_CXICON);
    icons_[1] = ProgramIcon(SM_CXSMICON);
    RegisterFormClass(icons_[0], icons_[1]);
    utility_ = ::CreateWindowExW(0, FormClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 Instance(), nullptr);
}

TWin32WidgetSet::~TWin32WidgetSet() {
    if (utility_) ::DestroyWindow(utility_);
    // Fails while a form's window is still there; the class then stays.
    ::UnregisterClassW(FormClass, Instance());
    for (HICON icon : icons_)
        if (icon) ::DestroyIcon(icon);
}

std::unique_ptr<TFormPeer> TWin32WidgetSet::CreateFormPeer(TForm *form) {
    return std::make_unique<TWin32FormPeer>(form);
}

std::unique_ptr<TControlPeer> TWin32WidgetSet::CreateButtonPeer(TButton *button,
                                                                TFormPeer *parent) {
    return NewButtonPeer(button, parent);
}

std::unique_ptr<TMemoPeer> TWin32WidgetSet::CreateMemoPeer(TMemo *memo, TFormPeer *parent) {
    return NewMemoPeer(memo, parent);
}

std::unique_ptr<TMenuItemPeer> TWin32WidgetSet::CreateMenuItemPeer(TMenuItem *item,
                                                                   TFormPeer *form) {
    return std::make_unique<TWin32MenuItemPeer>(item, form);
}

void TWin32WidgetSet::SetApplicationIcon(const std::string &icoBytes) {
    TIconPair icons = IconsOf(icoBytes);
    if (utility_) {
        ::SetClassLongPtrW(utility_, GCLP_HICON, reinterpret_cast<LONG_PTR>(icons.Big));
        ::SetClassLongPtrW(utility_, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(icons.Small));
    }
    for (HICON icon : icons_)
        if (icon) ::DestroyIcon(icon);
    icons_[0] = icons.Big;
    icons_[1] = icons.Small;
}

void TWin32WidgetSet::Run() {
    // A Terminate that came before the loop ends it at once.
    while (!terminated_) {
        MSG msg;
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;  // WM_QUIT from elsewhere ends it too
        // The forms are no dialogs, but take the dialog keys: Tab between the controls,
        // Alt with a button's access key (the menu bar's go on to the window).
        HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        TWin32Window *form = root ? TWin32Window::Of(root) : nullptr;
        if (!form || !::IsDialogMessageW(root, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (std::exception_ptr pending = PendingException()) {
            PendingException() = nullptr;
            std::rethrow_exception(pending);
        }
    }
    terminated_ = false;
}

void TWin32WidgetSet::Terminate() { terminated_ = true; }

int TWin32WidgetSet::MessageBox(const AnsiString &text, const AnsiString &caption, int flags) {
    HWND owner = ::GetActiveWindow();
    auto style = static_cast<UINT>(flags);
    // Without a window of its own to wait, the whole program waits for the box.
    if (!owner) style |= MB_TASKMODAL;
    return ::MessageBoxW(owner, Win32Text::Wide(text).c_str(), Win32Text::Wide(caption).c_str(),
                         style);
}

void TWin32WidgetSet::ClipboardClear() {
    if (!::OpenClipboard(utility_)) return;
    ::EmptyClipboard();
    ::CloseClipboard();
}

void TWin32WidgetSet::ClipboardSetText(const AnsiString &text) {
    std::wstring wide = Win32Text::Wide(text);
    if (!::OpenClipboard(utility_)) return;
    ::EmptyClipboard();
    SetClipboard(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    SetClipboard(CF_TEXT, text.c_str(), text.Bytes().size() + 1);
    // The code page of CF_TEXT, for those that convert it themselves.
    LCID japanese = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT);
    SetClipboard(CF_LOCALE, &japanese, sizeof japanese);
    ::CloseClipboard();
}

HWND__ *Win32WindowOf(const TControlPeer *peer) {
    auto *window = dynamic_cast<const TWin32Window *>(peer);
    return window ? window->Handle() : nullptr;
}
