/*
 * Keeps each font's and control's state locally and repeats every change to the control's
 * widget-set peer once one exists. A font change calls OnChange, which the control routes to
 * FontChanged. FontChanged clears ParentFont unless the change came from taking the form's font,
 * then hands the font to the peer. A control joins a form through its Parent property and gets its
 * peer at once if the form's window already exists. Changes a control holds back are queued by
 * FlushLater and handed on in queue order by FlushPeers.
 */
#include "platform/vcl/Controls.hpp"

#include <vector>

#include "platform/vcl/Forms.hpp"

namespace {
// The controls that have held back changes from their peers, in the order they did.
std::vector<TControl *> &Pending() {
    // A function-local static, so the list exists before any control queues itself, whatever order
    // static objects are made in.
    static std::vector<TControl *> pending;
    return pending;
}
}  // namespace

// ---- TFont --------------------------------------------------------------------------

void TFont::SetCharset(int value) {
    data_.Charset = value;
    Changed();
}

void TFont::SetColor(TColor value) {
    data_.Color = value;
    Changed();
}

void TFont::SetHeight(int value) {
    data_.Height = value;
    Changed();
}

void TFont::SetName(AnsiString value) {
    data_.Name = value;
    Changed();
}

void TFont::SetStyle(TFontStyles value) {
    data_.Style = value;
    Changed();
}

void TFont::Assign(const TFont &source) {
    data_ = source.data_;
    Changed();
}

void TFont::Changed() {
    if (OnChange) OnChange();
}

// ---- TControl -----------------------------------------------------------------------

TControl::TControl(TComponent *AOwner) : TComponent(AOwner), Font(new TFont), font_(Font) {
    // Font is declared before font_, so font_ takes ownership of the same new font. The callback
    // captures this and dies with the control.
    Font->OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
    // A control destroyed while queued is taken off the queue, so FlushPeers never reaches a
    // destroyed control.
    if (flushPending_) std::erase(Pending(), this);
    peer_.reset();
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (peer_) peer_->SetBounds(left_, top_, width_, height_);
}

void TControl::SetVisible(bool value) {
    visible_ = value;
    if (peer_) peer_->SetVisible(value);
}

void TControl::SetCursor(TCursor value) {
    cursor_ = value;
    if (peer_) peer_->SetCursor(value);
}

void TControl::SetCaption(AnsiString value) {
    caption_ = value;
    if (peer_) peer_->SetCaption(caption_);
}

void TControl::SetTabOrder(int value) {
    tabOrder_ = value;
    if (peer_) peer_->SetTabOrder(value);
}

void TControl::SetParentFont(bool value) {
    parentFont_ = value;
    if (parentFont_) TakeParentFont();
}

void TControl::SetParentForm(TForm *value) {
    // Assigning the same form again does nothing, so the control is never inserted into the form's
    // list twice.
    if (value == parent_) return;
    if (parent_) {
        peer_.reset();
        parent_->RemoveControl(this);
        parent_ = nullptr;
    }
    if (!value) return;
    parent_ = value;
    // An unset tab order (-1) becomes the count of controls already on the form, e.g. 3 for the
    // fourth control; a tab order set earlier is kept.
    if (tabOrder_ < 0) tabOrder_ = parent_->ControlCount();
    parent_->InsertControl(this);
    if (parentFont_) TakeParentFont();
    // Without the form's window, no peer is made here; the form makes one for each of its controls
    // when its own window is made.
    if (parent_->HandleAllocated()) CreateHandle(parent_->FormPeer());
}

void TControl::TakeParentFont() {
    if (!parent_) return;
    // Following the form's font is no change of the control's own.
    takingParentFont_ = true;
    Font->Assign(*parent_->Font);
    takingParentFont_ = false;
}

void TControl::FontChanged() {
    // Any font change that does not come from TakeParentFont means the control chose a font of its
    // own, so it stops following the form.
    if (!takingParentFont_) parentFont_ = false;
    if (peer_) peer_->SetFont(Font->Data());
}

void TControl::Click() {
    RunEventHandler(this, [this] {
        if (OnClick) OnClick(this);
    });
}

void TControl::AttachPeer(std::unique_ptr<TControlPeer> peer) {
    peer_ = std::move(peer);
    if (!peer_) return;  // a widget set that shows nothing
    PushState();
    peer_->SetVisible(visible_);
}

void TControl::PushState() {
    peer_->SetBounds(left_, top_, width_, height_);
    peer_->SetCaption(GetCaption());
    peer_->SetFont(Font->Data());
    peer_->SetCursor(cursor_);
    peer_->SetTabOrder(tabOrder_);
}

void TControl::FlushLater() {
    // A control is queued at most once until FlushPeers reaches it, however many changes it holds
    // back.
    if (flushPending_) return;
    flushPending_ = true;
    Pending().push_back(this);
}

void FlushPeers() {
    // One at a time off the front: a peer that fails leaves the rest for the next time.
    std::vector<TControl *> &pending = Pending();
    while (!pending.empty()) {
        TControl *control = pending.front();
        pending.erase(pending.begin());
        // The entry and the flag are cleared before FlushPeer runs, so a FlushPeer that calls
        // FlushLater puts the control at the back and this loop reaches it again.
        control->flushPending_ = false;
        control->FlushPeer();
    }
}
