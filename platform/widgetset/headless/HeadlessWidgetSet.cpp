/*
 * Implements the headless widget set, whose peers record in public fields what the components tell
 * them instead of showing anything. Memo peers keep the current text and a running record of every
 * byte handed over. Menu item peers keep an entry in their form peer's MenuBar from construction
 * to destruction, found again by the item pointer. The widget set counts message loops and
 * clipboard clears, logs message boxes and calls optional hooks.
 */
#include "platform/widgetset/headless/HeadlessWidgetSet.hpp"

#include <algorithm>

#include "platform/vcl/Forms.hpp"
#include "platform/vcl/Menus.hpp"
#include "platform/vcl/StdCtrls.hpp"

void THeadlessMemoPeer::SetText(const AnsiString &text) {
    Text = text;
    // Shown keeps growing even when the whole text is replaced, so it holds every byte ever sent
    // while Text holds the current text; TextCalls counts SetText and AppendText together.
    Shown += text.Bytes();
    ++TextCalls;
}

void THeadlessMemoPeer::AppendText(const AnsiString &tail) {
    Text += tail;
    Shown += tail.Bytes();
    ++TextCalls;
}

void THeadlessMemoPeer::SetSelection(int start, int length) {
    SelStart = start;
    SelLength = length;
}

THeadlessMenuItemPeer::THeadlessMenuItemPeer(TMenuItem *item, THeadlessFormPeer *form)
    : item_(item), form_(form) {
    // The entry starts visible with an empty caption, until SetCaption and SetVisible change it.
    form_->MenuBar.push_back({item, AnsiString(), true});
}

THeadlessMenuItemPeer::~THeadlessMenuItemPeer() {
    auto &bar = form_->MenuBar;
    // Removes every entry for this item. form_ is used here, so the form peer must outlive this
    // peer.
    bar.erase(
        std::remove_if(bar.begin(), bar.end(),
                       [this](const THeadlessFormPeer::TBarItem &e) { return e.Item == item_; }),
        bar.end());
}

// Returns null once the entry is gone, and SetCaption and SetVisible then do nothing.
THeadlessFormPeer::TBarItem *THeadlessMenuItemPeer::Entry() {
    for (THeadlessFormPeer::TBarItem &e : form_->MenuBar)
        if (e.Item == item_) return &e;
    return nullptr;
}

void THeadlessMenuItemPeer::SetCaption(const AnsiString &caption) {
    if (auto *e = Entry()) e->Caption = caption;
}

void THeadlessMenuItemPeer::SetVisible(bool visible) {
    if (auto *e = Entry()) e->Visible = visible;
}

std::unique_ptr<TFormPeer> THeadlessWidgetSet::CreateFormPeer(TForm *form) {
    return std::make_unique<THeadlessFormPeer>(form);
}

std::unique_ptr<TControlPeer> THeadlessWidgetSet::CreateButtonPeer(TButton *button, TFormPeer *) {
    return std::make_unique<THeadlessControlPeer>(button);
}

std::unique_ptr<TMemoPeer> THeadlessWidgetSet::CreateMemoPeer(TMemo *memo, TFormPeer *) {
    return std::make_unique<THeadlessMemoPeer>(memo);
}

std::unique_ptr<TMenuItemPeer> THeadlessWidgetSet::CreateMenuItemPeer(TMenuItem *item,
                                                                      TFormPeer *form) {
    // Only a form peer made by this widget set carries a MenuBar, so any other peer, or null,
    // raises Exception.
    auto *headless = dynamic_cast<THeadlessFormPeer *>(form);
    if (!headless) throw Exception("A menu item of the headless widget set needs a form of it");
    return std::make_unique<THeadlessMenuItemPeer>(item, headless);
}

void THeadlessWidgetSet::Run() {
    ++RunCount;
    // OnRun stands in for the message loop; without it Run returns at once.
    if (OnRun) OnRun();
}

int THeadlessWidgetSet::MessageBox(const AnsiString &text, const AnsiString &caption, int flags) {
    MessageBoxes.push_back({text, caption, flags});
    if (OnMessageBox) OnMessageBox();
    // MessageBoxResult is read after OnMessageBox runs, so the hook may set the answer.
    return MessageBoxResult;
}

void THeadlessWidgetSet::ClipboardClear() {
    ++ClipboardClears;
    ClipboardHasText = false;
    ClipboardText = AnsiString();
}

void THeadlessWidgetSet::ClipboardSetText(const AnsiString &text) {
    ClipboardHasText = true;
    ClipboardText = text;
}
