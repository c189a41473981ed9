/*
 * Implements forms, their icon, the registry of published methods and the application object. A
 * form's constructor takes the class name that TApplication left in a static slot and builds
 * itself from that class's description; if reading fails, it destroys what it made. The form's
 * window is made on first showing. HandleNeeded creates the form peer, pushes its state, adds the
 * menu items and makes each control's peer, then sets the visibility. Event handlers run through
 * RunEventHandler, which flushes held-back peer changes afterwards and hands exceptions to the
 * application's message box.
 */
#include "platform/vcl/Forms.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/rtl/HostServices.hpp"
#include "platform/rtl/Windows.hpp"

// ---- TIcon --------------------------------------------------------------------------

void TIcon::SetData(std::string icoBytes) {
    data_ = std::move(icoBytes);
    if (OnChange) OnChange();
}

// ---- TForm --------------------------------------------------------------------------

TForm::TForm(TComponent *AOwner) : TControl(AOwner), Icon(new TIcon), icon_(Icon) {
    // A form starts hidden; showing it makes its window.
    visible_ = false;
    Icon->OnChange = [this] {
        // An icon set before the window exists is handed on later by PushState.
        if (HandleAllocated()) FormPeer()->SetIcon(Icon->Data());
    };
    // The pending class is taken and cleared at once, so a form made while this one reads its
    // description finds no class.
    AnsiString className = TApplication::TakeFormClass();
    // A plain TForm, or a form made with no pending class, has no description to read.
    if (className.IsEmpty() || SameIdentifier(className, "TForm")) return;
    try {
        ReadForm(this, className);
    } catch (...) {
        // What was made goes while the form's own lists still exist.
        DestroyComponents();
        throw;
    }
}

TForm::~TForm() {
    // The controls' windows and the menu bar's items go before the form's, and all of
    // them before the components.
    for (TControl *control : controls_) control->DestroyHandle();
    ClearMenuBar();
    DestroyHandle();
    if (application_) application_->FormDestroyed(this);
    // The menu forgets this form only if it still points here; another form may have taken it
    // since.
    if (menu_ && menu_->form_ == this) menu_->form_ = nullptr;
    DestroyComponents();
    // Controls of other owners stay, without a form.
    while (!controls_.empty()) controls_.back()->Parent = nullptr;
}

TControl *TForm::Controls(int index) const {
    // Any index out of range, negatives included, throws instead of reading past the list.
    if (index < 0 || index >= ControlCount()) throw ERangeError("List index out of bounds");
    return controls_[static_cast<std::size_t>(index)];
}

void TForm::InsertControl(TControl *control) { controls_.push_back(control); }

