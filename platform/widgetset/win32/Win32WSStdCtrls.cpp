// The standard controls: the push button (BUTTON) and the multi-line text area (EDIT).
#include "platform/widgetset/win32/Win32Private.hpp"
#include "platform/widgetset/win32/Win32Text.hpp"

namespace Win32WS {

namespace {

// The edit control's own window procedure, the same for every edit control.
WNDPROC editProc = nullptr;

// The memo's edit control, with one change: Tab goes on to the next control, as in the
// class library's memo, where a multi-line edit control would keep it.
LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = ::CallWindowProcW(editProc, window, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        auto *msg = reinterpret_cast<const MSG *>(lParam);
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB)
            result &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
    }
    return result;
}

// A push button whose click (the mouse, Space, or Alt with its access key through the
// dialog keys) comes back as the button's Click. Hidden, it takes no access key.
class TWin32ButtonPeer : public TWin32Control<TControlPeer> {
public:
    TWin32ButtonPeer(TButton *button, TFormPeer *parent)
        : TWin32Control(Win32Parent(parent)), button_(button) {
        Create(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, std::wstring());
    }

    void SetCaption(const AnsiString &text) override {
        ::SetWindowTextW(handle_, Win32Text::Wide(text).c_str());
        RefitFont();
    }
    void SetBounds(int left, int top, int width, int height) override {
        Place(left, top, width, height);
        RefitFont();
    }
    void Notify(WORD code) override {
        if (code == BN_CLICKED) button_->Click();
    }

    // Scaled, a caption grows by whole pixels of its font (half-width characters of 15
    // pixels are 8 wide): where it would no longer fit the scaled button, a pixel smaller,
    // down to the design height, so that the caption and its access key show whole.
    HFONT ScaledFont(const TFontData &font, UINT dpi, int designDpi) override {
        HFONT made = MakeFont(font, dpi, designDpi);
        if (!handle_ || dpi == static_cast<UINT>(designDpi)) return made;
        RECT place = DevicePlace();
        int room = place.right - place.left - ScaleLength(6, dpi, designDpi);
        TFontData smaller = font;
        int design = font.Height < 0 ? -font.Height : font.Height;
        for (int height = ScaleLength(design, dpi, designDpi);
             height > design && CaptionWidth(made) > room; --height) {
            ::DeleteObject(made);
            smaller.Height = font.Height < 0 ? -(height - 1) : height - 1;
            made = MakeFont(smaller);
        }
        return made;
    }

private:
    int CaptionWidth(HFONT font) const {
        int length = ::GetWindowTextLengthW(handle_);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::GetWindowTextW(handle_, text.data(), length + 1);
        HDC dc = ::GetDC(handle_);
        HGDIOBJ old = ::SelectObject(dc, font);
        RECT r{0, 0, 0, 0};
        ::DrawTextW(dc, text.c_str(), length, &r, DT_CALCRECT | DT_SINGLELINE);
        ::SelectObject(dc, old);
        ::ReleaseDC(handle_, dc);
        return r.right - r.left;
    }

public:
private:
    TButton *button_;
};

// The text area: a multi-line edit control with no wrapping and no limit on its text.
// It is handed the text once a command has ended (see TMemoPeer): one WM_SETTEXT, or one
// EM_REPLACESEL of all that was appended, since each call to a visible edit control
// costs tens of milliseconds under Wine, however little it brings. The peer keeps the
// bytes the control shows, so that byte positions become the control's positions (one
// for each character, two for CR LF), whatever the control counts.
class TWin32MemoPeer : public TWin32Control<TMemoPeer> {
public:
    TWin32MemoPeer(TMemo *, TFormPeer *parent) : TWin32Control(Win32Parent(parent)) { Remake(); }

    void SetCaption(const AnsiString &text) override { SetText(text); }

    void SetText(const AnsiString &text) override {
        bytes_ = text.Bytes();
        chars_ = Win32Text::CharCount(bytes_);
        ::SendMessageW(handle_, WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(Win32Text::EditText(bytes_).c_str()));
    }
    void AppendText(const AnsiString &tail) override {
        if (tail.IsEmpty()) return;
        if (Win32Text::EndsWithLoneLeadByte(bytes_)) {
            // The tail completes the last character: the whole text anew.
            SetText(AnsiString::FromBytes(bytes_ + std::string(tail.Bytes())));
            return;
        }
        std::wstring text = Win32Text::EditText(tail.Bytes());
        auto end = static_cast<WPARAM>(chars_);
        ::SendMessageW(handle_, EM_SETSEL, end, static_cast<LPARAM>(end));
        ::SendMessageW(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        bytes_ += tail.Bytes();
        chars_ += text.size();
    }
    void SetSelection(int start, int length) override {
        long long end = static_cast<long long>(start) + (length > 0 ? length : 0);
        std::size_t from = Position(start), to = Position(end);
        ::SendMessageW(handle_, EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
        ::SendMessageW(handle_, EM_SCROLLCARET, 0, 0);
        selFrom_ = from;
        selTo_ = to;
    }
    void SetReadOnly(bool readOnly) override {
        readOnly_ = readOnly;
        ::SendMessageW(handle_, EM_SETREADONLY, readOnly, 0);
    }
    void SetScrollBars(TScrollStyle scrollBars) override {
        if (scrollBars == scrollBars_) return;
        scrollBars_ = scrollBars;
        // The edit control takes its scroll bars when it is made: it is made again.
        Remake();
        ::SendMessageW(handle_, WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(Win32Text::EditText(bytes_).c_str()));
        ::SendMessageW(handle_, EM_SETSEL, static_cast<WPARAM>(selFrom_),
                       static_cast<LPARAM>(selTo_));
    }

    // A read-only edit control asks for the colours of static text; the text area keeps
    // the window colour all the same, as the class library's memo does.
    HBRUSH ControlColor(HDC dc) override {
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return ::GetSysColorBrush(COLOR_WINDOW);
    }

private:
    void Remake() {
        DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                      (readOnly_ ? ES_READONLY : 0) |
                      (scrollBars_ & ssHorizontal ? WS_HSCROLL : 0) |
                      (scrollBars_ & ssVertical ? WS_VSCROLL : 0);
        Create(L"EDIT", style, WS_EX_CLIENTEDGE, std::wstring());
        editProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MemoProc)));
        // The default limit (32767 characters) would cut a long report.
        ::SendMessageW(handle_, EM_SETLIMITTEXT, 0, 0);
    }
    std::size_t Position(long long bytePos) const {
        if (bytePos >= static_cast<long long>(bytes_.size())) return chars_;
        return Win32Text::CharPosition(bytes_, bytePos);
    }

    std::string bytes_;
    std::size_t chars_ = 0;
    std::size_t selFrom_ = 0, selTo_ = 0;
    bool readOnly_ = false;
    TScrollStyle scrollBars_ = ssNone;
};

}  // namespace

std::unique_ptr<TControlPeer> NewButtonPeer(TButton *button, TFormPeer *parent) {
    return std::make_unique<TWin32ButtonPeer>(button, parent);
}

std::unique_ptr<TMemoPeer> NewMemoPeer(TMemo *memo, TFormPeer *parent) {
    return std::make_unique<TWin32MemoPeer>(memo, parent);
}

}  // namespace Win32WS
