// Controls and their peers: the state a peer is given when the window is made, the
// changes that follow, fonts shared with the form, the menu bar, the toolkit's clicks
// with their exceptions, and components destroyed in any order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/vcl/Controls.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/vcl/Menus.hpp"
#include "platform/vcl/StdCtrls.hpp"
#include "support/HeadlessApp.h"

namespace {

using support::PeerOf;

// Copies the raw bytes out of an AnsiString, so that EXPECT_EQ compares and prints bytes rather
// than the string type.
std::string Bytes(const AnsiString &s) { return std::string(s.Bytes()); }

// Each test gets a fresh headless application and an ownerless form. Most components below are
// made with `new` and the form as owner, and the tests never delete them; they go when the form
// does.
class ControlsTest : public ::testing::Test {
protected:
    // Declared before `form`, so it is destroyed after it. The form's teardown can still reach the
    // headless widgets, including its peers and message boxes.
    support::HeadlessApp app;
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
};

// Everything is set while the form has no handle. The one HandleNeeded call must hand each peer
// the accumulated state at once.
TEST_F(ControlsTest, AWindowMadeLaterGetsTheWholeStateAndThenEachChange) {
    form->SetBounds(109, 88, 528, 435);
    form->Caption = "Quindral";
    form->Font->Name = u8"ＭＳ ゴシック";
    form->Font->Charset = SHIFTJIS_CHARSET;
    auto *button = new TButton(form.get());
    button->SetName("Button2");
    button->Parent = form.get();
    button->SetBounds(112, 16, 73, 33);
    button->Caption = u8"比　較(&H)";
    button->TabOrder = 2;
    button->Visible = false;
    auto *memo = new TMemo(form.get());
    memo->Parent = form.get();
    memo->SetBounds(16, 72, 465, 265);
    memo->ReadOnly = true;
    memo->ScrollBars = ssBoth;
    memo->Cursor = crArrow;
    memo->Lines->Add("Memo1");
    memo->Clear();
    memo->Lines->Add("a");
    auto *menu = new TMainMenu(form.get());
    auto *k1 = new TMenuItem(form.get());
    k1->Caption = u8"開始(&S)";
    menu->Items->Add(k1);
    form->Menu = menu;
    // No window and no peers exist yet. The values above live only in the components.
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_EQ(button->Peer(), nullptr);

    // Creates the form's window, and with it the peers of its controls and menu bar.
    form->HandleNeeded();

    THeadlessFormPeer &f = PeerOf(form.get());
    EXPECT_EQ(f.Component, form.get());
    EXPECT_EQ((std::vector<int>{f.Left, f.Top, f.Width, f.Height}),
              (std::vector<int>{109, 88, 528, 435}));
    EXPECT_EQ(Bytes(f.Caption), "Quindral");
    // The name was set as UTF-8 text but reaches the peer as code page 932 bytes.
    EXPECT_EQ(Bytes(f.Font.Name), "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
    // SHIFTJIS_CHARSET arrives as its number.
    EXPECT_EQ(f.Font.Charset, 128);
    EXPECT_FALSE(f.Visible);  // made, not shown
    ASSERT_EQ(f.MenuBar.size(), 1u);
    EXPECT_EQ(f.MenuBar[0].Item, k1);
    EXPECT_EQ(Bytes(f.MenuBar[0].Caption), "\x8A\x4A\x8E\x6E(&S)");
    EXPECT_TRUE(f.MenuBar[0].Visible);

    THeadlessControlPeer &b = PeerOf(button);
    EXPECT_EQ((std::vector<int>{b.Left, b.Top, b.Width, b.Height, b.TabOrder}),
              (std::vector<int>{112, 16, 73, 33, 2}));
    EXPECT_EQ(Bytes(b.Caption), "\x94\xE4\x81\x40\x8A\x72(&H)");
    EXPECT_FALSE(b.Visible);
    // The button never set a font, so it carries the form's name through ParentFont.
    EXPECT_EQ(Bytes(b.Font.Name), "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");

    THeadlessMemoPeer &m = PeerOf(memo);
    // Only the line added after Clear remains, with its CR LF.
    EXPECT_EQ(Bytes(m.Text), "a\r\n");
    EXPECT_EQ(m.Shown.find("Memo1"), std::string::npos);  // cleared before it was shown
    EXPECT_TRUE(m.ReadOnly);
    // Enumerations reach the peer as numbers: ssBoth is 3 here and crArrow is -2.
    EXPECT_EQ(m.ScrollBars, 3);
    EXPECT_EQ(m.Cursor, -2);
    EXPECT_EQ(m.TabOrder, 1);  // the second control on the form
    EXPECT_TRUE(m.Visible);

    // Changes after the window exists go straight on, but the memo's wait for the flush.
    form->Show();
    button->Visible = true;
    button->Cursor = crHourGlass;
    k1->Caption = "Start";
    k1->Visible = false;
    memo->Lines->Add(u8"前回");
    // The added line is held back. The peer still has the text given at creation.
    EXPECT_EQ(Bytes(m.Text), "a\r\n");
    // Hands over the pending memo change, so that the memo assertions below can see it.
    FlushPeers();
    EXPECT_TRUE(f.Visible);
    EXPECT_TRUE(b.Visible);
    // crHourGlass arrives as -11.
    EXPECT_EQ(b.Cursor, -11);
    EXPECT_EQ(Bytes(f.MenuBar[0].Caption), "Start");
    EXPECT_FALSE(f.MenuBar[0].Visible);
    EXPECT_EQ(Bytes(m.Text), "a\r\n\x91\x4F\x89\xF1\r\n");
    EXPECT_EQ(m.Shown, "a\r\n\x91\x4F\x89\xF1\r\n");  // appended, not sent again
    // The caret sits after the appended line: "a\r\n" (3) + four bytes + "\r\n" (2) = 9.
    EXPECT_EQ(m.SelStart, 9);
    EXPECT_EQ(m.SelLength, 0);
    memo->Clear();
    FlushPeers();
    // After a Clear and a flush the peer's text is empty as well.
    EXPECT_EQ(Bytes(m.Text), "");
}

// With the window already made, a parent or menu link made afterwards creates the peer
// immediately, with no flush.
TEST_F(ControlsTest, ControlsAndItemsAddedToAMadeWindowGetTheirPeersAtOnce) {
    auto *menu = new TMainMenu(form.get());
    form->Menu = menu;
    form->HandleNeeded();
    auto *button = new TButton(form.get());
    button->Caption = "late";
    // The caption was set before parenting, and the peer made now starts with it.
    button->Parent = form.get();
    EXPECT_EQ(Bytes(PeerOf(button).Caption), "late");
    auto *item = new TMenuItem(form.get());
    item->Caption = "E";
    menu->Items->Add(item);
    ASSERT_EQ(PeerOf(form.get()).MenuBar.size(), 1u);
    EXPECT_EQ(Bytes(PeerOf(form.get()).MenuBar[0].Caption), "E");

    // Each item has a peer of its own: taken off the menu, destroyed, or its menu
    // replaced, it leaves the bar, and the other items stay.
    auto *second = new TMenuItem(form.get());
    second->Caption = "S";
    menu->Items->Add(second);
    ASSERT_EQ(PeerOf(form.get()).MenuBar.size(), 2u);
    // Removing an item drops its entry from the bar and its peer. `second` shifts into place 0.
    menu->Items->Remove(item);
    ASSERT_EQ(PeerOf(form.get()).MenuBar.size(), 1u);
    EXPECT_EQ(PeerOf(form.get()).MenuBar[0].Item, second);
    // The item is detached but still alive, so deleting it below touches no peer.
    EXPECT_EQ(item->Peer(), nullptr);
    delete item;
    auto *other = new TMainMenu(form.get());
    // Swapping in an empty menu removes the old menu's items from the bar and detaches their
    // peers.
    form->Menu = other;
    EXPECT_TRUE(PeerOf(form.get()).MenuBar.empty());
    EXPECT_EQ(second->Peer(), nullptr);
}

TEST_F(ControlsTest, ControlsWithParentFontFollowTheFormsFont) {
    auto *button = new TButton(form.get());
    button->Parent = form.get();
    auto *memo = new TMemo(form.get());
    memo->Parent = form.get();
    memo->Font->Name = "Own";  // a font of its own
    form->HandleNeeded();
    // Font changes made after the window exists reach the button's own Font object and its peer
    // right away.
    form->Font->Height = -12;
    form->Font->Name = "Shared";
    EXPECT_TRUE(button->ParentFont);
    EXPECT_EQ(Bytes(button->Font->Name), "Shared");
    EXPECT_EQ(Bytes(PeerOf(button).Font.Name), "Shared");
    EXPECT_EQ(PeerOf(button).Font.Height, -12);
    EXPECT_FALSE(memo->ParentFont);
    EXPECT_EQ(Bytes(PeerOf(memo).Font.Name), "Own");
    // Turning ParentFont back on replaces the memo's own font in its peer immediately.
    memo->ParentFont = true;
    EXPECT_EQ(Bytes(PeerOf(memo).Font.Name), "Shared");
}

// An exception escaping a click handler must not reach the caller. Each one ends in one message
// box whose text is the message with a full stop appended: "bad" becomes "bad.", and "Done."
// becomes "Done..".
TEST_F(ControlsTest, AnExceptionLeavingAHandlerIsShownAndTheToolkitsCallReturns) {
    auto *button = new TButton(form.get());
    auto *item = new TMenuItem(form.get());
    auto *other = new TForm(form.get());  // not the main form: Close hides it
    struct Case {
        const char *what;
        std::function<void()> raise;
        std::string text;
    } cases[] = {
        {"the platform's error",
         [] { throw EFCreateError(AnsiString(u8"ﾌｧｲﾙ C:\\Kavru\\Z1.log を作成できません")); },
         "\xCC\xA7\xB2\xD9 C:\\Kavru\\Z1.log "
         "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1."},
        {"a message ending in a full stop gets one more", [] { throw Exception("Done."); },
         "Done.."},
        {"the language's error", [] { throw std::runtime_error("bad"); }, "bad."},
    };
    // Each case runs through both a button and a menu item, so each click path converts the
    // exception.
    for (const Case &c : cases) {
        TObject *sender = nullptr;
        // Records the sender before throwing, which shows the click reached the handler with the
        // right object.
        auto handler = [&](TObject *s) {
            sender = s;
            c.raise();
        };
        button->OnClick = handler;
        item->OnClick = handler;
        // Emptied per case, so the count of two covers this case's two clicks only.
        app.Widgets().MessageBoxes.clear();
        // Click must return normally even though the handler threw.
        EXPECT_NO_THROW(button->Click()) << c.what;
        EXPECT_EQ(sender, button) << c.what;
        EXPECT_NO_THROW(item->Click()) << c.what;
        EXPECT_EQ(sender, item) << c.what;
        ASSERT_EQ(app.Widgets().MessageBoxes.size(), 2u) << c.what;
        for (const auto &box : app.Widgets().MessageBoxes) {
            EXPECT_EQ(Bytes(box.Text), c.text) << c.what;
            // The caption is the same for every error kind and does not come from the form's
            // caption "Quindral", which is never set here.
            EXPECT_EQ(Bytes(box.Caption), "quindral") << c.what;
            EXPECT_EQ(box.Flags, 0x10) << c.what;
        }
    }
    other->Show();
    // `other` is owned by the form and is not the main form. Closing it hides it and leaves the
    // application running.
    other->Close();
    EXPECT_FALSE(other->Visible);
    EXPECT_FALSE(Application->Terminated());
}

// Memo changes made inside a handler stay out of the peer until the handler ends. They then go
// over in at most one text call: as a tail when lines were only appended, as the whole text
// otherwise. When the handler throws, the hand-over happens before the error box appears.
TEST_F(ControlsTest, AMemoHandsItsPeerACommandsChangesInOneGoWhenItEndsOrBeforeItsErrorBox) {
    auto *button = new TButton(form.get());
    button->Parent = form.get();
    auto *memo = new TMemo(form.get());
    memo->Parent = form.get();
    form->Show();
    THeadlessMemoPeer &m = PeerOf(memo);
    struct Case {
        const char *what;
        std::function<void()> steps;  // the handler's, on a memo holding "x" CR LF
        bool fails;                   // the handler then ends with an error
        std::string told;             // the one tail or whole text the peer is given
        std::string text;             // what the peer then holds
        int selStart, selLength;
    } cases[] = {
        {"lines appended: one tail",
         [&] {
             memo->Lines->Add("a");
             memo->Lines->Add(u8"前回");
             memo->Lines->Add("");
         },
         false, "a\r\n\x91\x4F\x89\xF1\r\n\r\n", "x\r\na\r\n\x91\x4F\x89\xF1\r\n\r\n", 14, 0},
        {"appended, then selected",
         [&] {
             memo->Lines->Add("ab");
             memo->SelStart = 1;
             memo->SelLength = 4;
         },
         false, "ab\r\n", "x\r\nab\r\n", 1, 4},
        {"cleared, then appended: the whole text",
         [&] {
             memo->Clear();
             memo->Lines->Add("b");
         },
         false, "b\r\n", "b\r\n", 3, 0},
        {"a line inserted: the whole text", [&] { memo->Lines->Insert(0, "i"); }, false,
         "i\r\nx\r\n", "i\r\nx\r\n", 3, 0},
        {"the selection alone", [&] { memo->SelStart = 2; }, false, "", "x\r\n", 2, 0},
        {"appended, then an error: in place before the box shows", [&] { memo->Lines->Add("c"); },
         true, "c\r\n", "x\r\nc\r\n", 6, 0},
    };
    for (const Case &c : cases) {
        // Resets the memo and flushes it, so every case starts from a peer holding exactly
        // "x\r\n".
        memo->Text = "x\r\n";
        FlushPeers();
        // Baselines taken here make `m.Shown.substr(shown)` and the call difference cover this
        // case alone.
        std::size_t shown = m.Shown.size();
        int calls = m.TextCalls;
        std::string duringHandler, atBox = "no box";
        // Copies the peer's text mid-handler to prove nothing reached it yet.
        button->OnClick = [&](TObject *) {
            c.steps();
            duringHandler = Bytes(m.Text);
            if (c.fails) throw Exception("E");
        };
        app.Widgets().MessageBoxes.clear();
        // Captures the peer's text at the moment a box is shown. It stays "no box" when no box is
        // shown.
        app.Widgets().OnMessageBox = [&] { atBox = Bytes(m.Text); };
        button->Click();
        // The text is read inside the handler, after the steps, so it must still be the reset
        // value.
        EXPECT_EQ(duringHandler, "x\r\n") << c.what;
        EXPECT_EQ(m.Shown.substr(shown), c.told) << c.what;
        // A selection change alone sends no text, so the count stays 0. Any text change counts
        // exactly one call. For example, "lines appended" gives 3 + 3 + 6 + 2 = 14 bytes with the
        // caret at the end.
        EXPECT_EQ(m.TextCalls - calls, c.told.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(Bytes(m.Text), c.text) << c.what;
        EXPECT_EQ(Bytes(m.Text), Bytes(memo->Text)) << c.what;
        EXPECT_EQ(m.SelStart, c.selStart) << c.what;
        EXPECT_EQ(m.SelLength, c.selLength) << c.what;
        // In the failing case the box sees the final text, "x\r\nc\r\n", so the hand-over came
        // first.
        EXPECT_EQ(atBox, c.fails ? c.text : "no box") << c.what;
    }
}

// A handler that returns normally causes no box. A button with no OnClick does nothing on Click.
TEST_F(ControlsTest, AHandlerThatReturnsShowsNothing) {
    auto *button = new TButton(form.get());
    int clicks = 0;
    button->OnClick = [&](TObject *) { ++clicks; };
    button->Click();
    // A stack button with no owner and no parent. Its Click must simply return.
    TButton unhandled(nullptr);
    unhandled.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(app.Widgets().MessageBoxes.empty());
}

TEST_F(ControlsTest, ComponentsMayGoInAnyOrder) {
    // Each link between them (form and menu, item and menu, form and control) is undone
    // by whichever goes first; the sanitizer catches one left dangling.
    auto *menu = new TMainMenu(form.get());
    auto *item = new TMenuItem(form.get());
    auto *sub = new TMenuItem(form.get());
    menu->Items->Add(item);
    item->Add(sub);
    form->Menu = menu;
    auto *memo = new TMemo(form.get());
    memo->Parent = form.get();
    form->Show();
    // Deleting the menu clears the form's Menu property. It also unhooks the item, whose Parent
    // then reads null.
    delete menu;
    EXPECT_EQ(static_cast<TMainMenu *>(form->Menu), nullptr);
    EXPECT_EQ(item->Parent(), nullptr);
    // Deleting the parent item in turn unhooks its sub-item.
    delete item;
    EXPECT_EQ(sub->Parent(), nullptr);
    // A deleted control leaves the form's control list.
    delete memo;
    EXPECT_EQ(form->ControlCount(), 0);
    // A control of another owner outlives the form.
    TButton foreign(nullptr);
    // Parented by the form but not owned by it, so the form's destruction must not delete it.
    foreign.Parent = form.get();
    form.reset();
    // Destroying the form clears the button's parent and peer. The button's own destruction at
    // scope end then touches neither.
    EXPECT_EQ(static_cast<TForm *>(foreign.Parent), nullptr);
    EXPECT_EQ(foreign.Peer(), nullptr);
}

}  // namespace
