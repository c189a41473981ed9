// Building a form from its description: the components it names, owned by the form,
// their properties, and the event properties bound to the form class's published methods.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/graphics/Graphics.hpp"
#include "platform/vcl/Controls.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/vcl/Menus.hpp"
#include "platform/vcl/Resources.hpp"
#include "platform/vcl/StdCtrls.hpp"
#include "platform/vcl/formreader/FormReader.hpp"

namespace {

// Lowers only the ASCII letters A to Z; class and property names are compared in this form against
// lowercase literals below.
std::string LowerCase(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Several helpers below end with a call to this and no return value, so they rely on it never
// returning.
[[noreturn]] void Fail(const AnsiString &source, int line, const std::string &what) {
    FormReadError(source, line, what);
}

// ---- Building -----------------------------------------------------------------------

const TNamedValue ScrollStyles[] = {
    {"ssNone", ssNone},
    {"ssHorizontal", ssHorizontal},
    {"ssVertical", ssVertical},
    {"ssBoth", ssBoth},
};

// Bool maps False to 0 and True to 1; any other identifier fails in Named.
const TNamedValue Booleans[] = {{"False", 0}, {"True", 1}};

// The bytes of an icon file: as given, or after the 4-byte size the class library can
// write before them. None when they are no icon file.
std::optional<std::string> IconFile(const std::string &data) {
    // Reads a little-endian 16-bit value; each caller checks the data's length before reading.
    auto u16 = [](const std::string &b, std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
    };
    auto u32 = [&](const std::string &b, std::size_t at) {
        return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2))
                                                            << 16;
    };
    auto isIcon = [&](const std::string &b) {
        // An icon file starts with a 0, then the type 1, then the image count, each 16 bits.
        if (b.size() < 6 || u16(b, 0) != 0 || u16(b, 2) != 1) return false;
        std::size_t count = u16(b, 4);
        // Each directory entry is 16 bytes after the 6-byte header; e.g. two images need at least
        // 6 + 32 = 38 bytes before any image data.
        if (count == 0 || 6 + 16 * count > b.size()) return false;
        for (std::size_t k = 0; k < count; ++k) {
            // An entry holds the image's byte size at offset 8 and its place in the file at offset
            // 12; the 64-bit sums keep offset + size from wrapping.
            std::uint64_t size = u32(b, 6 + 16 * k + 8);
            std::uint64_t offset = u32(b, 6 + 16 * k + 12);
            // Every image must be non-empty, start after the directory and end within the data;
            // e.g. one 100-byte image at offset 22 needs at least 122 bytes.
            if (size == 0 || offset < 6 + 16 * count || offset + size > b.size()) return false;
        }
        return true;
    };
    // The bare form is tried first, so data that is already an icon file is never stripped.
    if (isIcon(data)) return data;
    // The prefixed form needs its first four bytes to equal the length of what follows; e.g. a
    // 1000-byte block must start with 996.
    if (data.size() >= 4 && u32(data, 0) == data.size() - 4 && isIcon(data.substr(4)))
        return data.substr(4);
    return std::nullopt;
}

// Builds one form from a parsed description. The root's properties go to the form, and each child
// becomes a component owned by the form. Menu references are resolved only after every component
// exists.
class TBuilder {
public:
    TBuilder(TForm *form, const AnsiString &className, const AnsiString &source)
        : form_(form), className_(className), source_(source) {}

    void Build(const TFormObject &root) {
        // The description must be of the class being built; e.g. a TForm2 description read for
        // TForm1 fails.
        if (!SameIdentifier(root.className, className_))
            Fail(root.line, "the description is of " + std::string(root.className.Bytes()) +
                                ", not of " + std::string(className_.Bytes()));
        form_->SetName(root.name);
        ApplyProperties(form_, root);
        for (const TFormObject &child : root.children) MakeComponent(form_, child);
        // Menu is resolved after all components are made, so the main menu may be described after
        // the property naming it. Each Menu property is assigned in turn, so the last one wins.
        for (const auto &[name, line] : menuRefs_) {
            auto *menu = dynamic_cast<TMainMenu *>(Component(name));
            if (!menu)
                Fail(line, "Menu: " + std::string(name.Bytes()) + " is no TMainMenu of the form");
            form_->Menu = menu;
        }
    }

private:
    [[noreturn]] void Fail(int line, const std::string &what) const { ::Fail(source_, line, what); }