void TForm::RemoveControl(TControl *control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// Takes the items of the menu on the bar off it.
void TForm::ClearMenuBar() {
    if (!menu_) return;
    // Only the top-level items of the menu lose their peers here.
    for (int i = 0; i < menu_->Items->Count(); ++i) menu_->Items->Items(i)->peer_.reset();
}

void TForm::SetMenu(TMainMenu *value) {
    ClearMenuBar();
    // A menu belongs to one form at a time: the old menu forgets this form, and a menu taken from
    // another form leaves that form with no Menu.
    if (menu_ && menu_->form_ == this) menu_->form_ = nullptr;
    menu_ = value;
    if (!menu_) return;
    if (menu_->form_ && menu_->form_ != this) menu_->form_->menu_ = nullptr;
    menu_->form_ = this;
    // Without a window, the items get their peers later, in HandleNeeded.
    if (HandleAllocated())
        for (int i = 0; i < menu_->Items->Count(); ++i) MenuItemAdded(menu_->Items->Items(i));
}

void TForm::MenuItemAdded(TMenuItem *item) {
    if (HandleAllocated()) item->CreateHandle(this);
}

void TForm::SetVisible(bool value) {
    // Showing makes the window first, so the peer exists when TControl::SetVisible hands it the
    // visibility; hiding never makes a window.
    if (value) HandleNeeded();
    TControl::SetVisible(value);
}

void TForm::HandleNeeded() {
    if (HandleAllocated()) return;
    SetPeer(WidgetSet().CreateFormPeer(this));
    if (!HandleAllocated()) return;  // a widget set that shows nothing
    PushState();
    if (menu_)
        for (int i = 0; i < menu_->Items->Count(); ++i) MenuItemAdded(menu_->Items->Items(i));
    // Menu items and controls get their peers before the form's visibility is set, so the window
    // appears complete.
    for (TControl *control : controls_) control->CreateHandle(FormPeer());
    FormPeer()->SetVisible(visible_);
}

void TForm::CreateHandle(TFormPeer *) {
    // A form is a window of its own, whatever holds it.
    HandleNeeded();
}

void TForm::PushState() {
    TFormPeer *peer = FormPeer();
    peer->SetBounds(Left, Top, Width, Height);
    peer->SetCaption(Caption);
    peer->SetFont(Font->Data());
    peer->SetCursor(Cursor);
    // An empty icon is not handed to the peer.
    if (!Icon->Empty()) peer->SetIcon(Icon->Data());
}

void TForm::FontChanged() {
    TControl::FontChanged();
    // Controls still following the form take its new font, and TakeParentFont keeps their
    // ParentFont true.
    for (TControl *control : controls_)
        if (control->ParentFont) control->TakeParentFont();
}

void TForm::Close() {
    RunEventHandler(this, [this] {
        // Closing the main form ends the application; any other form is only hidden.
        if (Application && Application->MainForm() == this)
            Application->Terminate();
        else
            Hide();
    });
}

void TForm::FieldNotFound(const char *name, TComponent *found, const std::type_info &wanted) const {
    AnsiString form = ClassNameOf(typeid(*this));
    if (found)
        throw EReadError(Format("%s: component %s is a %s, not a %s",
                                {form, name, ClassNameOf(typeid(*found)), ClassNameOf(wanted)}));
    throw EReadError(
        Format("%s: the form description has no component %s", {form, AnsiString(name)}));
}

AnsiString ClassNameOf(const std::type_info &type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // Falls back to the mangled name if demangling fails. Everything up to the last "::" is
    // dropped, so app::TForm1 gives TForm1.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::size_t colons = name.rfind("::");
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return AnsiString::FromBytes(name);
}

// ---- Published methods --------------------------------------------------------------

namespace {
std::vector<const TPublishedMethodsBase *> &PublishedMethods() {
    static std::vector<const TPublishedMethodsBase *> all;
    return all;
}
}  // namespace

TPublishedMethodsBase::TPublishedMethodsBase(
    AnsiString className, std::vector<std::pair<AnsiString, TMethodInvoker>> methods)
    : className_(std::move(className)), methods_(std::move(methods)) {
    // Each registry object adds itself when made and removes itself when destroyed, so Find sees
    // only live entries.
    PublishedMethods().push_back(this);
}

TPublishedMethodsBase::~TPublishedMethodsBase() {
    auto &all = PublishedMethods();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const TMethodInvoker *TPublishedMethodsBase::Find(const AnsiString &className,
                                                  const AnsiString &name) {
    const auto &all = PublishedMethods();
    // The search runs newest first, and the first entry for the class decides. A later
    // registration for a class hides an earlier one, and a method missing from it gives null
    // without looking further.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!SameIdentifier((*it)->className_, className)) continue;
        for (const auto &[methodName, invoker] : (*it)->methods_)
            if (SameIdentifier(methodName, name)) return &invoker;
        return nullptr;
    }
    return nullptr;
}

// ---- TApplication -------------------------------------------------------------------

namespace {
AnsiString ExecutableBaseName() { return AnsiString::FromUtf8(HostServices::ProgramFileName()); }

// The class that TApplication::CreateForm is making, for TForm's constructor.
AnsiString &PendingFormClass() {
    static AnsiString pending;
    return pending;
}
}  // namespace

TApplication::TFormCreation::TFormCreation(AnsiString className) {
    PendingFormClass() = std::move(className);
}

// Clears the slot in case no form's constructor took the class.
TApplication::TFormCreation::~TFormCreation() { PendingFormClass() = AnsiString(); }

AnsiString TApplication::TakeFormClass() {
    AnsiString className = PendingFormClass();
    PendingFormClass() = AnsiString();
    return className;
}

TApplication::TApplication(TComponent *AOwner)
    : TComponent(AOwner), programName_(ExecutableBaseName()) {}

TApplication::~TApplication() {
    // The forms go while the application is whole: they tell it so.
    DestroyComponents();
}

void TApplication::Initialize() {
    // Nothing to set up beyond what the widget set did when it was installed.
}

// An empty title falls back to the program's file name.
AnsiString TApplication::GetTitle() const { return title_.IsEmpty() ? programName_ : title_; }

void TApplication::FormCreated(TForm *form) {
    form->application_ = this;
    // The first form created becomes the main form.
    if (!mainForm_) mainForm_ = form;
}

void TApplication::FormDestroyed(TForm *form) {
    if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Show();
    FlushPeers();
    // If Terminate was called before Run, the message loop never starts.
    if (!terminated_) WidgetSet().Run();
}

void TApplication::Terminate() {
    terminated_ = true;
    WidgetSet().Terminate();
}

int TApplication::MessageBox(const AnsiString &Text, const AnsiString &Caption, int Flags) {
    return WidgetSet().MessageBox(Text, Caption, Flags);
}

void TApplication::ShowException(Exception *E) {
    // The window repaints behind the box: it shows what the command did up to here.
    FlushPeers();
    // The message gets a closing full stop and the application's title as its caption.
    WidgetSet().MessageBox(E->Message + ".", Title, MB_ICONSTOP | MB_OK);
}

void TApplication::HandleException(TObject *) {
    std::exception_ptr thrown = std::current_exception();
    // Called outside a catch, there is no exception to show.
    if (!thrown) return;
    try {
        // Rethrown to sort it by type: a platform Exception shows its Message, a standard
        // exception its what() text, and anything else a fixed text.
        std::rethrow_exception(thrown);
    } catch (Exception &e) {
        ShowException(&e);
    } catch (std::exception &e) {
        Exception shown(AnsiString::FromBytes(e.what()));
        ShowException(&shown);
    } catch (...) {
        Exception shown("Unknown exception");
        ShowException(&shown);
    }
}

namespace {
// The one application object, made during static initialisation; Application points to it.
TApplication TheApplication(nullptr);
}  // namespace

TApplication *Application = &TheApplication;

void DoneApplication() {
    // Destroys the forms and other components while Application still points to the application.
    if (Application) Application->DestroyComponents();
}

void RunEventHandler(TObject *Sender, const std::function<void()> &handler) {
    try {
        // FlushPeers runs here only when the handler returns normally; after an exception,
        // ShowException flushes before its box appears.
        handler();
        // What the handler changed reaches the toolkit once, now that it is done.
        FlushPeers();
    } catch (std::exception &) {
        // The platform's exceptions and the language's: shown, and the window goes on.
        Application->HandleException(Sender);
    }
}
