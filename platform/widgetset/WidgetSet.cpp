/*
 * Gives TWidgetSet's virtual methods their do-nothing defaults and keeps the installed widget set
 * in a file-scope pointer; WidgetSet() returns that one, or a function-local static TWidgetSet
 * when none is installed.
 */
#include "platform/widgetset/WidgetSet.hpp"

namespace {
TWidgetSet *installed = nullptr;
}  // namespace

std::unique_ptr<TFormPeer> TWidgetSet::CreateFormPeer(TForm *) { return nullptr; }
std::unique_ptr<TControlPeer> TWidgetSet::CreateButtonPeer(TButton *, TFormPeer *) {
    return nullptr;
}
std::unique_ptr<TMemoPeer> TWidgetSet::CreateMemoPeer(TMemo *, TFormPeer *) { return nullptr; }
std::unique_ptr<TMenuItemPeer> TWidgetSet::CreateMenuItemPeer(TMenuItem *, TFormPeer *) {
    return nullptr;
}
void TWidgetSet::SetApplicationIcon(const std::string &) {}
void TWidgetSet::Run() {}
void TWidgetSet::Terminate() {}
// The default message box shows nothing and reports the OK button as chosen.
int TWidgetSet::MessageBox(const AnsiString &, const AnsiString &, int) { return 1; }  // IDOK
void TWidgetSet::ClipboardClear() {}
void TWidgetSet::ClipboardSetText(const AnsiString &) {}

TWidgetSet &WidgetSet() {
    static TWidgetSet defaults;
    return installed ? *installed : defaults;
}

// Only the pointer is stored; nullptr makes WidgetSet() fall back to the defaults.
void SetWidgetSet(TWidgetSet *widgetSet) { installed = widgetSet; }