    // A linear search over the form's components by name; it returns null when none matches, which
    // MakeComponent uses to reject duplicates.
    TComponent *Component(const AnsiString &name) const {
        for (int i = 0; i < form_->ComponentCount(); ++i)
            if (SameIdentifier(form_->Components(i)->Name(), name)) return form_->Components(i);
        return nullptr;
    }

    void MakeComponent(TComponent *holder, const TFormObject &object) {
        // A name already held by a component or by the form itself fails before anything is made.
        if (Component(object.name) || SameIdentifier(object.name, form_->Name()))
            Fail(object.line,
                 "a component named " + std::string(object.name.Bytes()) + " exists already");
        std::string cls = LowerCase(std::string(object.className.Bytes()));
        TComponent *made = nullptr;
        auto cannotHold = [&] {
            Fail(object.line, Describe(holder) + " cannot hold " +
                                  std::string(object.name.Bytes()) + " (" +
                                  std::string(object.className.Bytes()) + ")");
        };
        if (cls == "tbutton" || cls == "tmemo") {
            if (holder != form_) cannotHold();
            TControl *control = nullptr;
            if (cls == "tbutton")
                control = new TButton(form_);
            else
                control = new TMemo(form_);
            control->SetName(object.name);
            // Parent is set before the properties are applied. The control first takes the form's
            // font, so a later Font property overrides it and clears ParentFont. Its default tab
            // order is also fixed here.
            control->Parent = form_;
            made = control;
        } else if (cls == "tmainmenu") {
            if (holder != form_) cannotHold();
            made = new TMainMenu(form_);
            made->SetName(object.name);
        } else if (cls == "tmenuitem") {
            TMenuItem *under = nullptr;
            if (auto *menu = dynamic_cast<TMainMenu *>(holder)) under = menu->Items;
            if (auto *item = dynamic_cast<TMenuItem *>(holder)) under = item;
            if (!under) cannotHold();
            auto *item = new TMenuItem(form_);
            item->SetName(object.name);
            under->Add(item);
            made = item;
        } else {
            // Fail throws, so the components made so far stay owned by the form for the caller to
            // destroy.
            Fail(object.line, "class " + std::string(object.className.Bytes()) + " is not known");
        }
        // A component's properties are applied before its children are made.
        ApplyProperties(made, object);
        for (const TFormObject &child : object.children) MakeComponent(made, child);
    }

    static std::string Describe(TComponent *c) {
        return std::string(c->Name().Bytes()) + " (" +
               std::string(ClassNameOf(typeid(*c)).Bytes()) + ")";
    }

    // Each property name is lowered once here; a name that no Apply branch matches fails, naming
    // the component and its class.
    void ApplyProperties(TComponent *c, const TFormObject &object) {
        for (const TFormProperty &p : object.properties)
            if (!Apply(c, LowerCase(std::string(p.name.Bytes())), p))
                Fail(p.line, Describe(c) + " has no property " + std::string(p.name.Bytes()));
    }

    // ---- Values ----

    int Int(const TFormProperty &p) const {
        if (p.value.kind != TFormValue::Integer)
            Fail(p.value.line, std::string(p.name.Bytes()) + " takes an integer");
        // An integer outside the range of int fails instead of wrapping in the cast.
        if (p.value.integer < std::numeric_limits<int>::min() ||
            p.value.integer > std::numeric_limits<int>::max())
            Fail(p.value.line, std::string(p.name.Bytes()) + " out of range");
        return static_cast<int>(p.value.integer);
    }

    AnsiString Str(const TFormProperty &p) const {
        if (p.value.kind != TFormValue::String)
            Fail(p.value.line, std::string(p.name.Bytes()) + " takes a string");
        return p.value.text;
    }

