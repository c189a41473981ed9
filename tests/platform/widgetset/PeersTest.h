// The peers of the hand-made form on each widget set: what reaches the toolkit of what
// the components hold, and the clicks, access keys and menu choices that come back to
// the components. Each widget set's test program includes this once, in the file of its
// probe, and runs these tests on its own widget set (PeerProbe.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeerProbe.h"
#include "platform/rtl/Windows.hpp"
#include "platform/vcl/Clipbrd.hpp"
#include "platform/vcl/StdCtrls.hpp"

namespace support {
namespace {

using MemoText::LineEnds;

// The message box flags and answers beyond those the program uses.
constexpr int OkCancel = 0x01, YesNoCancel = 0x03, YesNo = 0x04, IconQuestion = 0x20;
constexpr int IdCancel = 2, IdYes = 6, IdNo = 7;

// One of two expectations: `joined` where the control joins CR LF into one line end
// (Qt's), `asBytes` where it counts CR and LF as the bytes do (Windows' edit control,
// the headless peer).
template <class T>
T ByLineEnds(const PeerProbe &probe, T joined, T asBytes) {
    return probe.LineEnds() == LineEnds::Joined ? joined : asBytes;
}

TEST_P(WidgetSetPeers, FormHasItsOuterBoundsAndControlsTheirPlacesInTheClientArea) {
    EXPECT_EQ(probe->PlaceOf(form), (PeerProbe::Place{109, 88, 528, 435}));
    EXPECT_EQ(probe->CaptionOf(form), "Quindral");
    struct Case {
        TControl *control;
        PeerProbe::Place place;
    } cases[] = {
        {compare, {112, 16, 73, 33}},
        {update, {208, 352, 73, 33}},
        {memo, {16, 72, 465, 265}},
    };
    for (const Case &c : cases) EXPECT_EQ(probe->PlaceOf(c.control), c.place);

    // The form moves and resizes: its window follows, the controls keep their places.
    form->SetBounds(50, 40, 600, 500);
    EXPECT_EQ(probe->PlaceOf(form), (PeerProbe::Place{50, 40, 600, 500}));
    for (const Case &c : cases) EXPECT_EQ(probe->PlaceOf(c.control), c.place);
}

TEST_P(WidgetSetPeers, CaptionsShowConvertedWithTheirAccessKeys) {
    EXPECT_EQ(probe->CaptionOf(compare), "比　較(&H)");
    EXPECT_EQ(probe->CaptionOf(update), "ﾌｧｲﾙ更新(&A)");

    // A later change goes straight to the toolkit.
    compare->Caption = AnsiString("\x8A\x72(&K)");
    EXPECT_EQ(probe->CaptionOf(compare), "較(&K)");
    form->Caption = AnsiString("\x95\x5C");
    EXPECT_EQ(probe->CaptionOf(form), "表");
}

TEST_P(WidgetSetPeers, MenuItemsStandOnTheBarAndComeBackWhenChosen) {
    EXPECT_EQ(probe->MenuBarOf(form), (std::vector<std::string>{"開始(&S)", "閉じる(&E)"}));

    probe->Choose(form, 1);
    probe->Choose(form, 0);
    EXPECT_EQ(chosen, (std::vector<TObject *>{close, start}));
    if (probe->HasWindows()) {
        probe->PressAccessKey(form, 'S');
        EXPECT_TRUE(probe->RunUntil([this] { return chosen.size() == 3; }, 5000));
        EXPECT_EQ(chosen.back(), start);
    }

    // An invisible item is off the bar, and comes back in its place.
    close->Visible = false;
    start->Caption = AnsiString("\x8A\x4A\x8E\x6E(&T)");
    EXPECT_EQ(probe->MenuBarOf(form), std::vector<std::string>{"開始(&T)"});
    close->Visible = true;
    EXPECT_EQ(probe->MenuBarOf(form), (std::vector<std::string>{"開始(&T)", "閉じる(&E)"}));
}

TEST_P(WidgetSetPeers, ButtonsComeBackWhenClickedOrTheirAccessKeyIsPressedWhileVisible) {
    probe->Click(compare);
    EXPECT_EQ(clicks, std::vector<TObject *>{compare});

    compare->Visible = false;
    EXPECT_FALSE(probe->VisibleOf(compare));
    EXPECT_TRUE(probe->VisibleOf(update));
    compare->Visible = true;
    EXPECT_TRUE(probe->VisibleOf(compare));
    if (!probe->HasWindows()) return;

    // The access key presses the button visibly first.
    probe->PressAccessKey(form, 'A');
    EXPECT_TRUE(probe->RunUntil([this] { return clicks.size() == 2; }, 5000));
    EXPECT_EQ(clicks, (std::vector<TObject *>{compare, update}));

    compare->Visible = false;
    probe->PressAccessKey(form, 'H');
    probe->RunUntil([] { return false; }, 300);
    EXPECT_EQ(clicks.size(), 2u);

    compare->Visible = true;
    probe->PressAccessKey(form, 'H');
    EXPECT_TRUE(probe->RunUntil([this] { return clicks.size() == 3; }, 5000));
    EXPECT_EQ(clicks.back(), compare);
}

TEST_P(WidgetSetPeers, AnExceptionLeavingAClickIsShownInAStopBoxAndTheWindowGoesOn) {
    update->OnClick = [](TObject *) {
        throw Exception(u8"ﾌｧｲﾙ C:\\Kavru\\Z.log を作成できません");
    };
    Application->Title = "Quindral";
    PeerProbe::Box seen;
    {
        auto answer = probe->AnswerBox(seen, IDOK);
        probe->Click(update);
    }
    ASSERT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Icon, MB_ICONSTOP);
    EXPECT_EQ(seen.Title, "Quindral");
    EXPECT_EQ(seen.Text, "ﾌｧｲﾙ C:\\Kavru\\Z.log を作成できません.");
    EXPECT_EQ(seen.Buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(seen.OwnedByForm);  // the window waits for it
    EXPECT_TRUE(probe->VisibleOf(form));
    EXPECT_FALSE(Application->Terminated());
}

TEST_P(WidgetSetPeers, MessageBoxShowsItsIconButtonsAndTextAndAnswersTheChoice) {
    struct Case {
        int flags;
        int press;
        int icon;
        std::vector<int> buttons;
    } cases[] = {
        {MB_ICONSTOP, IDOK, MB_ICONSTOP, {IDOK}},
        {MB_ICONEXCLAMATION | OkCancel, IdCancel, MB_ICONEXCLAMATION, {IDOK, IdCancel}},
        {IconQuestion | YesNo, IdNo, IconQuestion, {IdYes, IdNo}},
        {MB_ICONINFORMATION | YesNoCancel, IdYes, MB_ICONINFORMATION, {IdYes, IdNo, IdCancel}},
    };
    for (const Case &c : cases) {
        PeerProbe::Box seen;
        auto answer = probe->AnswerBox(seen, c.press);
        int result = WidgetSet().MessageBox(AnsiString("<b>\x95\x5C</b>"), "Quindral", c.flags);
        EXPECT_EQ(result, c.press) << c.flags;
        EXPECT_EQ(seen.Icon, c.icon) << c.flags;
        EXPECT_EQ(seen.Buttons, c.buttons) << c.flags;
        EXPECT_EQ(seen.Title, "Quindral");
        EXPECT_EQ(seen.Text, "<b>表</b>");  // plain text, as given
    }
}

TEST_P(WindowedWidgetSetPeers, TheCloseBoxAsksTheFormWhichEndsTheApplication) {
    EXPECT_FALSE(probe->AskToClose(form));  // refused by the window: the form decides
    EXPECT_TRUE(Application->Terminated());
    WidgetSet().Run();  // the Terminate above ends it at once

    // Inside the message loop, the close box ends it.
    EXPECT_TRUE(probe->CloseEndsTheLoop(form, 5000)) << "the loop went on after the close";
}

TEST_P(WindowedWidgetSetPeers, TabKeyFollowsTheTabOrder) {
    probe->Focus(memo);
    ASSERT_TRUE(probe->RunUntil([this] { return probe->HasFocus(memo); }, 5000));
    probe->PressTab();
    EXPECT_TRUE(probe->RunUntil([this] { return probe->HasFocus(update); }, 5000));
    probe->PressTab();
    EXPECT_TRUE(probe->RunUntil([this] { return probe->HasFocus(compare); }, 5000));
}

TEST_P(WindowedWidgetSetPeers, CursorsFollowTheCursorProperty) {
    using Part = PeerProbe::Part;
    struct Case {
        TControl *control;
        TCursor cursor;
        const char *shape;
    } cases[] = {
        {memo, crDefault, "ibeam"},  // the edit control's own
        {memo, crArrow, "arrow"},       {memo, crHourGlass, "wait"}, {compare, crDefault, "arrow"},
        {compare, crHourGlass, "wait"}, {compare, crArrow, "arrow"}, {form, crHourGlass, "wait"},
        {form, crDefault, "arrow"},
    };
    for (const Case &c : cases) {
        c.control->Cursor = c.cursor;
        EXPECT_EQ(probe->CursorOf(c.control, Part::Client), c.shape)
            << c.control->Name().c_str() << " " << c.cursor;
    }
    // The memo's cursor is its text's: its scroll bars, the buttons and the menu bar keep
    // the arrow while the form and the memo show the hour-glass.
    form->Cursor = crHourGlass;
    memo->Cursor = crHourGlass;
    EXPECT_EQ(probe->CursorOf(memo, Part::ScrollBar), "arrow");
    EXPECT_EQ(probe->CursorOf(update, Part::Client), "arrow");
    EXPECT_EQ(probe->CursorOf(form, Part::MenuBar), "arrow");
}

TEST_P(WidgetSetPeers, MemoIsReadOnlyWithBothScrollBarsAndNoWrapping) {
    EXPECT_TRUE(probe->ReadOnlyOf(memo));
    EXPECT_EQ(probe->ScrollBarsOf(memo), ssBoth);

    // A long line is reached sideways, not wrapped.
    memo->Lines->Add(AnsiString::StringOfChar('x', 400));
    FlushPeers();
    EXPECT_EQ(probe->LinesShownOf(memo), 2);
    const std::string shown = std::string(400, 'x') + ByLineEnds<std::string>(*probe, "\n", "\r\n");

    // Typing changes nothing.
    if (probe->HasWindows()) probe->Type(memo);
    EXPECT_EQ(memo->Text, AnsiString::StringOfChar('x', 400) + "\r\n");
    EXPECT_EQ(probe->MemoTextOf(memo), shown);

    // The scroll bars taken away and given back: the text and the selection stay.
    memo->ScrollBars = ssVertical;
    EXPECT_EQ(probe->ScrollBarsOf(memo), ssVertical);
    EXPECT_EQ(probe->MemoTextOf(memo), shown);
    memo->ScrollBars = ssBoth;
    EXPECT_EQ(probe->ScrollBarsOf(memo), ssBoth);
    EXPECT_EQ(probe->MemoTextOf(memo), shown);
    EXPECT_EQ(probe->SelectionOf(memo),
              ByLineEnds(*probe, std::pair{401, 401}, std::pair{402, 402}));
}

TEST_P(WidgetSetPeers, MemoShowsItsTextAndAppendsAtTheEnd) {
    memo->Text = "Memo1\r\n";
    memo->Clear();
    FlushPeers();
    EXPECT_EQ(probe->MemoTextOf(memo), "");
    memo->Lines->Add(u8"前回 97/05/01 18:20:07 から");
    memo->Lines->Add(u8"今回 97/05/03 9:05:03 までの変化の有無");
    FlushPeers();
    EXPECT_EQ(probe->MemoTextOf(memo),
              ByLineEnds<std::string>(
                  *probe, "前回 97/05/01 18:20:07 から\n今回 97/05/03 9:05:03 までの変化の有無\n",
                  "前回 97/05/01 18:20:07 から\r\n今回 97/05/03 9:05:03 までの変化の有無\r\n"));
    // The caret after it.
    EXPECT_EQ(probe->SelectionOf(memo), ByLineEnds(*probe, std::pair{53, 53}, std::pair{55, 55}));
}

// What the control shows of a text given whole, and of the same text given in two
// pieces: the second piece may complete the first's last character or line end.
TEST_P(WidgetSetPeers, MemoShowsEachCharacterOfTheCodePageAsOne) {
    struct Case {
        std::string bytes;
        const char *joined, *asBytes;
    } cases[] = {
        {"abc\r\ndef\r\n", "abc\ndef\n", "abc\r\ndef\r\n"},
        {"\x94\xE4\x81\x40\x8A\x72(&H)", "比　較(&H)", "比　較(&H)"},
        {"\xB8\xD8\xAF\xCC\xDF\xCE\xDE", "ｸﾘｯﾌﾟﾎﾞ", "ｸﾘｯﾌﾟﾎﾞ"},
        {"\x95\x5C\x8E\xA6", "表示", "表示"},  // a second byte that looks like "\"
        {"A\x95", "A?", "A?"},                 // a lead byte without its second byte
        {"\x95\r\nB", "?\nB", "?\r\nB"},       // nor is a line end its second byte
        {"\x95\nB", "?\nB", "?\nB"},
        {"\x81\x20x", "?x", "?x"},          // a pair that is no character: one "?"
        {"a\rb\nc", "a\nb\nc", "a\rb\nc"},  // lone line ends still end lines
        {"\n\r", "\n\n", "\n\r"},
        {"", "", ""},
    };
    TMemoPeer *peer = memo->MemoPeer();
    for (const Case &c : cases) {
        const std::string shown = ByLineEnds<std::string>(*probe, c.joined, c.asBytes);
        peer->SetText(AnsiString::FromBytes(c.bytes));
        EXPECT_EQ(probe->MemoTextOf(memo), shown) << c.bytes;
        // Cut after every byte: the two pieces show as the whole.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            peer->SetText(AnsiString::FromBytes(c.bytes.substr(0, cut)));
            peer->AppendText(AnsiString::FromBytes(c.bytes.substr(cut)));
            EXPECT_EQ(probe->MemoTextOf(memo), shown) << c.bytes << " cut at " << cut;
        }
    }
}

TEST_P(WidgetSetPeers, MemoTailsCompleteTheLastCharacterOrLineEnd) {
    struct Case {
        std::string text, tail;
        const char *joined, *asBytes;
    } cases[] = {
        {"a\x95", "\x5C\r\n", "a表\n", "a表\r\n"},  // completes a double-byte character
        {"a\x95\x5C\r\n", "b\x81\x40", "a表\nb　", "a表\r\nb　"},
        {"a\r", "\nb", "a\nb", "a\r\nb"},  // completes a line end
        {"ab\r", "\x95\x5Cz\r\n", "ab\n表z\n", "ab\r表z\r\n"},
        {"ab\r\n", "\x95\x5Cz\r\n", "ab\n表z\n", "ab\r\n表z\r\n"},
        {"\x95\x95", "\x95\x5Cz\r\n", "封表z\n", "封表z\r\n"},  // 0x95 0x95 is one character
        {"\x95\x95\x95", "\x95\x5Cz\r\n", "封封\\z\n", "封封\\z\r\n"},
        {"\x95\x95\r\n\x95", "\x95\x5Cz\r\n", "封\n封\\z\n", "封\r\n封\\z\r\n"},
        {"\x81\x40\x95\x5C", "\x95\x5Cz\r\n", "　表表z\n", "　表表z\r\n"},
        {"", "\x95\x5Cz\r\n", "表z\n", "表z\r\n"},
        {"a\x95", "\x95\x5Cz\r\n", "a封\\z\n", "a封\\z\r\n"},
        {"\x95\x5C", "\x95\x5Cz\r\n", "表表z\n", "表表z\r\n"},
    };
    TMemoPeer *peer = memo->MemoPeer();
    for (const Case &c : cases) {
        peer->SetText(AnsiString::FromBytes(c.text));
        peer->AppendText(AnsiString::FromBytes(c.tail));
        EXPECT_EQ(probe->MemoTextOf(memo), ByLineEnds<std::string>(*probe, c.joined, c.asBytes))
            << c.text << " + " << c.tail;
    }
}

TEST_P(WidgetSetPeers, MemoSelectionInBytesBecomesTheControlsPositions) {
    // 比　較 CR LF: 8 bytes; then "ab" CR LF.
    memo->Text = AnsiString("\x94\xE4\x81\x40\x8A\x72\r\nab\r\n");
    struct Case {
        int selStart, selLength;
        std::pair<int, int> joined, asBytes;
    } cases[] = {
        {0, 2, {0, 1}, {0, 1}}, {2, 6, {1, 4}, {1, 5}},
        {2, 5, {1, 3}, {1, 4}},  // the middle of the CR LF
        {0, 3, {0, 1}, {0, 1}},  // the middle of a double-byte character
        {6, 3, {3, 5}, {3, 6}}, {0, 10000, {0, 7}, {0, 9}},
        {9, 0, {5, 5}, {6, 6}},
    };
    for (const Case &c : cases) {
        memo->SelStart = c.selStart;
        memo->SelLength = c.selLength;
        FlushPeers();
        EXPECT_EQ(probe->SelectionOf(memo), ByLineEnds(*probe, c.joined, c.asBytes))
            << c.selStart << "+" << c.selLength;
    }
}

TEST_P(WidgetSetPeers, BytePositionsBecomeTheControlsPositions) {
    // 比　較 CR LF a b: six bytes of three characters, then a line end of two.
    memo->MemoPeer()->SetText(AnsiString("\x94\xE4\x81\x40\x8A\x72\r\nab"));
    struct Case {
        int byte;
        int joined, asBytes;
    } cases[] = {
        {0, 0, 0},  {1, 0, 0}, {2, 1, 1},  {4, 2, 2},
        {5, 2, 2},  {6, 3, 3}, {7, 3, 4},                  // inside the CR LF, or its LF
        {8, 4, 5},  {9, 5, 6}, {10, 6, 7}, {10000, 6, 7},  // past the end: the end
        {-3, 0, 0},                                        // before the start: the start
    };
    for (const Case &c : cases) {
        memo->MemoPeer()->SetSelection(c.byte, 0);
        int at = ByLineEnds(*probe, c.joined, c.asBytes);
        EXPECT_EQ(probe->SelectionOf(memo), (std::pair{at, at})) << "byte " << c.byte;
    }
}

TEST_P(WidgetSetPeers, ClipboardIsEmptiedAndGetsTheText) {
    Clipboard()->SetTextBuf("earlier");
    Clipboard()->Clear();
    EXPECT_EQ(probe->ClipboardText(), "(none)");
    Clipboard()->SetTextBuf("\x91\x4F\x89\xF1 97/05/01\r\n\xB8\xD8");
    EXPECT_EQ(probe->ClipboardText(), "前回 97/05/01\r\nｸﾘ");
}

}  // namespace
}  // namespace support
