/*
 * Menu items form a tree through items_ and parent_. Only the root of a main menu carries menu_,
 * and when that menu has a form, items added directly to the root are reported to the form.
 * CreateHandle makes an item's peer with its caption and visibility, and later setters pass new
 * values to the peer while it exists.
 */
#include "platform/vcl/Menus.hpp"

#include <algorithm>

#include "platform/vcl/Controls.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/WidgetSet.hpp"

// ---- TMenuItem ----------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    peer_.reset();
    // Children are unlinked first so that their own destructors, run later, do not call Remove on
    // this item.
    for (TMenuItem *item : items_) item->parent_ = nullptr;
    if (parent_) parent_->Remove(this);
}

TMenuItem *TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) throw ERangeError("List index out of bounds");
    return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem *item) {
    // Taking the item from its old parent first keeps it in one item's list at a time.
    if (item->parent_) item->parent_->Remove(item);
    items_.push_back(item);
    item->parent_ = this;
    if (menu_ && menu_->form_) menu_->form_->MenuItemAdded(item);
}

void TMenuItem::Remove(TMenuItem *item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    // An item that another parent now holds keeps its parent and its peer.
    if (item->parent_ == this) {
        item->parent_ = nullptr;
        item->peer_.reset();  // off the bar
    }
}

void TMenuItem::CreateHandle(TForm *form) {
    peer_ = WidgetSet().CreateMenuItemPeer(this, form->FormPeer());
    if (!peer_) return;  // a widget set that shows nothing
    peer_->SetCaption(caption_);
    peer_->SetVisible(visible_);
}

void TMenuItem::SetCaption(AnsiString value) {
    caption_ = value;
    if (peer_) peer_->SetCaption(caption_);
}

void TMenuItem::SetVisible(bool value) {
    visible_ = value;
    if (peer_) peer_->SetVisible(visible_);
}

void TMenuItem::Click() {
    RunEventHandler(this, [this] {
        if (OnClick) OnClick(this);
    });
}

// ---- TMainMenu ----------------------------------------------------------------------

TMainMenu::TMainMenu(TComponent *AOwner) : TComponent(AOwner), Items(new TMenuItem(this)) {
    Items->menu_ = this;
}

TMainMenu::~TMainMenu() {
    if (form_ && form_->menu_ == this) form_->menu_ = nullptr;
}