    template <std::size_t N>
    int Named(const TFormProperty &p, const AnsiString &ident,
              const TNamedValue (&table)[N]) const {
        // An identifier not in the table fails, so this never ends without a value.
        for (const TNamedValue &named : table)
            if (SameIdentifier(ident, named.name)) return named.value;
        Fail(p.value.line,
             std::string(ident.Bytes()) + " is no value of " + std::string(p.name.Bytes()));
    }

    template <std::size_t N>
    int Ident(const TFormProperty &p, const TNamedValue (&table)[N]) const {
        if (p.value.kind != TFormValue::Ident)
            Fail(p.value.line, std::string(p.name.Bytes()) + " takes one of its names");
        return Named(p, p.value.text, table);
    }

    template <std::size_t N>
    int IntOrIdent(const TFormProperty &p, const TNamedValue (&table)[N]) const {
        // A plain number is taken as it is, e.g. Font.Color = 255; otherwise the value must be one
        // of the table's names.
        if (p.value.kind == TFormValue::Integer) return Int(p);
        return Ident(p, table);
    }

    bool Bool(const TFormProperty &p) const { return Ident(p, Booleans) != 0; }

    template <std::size_t N>
    int Set(const TFormProperty &p, const TNamedValue (&table)[N]) const {
        if (p.value.kind != TFormValue::Set)
            Fail(p.value.line, std::string(p.name.Bytes()) + " takes a set");
        int bits = 0;
        // Each name's bits are ORed in, so a set of two names gives both their bits and an empty
        // set gives 0.
        for (const AnsiString &name : p.value.names) bits |= Named(p, name, table);
        return bits;
    }

    TNotifyEvent Handler(const TFormProperty &p) const {
        if (p.value.kind != TFormValue::Ident)
            Fail(p.value.line, std::string(p.name.Bytes()) + " takes the name of a method");
        // The method is looked up under the form's class name, so only methods that class
        // published can be bound.
        const TMethodInvoker *found = TPublishedMethodsBase::Find(className_, p.value.text);
        if (!found)
            Fail(p.value.line, std::string(className_.Bytes()) + " has no published method " +
                                   std::string(p.value.text.Bytes()));
        TForm *form = form_;
        TMethodInvoker invoke = *found;
        // The form pointer and a copy of the invoker are captured by value, so the handler does
        // not depend on the builder, which lives only for one ReadForm call.
        return [form, invoke](TObject *Sender) { invoke(form, Sender); };
    }

    // ---- Properties, by class ----

    bool Apply(TComponent *c, const std::string &name, const TFormProperty &p) {
        // A form tries its own properties first, then Caption, then those every control has.
        if (auto *form = dynamic_cast<TForm *>(c)) {
            if (ApplyForm(form, name, p)) return true;
            if (name == "caption") return form->Caption = Str(p), true;
            return ApplyControl(form, name, p);
        }
        if (auto *memo = dynamic_cast<TMemo *>(c)) {
            // Lines.Strings replaces the memo's lines, adding each string in order. A non-string
            // item fails part way and leaves the lines already added.
            if (name == "lines.strings") {
                if (p.value.kind != TFormValue::List)
                    Fail(p.value.line, "Lines.Strings takes a list of strings");
                memo->Lines->Clear();
                for (const TFormValue &line : p.value.items) {
                    if (line.kind != TFormValue::String)
                        Fail(line.line, "Lines.Strings holds strings only");
                    memo->Lines->Add(line.text);
                }
                return true;
            }
            if (name == "readonly") return memo->ReadOnly = Bool(p), true;
            if (name == "scrollbars")
                return memo->ScrollBars = static_cast<TScrollStyle>(Ident(p, ScrollStyles)), true;
            if (name == "taborder") return memo->TabOrder = Int(p), true;
            if (name == "parentfont") return memo->ParentFont = Bool(p), true;
            return ApplyControl(memo, name, p);
        }
        if (auto *button = dynamic_cast<TButton *>(c)) {
            if (name == "caption") return button->Caption = Str(p), true;
            if (name == "taborder") return button->TabOrder = Int(p), true;
            if (name == "parentfont") return button->ParentFont = Bool(p), true;
            return ApplyControl(button, name, p);
        }
        if (auto *item = dynamic_cast<TMenuItem *>(c)) {
            if (name == "caption") return item->Caption = Str(p), true;
            if (name == "shortcut") {
                int key = Int(p);
                // A shortcut must fit 16 bits, 0 to 65535, before the cast to TShortCut.
                if (key < 0 || key > 0xFFFF) Fail(p.value.line, "ShortCut out of range");
                return item->ShortCut = static_cast<TShortCut>(key), true;
            }
            if (name == "visible") return item->Visible = Bool(p), true;
            if (name == "onclick") return item->OnClick = Handler(p), true;
            return false;
        }
        return false;  // a main menu has no properties of its own here
    }

