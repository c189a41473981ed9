// The application object: form creation with its reference set first, the main form,
// the message loop with closing, the title and the exception display; and forms whose
// fields and handlers are bound by name from their form description.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/vcl/Forms.hpp"
#include "platform/vcl/Resources.hpp"
#include "platform/vcl/StdCtrls.hpp"
#include "support/HeadlessApp.h"

namespace {

using support::PeerOf;

// Copies the bytes into a std::string so that EXPECT_EQ compares contents rather than objects, and
// prints them when a check fails.
std::string Bytes(const AnsiString &s) { return std::string(s.Bytes()); }

// Builds an rtForm entry for className whose length comes from strlen, so text must end in a NUL
// that is not counted; "end\n" alone would give 4.
TResourceEntry FormText(const char *className, const char *text) {
    return {className, rtForm, text, std::strlen(text)};
}

// A form that looks, from its constructor, at the reference being set.
class TProbeForm : public TForm {
public:
    // Static so that the constructor can see which variable the test handed to CreateForm; each
    // test sets it just before CreateForm, and TearDown clears it.
    static inline TProbeForm **Reference = nullptr;
    static inline bool ReferenceWasSet = false;
    static inline bool Throw = false;

    explicit TProbeForm(TComponent *Owner) : TForm(Owner) {
        // This is true only if CreateForm stored this form's address through the reference before
        // the constructor body ran; a null Reference gives false.
        ReferenceWasSet = Reference && *Reference == this;
        // Lets a test fail construction after the reference check, to see what CreateForm leaves
        // behind.
        if (Throw) throw EFCreateError("cannot");
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    // Widgets() records what the application asked of the widget layer: RunCount, Terminated, the
    // OnRun hook and the message boxes shown.
    support::HeadlessApp app;
    // The fixture keeps the TProbeForm description for the whole test; its Caption 'P' is what the
    // first test checks.
    const TResources texts{FormText("TProbeForm",
                                    "object Probe: TProbeForm\n"
                                    "  Caption = 'P'\n"
                                    "end\n")};
    TProbeForm *first = nullptr;
    TProbeForm *second = nullptr;

    // Throw and Reference are static and outlive the fixture, so a leftover Throw or a pointer
    // into a destroyed fixture would reach the next test's constructor.
    void SetUp() override { TProbeForm::Throw = false; }
    void TearDown() override { TProbeForm::Reference = nullptr; }
};

TEST_F(ApplicationTest, CreateFormSetsTheReferenceBeforeTheConstructorAndTheFirstIsMain) {
    TProbeForm::Reference = &first;
    Application->CreateForm<TProbeForm>(&first);
    EXPECT_TRUE(TProbeForm::ReferenceWasSet);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Bytes(first->Caption), "P");  // built from its description
    EXPECT_EQ(first->Owner(), Application);
    EXPECT_EQ(Application->MainForm(), first);

    TProbeForm::Reference = &second;
    Application->CreateForm<TProbeForm>(&second);
    EXPECT_TRUE(TProbeForm::ReferenceWasSet);
    // Only the first form created becomes the main form; later ones leave it as it is.
    EXPECT_EQ(Application->MainForm(), first);

    delete first;
    // Deleting the main form clears MainForm, and the one component left is the second form, still
    // owned by Application.
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 1);
}

TEST_F(ApplicationTest, AConstructorThatThrowsLeavesTheReferenceNone) {
    TProbeForm::Reference = &first;
    TProbeForm::Throw = true;
    // A value other than null, so that the check below proves CreateForm reset the reference
    // instead of leaving it alone.
    first = reinterpret_cast<TProbeForm *>(&second);  // anything but none
    try {
        Application->CreateForm<TProbeForm>(&first);
        ADD_FAILURE() << "made";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(Bytes(e.Message), "cannot");
    }
    EXPECT_TRUE(TProbeForm::ReferenceWasSet);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    // The failed form is not kept among Application's components, so the next form made below
    // becomes main.
    EXPECT_EQ(Application->ComponentCount(), 0);

    TProbeForm::Throw = false;
    Application->CreateForm<TProbeForm>(&second);
    EXPECT_EQ(Application->MainForm(), second);
}

TEST_F(ApplicationTest, AFormWithoutADescriptionCannotBeMade) {
    // A local class with no entry in the descriptions, so the lookup by class name fails with
    // EResNotFound.
    class TUndescribed : public TForm {
    public:
        using TForm::TForm;
    };
    TUndescribed *form = nullptr;
    try {
        Application->CreateForm<TUndescribed>(&form);
        ADD_FAILURE() << "made";
    } catch (const EResNotFound &e) {
        EXPECT_EQ(Bytes(e.Message), "Resource TUndescribed not found");
    }
    EXPECT_EQ(form, nullptr);
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndClosingItEndsTheLoop) {
    // With no main form, Run returns without entering the widget loop, so RunCount stays 0.
    Application->Run();  // no main form: nothing to do
    EXPECT_EQ(app.Widgets().RunCount, 0);

    Application->CreateForm<TProbeForm>(&first);
    Application->CreateForm<TProbeForm>(&second);
    bool shownInLoop = false;
    // OnRun runs inside the loop, so the test acts here while the loop is live, in the order a
    // user would.
    app.Widgets().OnRun = [&] {
        shownInLoop = PeerOf(first).Visible;
        second->Show();
        second->Close();  // another form only hides
        EXPECT_FALSE(Application->Terminated());
        first->Close();
    };
    Application->Run();
    EXPECT_TRUE(shownInLoop);
    EXPECT_EQ(app.Widgets().RunCount, 1);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(app.Widgets().Terminated);
    EXPECT_FALSE(second->Visible);
}

