/*
 * Clears the clipboard and puts text on it through the widget set, using one clipboard object made
 * on first use.
 */
#include "platform/vcl/Clipbrd.hpp"

#include "platform/widgetset/WidgetSet.hpp"

void TClipboard::Clear() { WidgetSet().ClipboardClear(); }

void TClipboard::SetTextBuf(const char *buffer) {
    WidgetSet().ClipboardSetText(AnsiString(buffer));
}

TClipboard *Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