    bool ApplyControl(TControl *c, const std::string &name, const TFormProperty &p) {
        if (name == "left") return c->Left = Int(p), true;
        if (name == "top") return c->Top = Int(p), true;
        if (name == "width") return c->Width = Int(p), true;
        if (name == "height") return c->Height = Int(p), true;
        if (name == "visible") return c->Visible = Bool(p), true;
        if (name == "cursor") return c->Cursor = IntOrIdent(p, CursorNames), true;
        if (name == "font.charset") return c->Font->Charset = IntOrIdent(p, CharsetNames), true;
        if (name == "font.color") return c->Font->Color = IntOrIdent(p, ColorNames), true;
        if (name == "font.height") return c->Font->Height = Int(p), true;
        if (name == "font.name") return c->Font->Name = Str(p), true;
        if (name == "font.style") return c->Font->Style = Set(p, FontStyleNames), true;
        if (name == "onclick") return c->OnClick = Handler(p), true;
        return false;
    }

    bool ApplyForm(TForm *form, const std::string &name, const TFormProperty &p) {
        if (name == "menu") {
            if (p.value.kind != TFormValue::Ident)
                Fail(p.value.line, "Menu takes the name of a TMainMenu");
            // Only the name and its line are kept here; Build resolves the name once every
            // component exists.
            menuRefs_.emplace_back(p.value.text, p.value.line);
            return true;
        }
        if (name == "pixelsperinch") return form->PixelsPerInch = Int(p), true;
        if (name == "textheight") return form->TextHeight = Int(p), true;
        if (name == "icon.data") {
            if (p.value.kind != TFormValue::Binary)
                Fail(p.value.line, "Icon.Data takes binary data");
            // Icon.Data may carry the size prefix, which IconFile strips; data that is no icon
            // file fails before it reaches the icon.
            std::optional<std::string> ico = IconFile(p.value.bytes);
            if (!ico) Fail(p.value.line, "Icon.Data holds no icon file");
            form->Icon->SetData(*ico);
            return true;
        }
        return false;
    }

    TForm *form_;
    // These are references, so the builder must not outlive the strings passed to it; ReadForm
    // keeps them alive for the whole build.
    const AnsiString &className_;
    const AnsiString &source_;
    std::vector<std::pair<AnsiString, int>> menuRefs_;
};

// Names the description in error messages, e.g. "TForm1 form description".
AnsiString SourceName(const AnsiString &className) { return className + " form description"; }

}  // namespace

void ReadForm(TForm *form, const AnsiString &className, std::string_view text) {
    AnsiString source = SourceName(className);
    TFormObject root = ParseFormDescription(text, source);
    TBuilder(form, className, source).Build(root);
}

void ReadForm(TForm *form, const AnsiString &className) {
    // The description is the form resource named after the class; without one, EResNotFound is
    // thrown.
    std::optional<std::string_view> text = FindResource(className, rtForm);
    if (!text) throw EResNotFound(Format("Resource %s not found", {className}));
    ReadForm(form, className, *text);
}