TEST_F(ApplicationTest, TheExceptionBoxShowsTheMessageWithAFullStopUnderTheTitle) {
    struct Case {
        const char *title;
        std::string caption;
    } cases[] = {{"", "quindral"}, {"Q", "Q"}};
    for (const Case &c : cases) {
        Application->Title = c.title;
        Exception e(u8"ﾌｧｲﾙ");
        app.Widgets().MessageBoxes.clear();
        Application->ShowException(&e);
        ASSERT_EQ(app.Widgets().MessageBoxes.size(), 1u);
        EXPECT_EQ(Bytes(app.Widgets().MessageBoxes[0].Text), "\xCC\xA7\xB2\xD9.");
        EXPECT_EQ(Bytes(app.Widgets().MessageBoxes[0].Caption), c.caption);
        EXPECT_EQ(app.Widgets().MessageBoxes[0].Flags, 0x10);  // stop icon, OK button
    }
}

// This uses TEST, not the fixture: the title defaults to the program name, taken from the test
// executable's base name.
TEST(ApplicationTitleTest, TheProgramsNameIsItsExecutablesBaseName) {
    EXPECT_EQ(Bytes(Application->ProgramName()), "platform_vcl_tests");
    EXPECT_EQ(Bytes(Application->Title), "platform_vcl_tests");
}

TEST_F(ApplicationTest, DoneApplicationDestroysTheFormsOnce) {
    Application->CreateForm<TProbeForm>(&first);
    Application->CreateForm<TProbeForm>(&second);
    // Gives the first form a handle, so that DoneApplication must also destroy a form that has
    // one; the second call finds nothing left to destroy.
    first->HandleNeeded();
    DoneApplication();
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
    DoneApplication();
}

// ---- Fields and handlers by name ----------------------------------------------------

class TFieldForm : public TForm {
public:
    // Each field is filled by name from the form description, as the checks below show; the name
    // given must match the object's name there.
    TButton *Button1 = Published<TButton>("Button1");
    TMemo *Memo1 = Published<TMemo>("Memo1");

    void Button1Click(TObject *Sender) {
        ClickedBy = Sender;
        ClickedOn = this;
    }
    TObject *ClickedBy = nullptr;
    TFieldForm *ClickedOn = nullptr;

    explicit TFieldForm(TComponent *Owner) : TForm(Owner) {}
};

// Maps handler names to members; the description's OnClick = button1click finds Button1Click
// through this table regardless of case.
const TPublishedMethods<TFieldForm> FieldFormMethods{{"Button1Click", &TFieldForm::Button1Click}};

TEST_F(ApplicationTest, FieldsAndHandlersAreBoundByName) {
    const TResources text{FormText("TFieldForm",
                                   "object FieldForm: TFieldForm\n"
                                   "  object Memo1: TMemo\n"
                                   "  end\n"
                                   "  object Button1: TButton\n"
                                   "    OnClick = button1click\n"  // any case
                                   "  end\n"
                                   "end\n")};
    TFieldForm *form = nullptr;
    Application->CreateForm<TFieldForm>(&form);
    ASSERT_NE(form->Button1, nullptr);
    EXPECT_EQ(Bytes(form->Button1->Name()), "Button1");
    EXPECT_EQ(Bytes(form->Memo1->Name()), "Memo1");
    EXPECT_EQ(Bytes(form->Name()), "FieldForm");
    // The bound handler receives the button as Sender and runs on the form that was read.
    form->Button1->Click();
    EXPECT_EQ(form->ClickedBy, form->Button1);
    EXPECT_EQ(form->ClickedOn, form);
}

TEST_F(ApplicationTest, AFieldTheDescriptionLacksIsAnError) {
    struct Case {
        const char *text;
        std::string message;
    } cases[] = {
        {"object FieldForm: TFieldForm\n"
         "  object Button1: TButton\n"
         "  end\n"
         "end\n",
         "TFieldForm: the form description has no component Memo1"},
        {"object FieldForm: TFieldForm\n"
         "  object Button1: TButton\n"
         "  end\n"
         "  object Memo1: TButton\n"
         "  end\n"
         "end\n",
         "TFieldForm: component Memo1 is a TButton, not a TMemo"},
    };
    for (const Case &c : cases) {
        const TResources text{FormText("TFieldForm", c.text)};
        // A pointer other than null again, here the fixture's address, so that the check below
        // proves each failed read reset it.
        TFieldForm *form = reinterpret_cast<TFieldForm *>(this);
        try {
            Application->CreateForm<TFieldForm>(&form);
            ADD_FAILURE() << c.message;
        } catch (const EReadError &e) {
            EXPECT_EQ(Bytes(e.Message), c.message);
        }
        EXPECT_EQ(form, nullptr);
        // Checked on every case: a form that fails to read is not kept as a component.
        EXPECT_EQ(Application->ComponentCount(), 0);
    }
}

}  // namespace
