#include "platform/vcl/Clipbrd.hpp"

#include "platform/widgetset/WidgetSet.hpp"

void TClipboard::Open() { ++openCount_; }

void TClipboard::Close() {
    if (openCount_ > 0) --openCount_;
}

void TClipboard::Clear() {
    Open();
    WidgetSet().ClipboardClear();
    Close();
}

void TClipboard::SetTextBuf(const char *buffer) {
    Open();
    WidgetSet().ClipboardSetText(AnsiString(buffer));
    Close();
}

TClipboard *Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
