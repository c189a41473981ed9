// The items of a form's menu bar: commands standing on the bar itself (MF_STRING items of
// the bar, no drop-down), chosen with a click or with Alt and their access key.
#include "platform/widgetset/win32/Win32Private.hpp"

namespace Win32WS {

TWin32MenuItemPeer::TWin32MenuItemPeer(TMenuItem *item, TFormPeer *form)
    : form_(&Win32Parent(form)) {
    id_ = form_->AddMenuItem(this, item);
}

TWin32MenuItemPeer::~TWin32MenuItemPeer() {
    if (form_) form_->RemoveMenuItem(id_);
}

void TWin32MenuItemPeer::SetCaption(const AnsiString &caption) {
    if (form_) form_->SetMenuItemCaption(id_, caption);
}

void TWin32MenuItemPeer::SetVisible(bool visible) {
    if (form_) form_->SetMenuItemVisible(id_, visible);
}

}  // namespace Win32WS
