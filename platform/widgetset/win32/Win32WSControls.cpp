// What every window of the widget set has: its link to its peer, its cursor, its font;
// and the controls' child windows.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/widgetset/win32/Win32Private.hpp"
#include "platform/widgetset/win32/Win32Text.hpp"

namespace Win32WS {

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

std::exception_ptr &PendingException() {
    static std::exception_ptr pending;
    return pending;
}

// ---- TWin32Window -------------------------------------------------------------------

TWin32Window *TWin32Window::Of(HWND window) {
    if (!window) return nullptr;
    // Only the windows this widget set made carry a peer: a form of its class, or a
    // control whose property says so.
    if (::GetPropW(window, L"QuindralPeer") == nullptr) return nullptr;
    return reinterpret_cast<TWin32Window *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void TWin32Window::Attach(HWND handle) {
    handle_ = handle;
    ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetPropW(handle, L"QuindralPeer", reinterpret_cast<HANDLE>(1));
}

void TWin32Window::Detach() {
    if (handle_ && ::IsWindow(handle_) && Of(handle_) == this) {
        ::RemovePropW(handle_, L"QuindralPeer");
        ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    }
    handle_ = nullptr;
}

void TWin32Window::ChangeCursor(TCursor cursor) {
    cursor_ = cursor;
    // As the class library does: at once where the mouse is over this very window and
    // nothing has captured it; otherwise when the mouse next moves over it.
    POINT at;
    if (!handle_ || ::GetCapture() || !::GetCursorPos(&at) || ::WindowFromPoint(at) != handle_)
        return;
    LRESULT hit = ::SendMessageW(handle_, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageW(handle_, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_),
                   MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

// ---- Cursors, fonts, colours, icons -------------------------------------------------

HCURSOR CursorHandle(TCursor cursor, bool &known) {
    const wchar_t *id = nullptr;
    known = true;
    switch (cursor) {
        case crNone:
            return nullptr;
        case crArrow:
            id = IDC_ARROW;
            break;
        case crCross:
            id = IDC_CROSS;
            break;
        case crIBeam:
            id = IDC_IBEAM;
            break;
        case crSizeNESW:
            id = IDC_SIZENESW;
            break;
        case crSizeNS:
            id = IDC_SIZENS;
            break;
        case crSizeNWSE:
            id = IDC_SIZENWSE;
            break;
        case crSizeWE:
            id = IDC_SIZEWE;
            break;
        case crUpArrow:
            id = IDC_UPARROW;
            break;
        case crHourGlass:
        case crSQLWait:
            id = IDC_WAIT;
            break;
        case crNo:
            id = IDC_NO;
            break;
        case crAppStart:
            id = IDC_APPSTARTING;
            break;
        case crHelp:
            id = IDC_HELP;
            break;
        case crHandPoint:
            id = IDC_HAND;
            break;
        case crSizeAll:
            id = IDC_SIZEALL;
            break;
        default:  // crDefault, and the class library's own drawings
            known = false;
            return nullptr;
    }
    return ::LoadCursorW(nullptr, id);
}

namespace {

bool screenDpiOnly = false;

using DpiForWindow = UINT(WINAPI *)(HWND);

DpiForWindow DpiForWindowFunction() {
    static const auto function = reinterpret_cast<DpiForWindow>(reinterpret_cast<void *>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return screenDpiOnly ? nullptr : function;
}

}  // namespace

bool HasPerWindowDpi() { return DpiForWindowFunction() != nullptr; }

UINT WindowDpi(HWND window) {
    if (DpiForWindow dpiForWindow = DpiForWindowFunction(); dpiForWindow && window)
        if (UINT dpi = dpiForWindow(window)) return dpi;
    HDC screen = ::GetDC(nullptr);
    int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

HFONT MakeFont(const TFontData &font, UINT dpi, int designDpi) {
    std::wstring name = Win32Text::Wide(font.Name);
    name.resize(std::min<std::size_t>(name.size(), LF_FACESIZE - 1));
    return ::CreateFontW(
        ScaleLength(font.Height, dpi, designDpi), 0, 0, 0,
        font.Style & fsBold ? FW_BOLD : FW_NORMAL, font.Style & fsItalic ? TRUE : FALSE,
        font.Style & fsUnderline ? TRUE : FALSE, font.Style & fsStrikeOut ? TRUE : FALSE,
        static_cast<DWORD>(font.Charset & 0xFF), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name.c_str());
}

COLORREF ColorOf(TColor color) {
    auto value = static_cast<std::uint32_t>(color);
    if (value & 0x80000000u) return ::GetSysColor(static_cast<int>(value & 0xFF));
    return static_cast<COLORREF>(value & 0xFFFFFF);
}

namespace {

std::uint16_t Read16(const std::string &b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t Read32(const std::string &b, std::size_t at) {
    return static_cast<std::uint32_t>(Read16(b, at)) | static_cast<std::uint32_t>(Read16(b, at + 2))
                                                           << 16;
}

// The image of the icon file nearest to `size` pixels: the same size, else the nearest
// larger one, else the largest. None where the directory or an image lies outside the
// bytes.
HICON IconOfSize(const std::string &ico, int size) {
    if (ico.size() < 6 || Read16(ico, 0) != 0 || Read16(ico, 2) != 1) return nullptr;
    std::size_t count = Read16(ico, 4);
    if (ico.size() < 6 + 16 * count) return nullptr;
    std::size_t best = count;
    int bestSize = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t entry = 6 + 16 * i;
        int width = static_cast<unsigned char>(ico[entry]);
        if (width == 0) width = 256;
        std::uint32_t bytes = Read32(ico, entry + 8), offset = Read32(ico, entry + 12);
        if (offset > ico.size() || bytes > ico.size() - offset || bytes == 0) continue;
        bool better = best == count ||
                      (bestSize < size ? width > bestSize : width >= size && width < bestSize);
        if (better) {
            best = i;
            bestSize = width;
        }
    }
    if (best == count) return nullptr;
    std::size_t entry = 6 + 16 * best;
    std::uint32_t bytes = Read32(ico, entry + 8), offset = Read32(ico, entry + 12);
    // The image as a resource holds it: the bitmap (or PNG) without the file's directory.
    std::string image = ico.substr(offset, bytes);
    return ::CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()),
                                      static_cast<DWORD>(image.size()), TRUE, 0x00030000, size,
                                      size, LR_DEFAULTCOLOR);
}

}  // namespace

TIconPair IconsOf(const std::string &icoBytes) {
    return {IconOfSize(icoBytes, ::GetSystemMetrics(SM_CXICON)),
            IconOfSize(icoBytes, ::GetSystemMetrics(SM_CXSMICON))};
}

// ---- TWin32ChildWindow --------------------------------------------------------------

TWin32ChildWindow::TWin32ChildWindow(TWin32FormPeer &parent)
    : parent_(&parent), id_(parent.NewControlId()) {
    parent_->AddChild(this);
}

TWin32ChildWindow::~TWin32ChildWindow() {
    if (parent_) parent_->RemoveChild(this);
    HWND window = handle_;
    Detach();
    if (window && ::IsWindow(window)) ::DestroyWindow(window);
    if (font_) ::DeleteObject(font_);
}

void TWin32ChildWindow::ParentGone() {
    parent_ = nullptr;
    Detach();
}

void TWin32ChildWindow::Create(const wchar_t *windowClass, DWORD style, DWORD exStyle,
                               const std::wstring &text) {
    if (!parent_) return;
    HWND old = handle_;
    bool focused = old && ::GetFocus() == old;
    Detach();
    RECT place = DevicePlace();
    HWND window = ::CreateWindowExW(
        exStyle, windowClass, text.c_str(), style | WS_CHILD | (visible_ ? WS_VISIBLE : 0),
        place.left, place.top, place.right - place.left, place.bottom - place.top,
        parent_->Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), Instance(), nullptr);
    if (!window) throw Exception("The window of a control could not be made");
    Attach(window);
    if (font_) ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (old) ::DestroyWindow(old);
    parent_->ApplyTabOrder();
    if (focused) ::SetFocus(window);
}

// The place in the form's design pixels (its PixelsPerInch), in the form's pixels. Each
// edge is scaled on its own, so that controls that meet at the design DPI still meet.
RECT TWin32ChildWindow::DevicePlace() const {
    if (!parent_) return bounds_;
    UINT dpi = parent_->Dpi();
    int design = parent_->DesignDpi();
    return {ScaleLength(bounds_.left, dpi, design), ScaleLength(bounds_.top, dpi, design),
            ScaleLength(bounds_.right, dpi, design), ScaleLength(bounds_.bottom, dpi, design)};
}

void TWin32ChildWindow::Place(int left, int top, int width, int height) {
    bounds_ = {left, top, left + width, top + height};
    RECT place = DevicePlace();
    if (handle_)
        ::MoveWindow(handle_, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, TRUE);
}

void TWin32ChildWindow::Rescale() {
    RECT b = bounds_;
    Place(b.left, b.top, b.right - b.left, b.bottom - b.top);
    if (hasFont_) ApplyFont(fontData_);
}

void TWin32ChildWindow::Show(bool visible) {
    visible_ = visible;
    if (handle_) ::ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

void TWin32ChildWindow::ApplyFont(const TFontData &font) {
    fontData_ = font;
    hasFont_ = true;
    HFONT made = parent_ ? ScaledFont(font, parent_->Dpi(), parent_->DesignDpi()) : MakeFont(font);
    if (handle_) ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    if (font_) ::DeleteObject(font_);
    font_ = made;
}

HFONT TWin32ChildWindow::ScaledFont(const TFontData &font, UINT dpi, int designDpi) {
    return MakeFont(font, dpi, designDpi);
}

void TWin32ChildWindow::PlaceInTabOrder(int order) {
    if (parent_) parent_->PlaceInTabOrder(this, order);
}

}  // namespace Win32WS

void Win32UseScreenDpiOnly(bool only) { Win32WS::screenDpiOnly = only; }
