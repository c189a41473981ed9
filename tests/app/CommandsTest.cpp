// The five commands of the main window, headless: Start's two lines, the gate of
// Compare and Update file, the cursors over a comparison, the life cycle of the buttons,
// Update file replacing both snapshot files, the clipboard copy and Close.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Unit1.h"
#include "platform/rtl/Testing.hpp"
#include "scan/RunState.h"
#include "support/HeadlessApp.h"
#include "support/HostDifference.h"
#include "support/OrdinaryUser.h"
#include "support/RunStateReset.h"
#include "support/Snapshots.h"
#include "support/TempDrives.h"

namespace {

using support::TempDrives;

const std::string &Snapshot = support::SnapshotOf970501;

// "前回 97/05/01 18:20:07 から" and "今回 97/05/03 9:05:03 までの変化の有無".
const std::string FirstStartLine = "\x91\x4F\x89\xF1 97/05/01 18:20:07 \x82\xA9\x82\xE7";
const std::string SecondStartLine =
    "\x8D\xA1\x89\xF1 97/05/03 9:05:03 "
    "\x82\xDC\x82\xC5\x82\xCC\x95\xCF\x89\xBB\x82\xCC\x97\x4C\x96\xB3";

// What a scan of that drive at 97/05/03 9:05:03 writes as the snapshot file.
const std::string &NewSnapshot = support::ScanOf970503;

class CommandsTest : public ::testing::Test {
protected:
    RunStateReset reset;
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    std::string kavru = c + "/Kavru";
    support::HeadlessApp app;
    support::FixedClock clock{support::TimeOf970503};

    void SetUp() override {
        TempDrives::MakeFile(kavru + "/czenkai.txt", Snapshot);
        TempDrives::MakeFile(kavru + "/czenkai.bak", Snapshot);
        support::MakeDriveOf970503(c);
        Application->CreateForm<TForm1>(&Form1);
    }
    void TearDown() override { Form1 = nullptr; }

    static std::string Lines(TMemo *memo) { return std::string(AnsiString(memo->Text).Bytes()); }
    std::string LogFile() const { return kavru + "/Z97050390503.log"; }
    bool Exists(const std::string &path) const { return std::filesystem::exists(path); }

    struct Cursors {
        int form, memo, button2;
        bool operator==(const Cursors &) const = default;
    };
    static Cursors CursorsNow() {
        return {Form1->Cursor, Form1->Memo1->Cursor, Form1->Button2->Cursor};
    }
    struct Shown {
        bool button1, button2, button3;
        bool operator==(const Shown &) const = default;
    };
    static Shown ButtonsNow() {
        return {Form1->Button1->Visible, Form1->Button2->Visible, Form1->Button3->Visible};
    }
};

TEST_F(CommandsTest, StartWritesTheTwoLinesAndShowsCompare) {
    Form1->K1->Click();
    EXPECT_EQ(Lines(Form1->Memo1), FirstStartLine + "\r\n" + SecondStartLine + "\r\n");
    EXPECT_EQ(ButtonsNow(), (Shown{false, true, false}));
    EXPECT_EQ(PrevStart, 1);
    EXPECT_EQ(ListIndex, 0);
    EXPECT_EQ(CursorsNow(), (Cursors{crDefault, crArrow, crDefault}));  // Start changes none

    // A second Start appends two more lines naming the same snapshot.
    Form1->K1->Click();
    EXPECT_EQ(Lines(Form1->Memo1), FirstStartLine + "\r\n" + SecondStartLine + "\r\n" +
                                       FirstStartLine + "\r\n" + SecondStartLine + "\r\n");
    EXPECT_TRUE(app.Widgets().MessageBoxes.empty());
}

TEST_F(CommandsTest, CompareAndUpdateDoNothingBeforeTheFirstStart) {
    ASSERT_EQ(PrevStart, 0);  // the snapshot file existed at start-up
    Form1->Button2->Click();
    Form1->Button1->Click();
    EXPECT_EQ(Lines(Form1->Memo1), "");
    EXPECT_EQ(CursorsNow(), (Cursors{crDefault, crArrow, crDefault}));
    EXPECT_EQ(ButtonsNow(), (Shown{false, false, false}));
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), Snapshot);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), Snapshot);
    EXPECT_FALSE(Exists(LogFile()));
}

TEST_F(CommandsTest, CompareReportsUnderTheHourGlassAndShowsTheOtherButtons) {
    Form1->K1->Click();
    // The cursors while the comparison runs are seen by the save of the log file: a
    // folder in the way of the log file makes the comparison end there.
    TempDrives::MakeFolder(LogFile());
    Form1->Button2->Click();
    EXPECT_EQ(CursorsNow(), (Cursors{crHourGlass, crHourGlass, crHourGlass}));
    EXPECT_EQ(ButtonsNow(), (Shown{true, true, true}));
    ASSERT_EQ(app.Widgets().MessageBoxes.size(), 1u);
    // "ﾌｧｲﾙ C:\Kavru\Z97050390503.log を作成できません" and ".", in a stop box.
    EXPECT_EQ(app.Widgets().MessageBoxes[0].Text.Bytes(),
              "\xCC\xA7\xB2\xD9 C:\\Kavru\\Z97050390503.log "
              "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.");
    EXPECT_EQ(app.Widgets().MessageBoxes[0].Caption.Bytes(), "quindral");
    EXPECT_EQ(app.Widgets().MessageBoxes[0].Flags, 0x10);

    // The next comparison that ends normally gives the cursors back.
    std::filesystem::remove(LogFile());
    Form1->Button2->Click();
    EXPECT_EQ(CursorsNow(), (Cursors{crDefault, crArrow, crArrow}));
    EXPECT_EQ(app.Widgets().MessageBoxes.size(), 1u);
    // The log file holds all of the text area, both reports included.
    EXPECT_EQ(TempDrives::ReadBytes(LogFile()), Lines(Form1->Memo1));
    EXPECT_EQ(Lines(Form1->Memo1).rfind(FirstStartLine + "\r\n" + SecondStartLine + "\r\n\r\n", 0),
              0u);
}

TEST_F(CommandsTest, UpdateFileMakesTheScanTheSnapshotForTheNextStart) {
    Form1->K1->Click();
    Form1->Button2->Click();
    Form1->Button1->Click();
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), NewSnapshot);
    // The backup is the snapshot that Start loaded, byte for byte.
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), Snapshot);
    EXPECT_TRUE(app.Widgets().MessageBoxes.empty());

    // The next Start compares with the new snapshot: its first line names that scan.
    Form1->K1->Click();
    const std::string memo = Lines(Form1->Memo1);
    const std::string newFirstLine = "\x91\x4F\x89\xF1 97/05/03 9:05:03 \x82\xA9\x82\xE7\r\n";
    EXPECT_NE(memo.find(newFirstLine + SecondStartLine + "\r\n"), std::string::npos);
}

// A System folder that may not be read is no unchanged one: Start says so in a box,
// Compare says it after the report's closing line (so the log file carries it), and
// Update file stores no such scan, in a box of its own, leaving both files as they were.
TEST_F(CommandsTest, AFolderThatCouldNotBeReadIsSaidAndNeverStored) {
    // "ﾌｫﾙﾀﾞ C:\Windows\System を読めません。このﾌｫﾙﾀﾞは比較していません。"
    const std::string unreadable =
        "\xCC\xAB\xD9\xC0\xDE C:\\Windows\\System \x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82"
        "\xF1\x81\x42\x82\xB1\x82\xCC\xCC\xAB\xD9\xC0\xDE\x82\xCD\x94\xE4\x8Ar\x82\xB5\x82\xC4"
        "\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42";
    const std::string system = c + "/Windows/System";
    auto &boxes = app.Widgets().MessageBoxes;
    {
        support::OrdinaryUser user;
        if (!user.Holds())
            GTEST_SKIP() << "folder modes do not bind: the tests run as root (under Wine: Wine "
                            "runs as root)";
        TempDrives::SetMode(system, 0311);
        Form1->K1->Click();
        TempDrives::SetMode(system, 0755);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.Bytes(), unreadable);
    EXPECT_EQ(boxes[0].Flags, 0x30);  // MB_ICONWARNING | MB_OK
    EXPECT_EQ(SystemOutcome.Listing, FolderUnreadable);
    EXPECT_EQ(SnapshotSource, FromSnapshotFile);

    Form1->Button2->Click();
    const std::string memo = Lines(Form1->Memo1);
    const std::string end = std::string(57, ' ') + "\x88\xC8\x8F\xE3\r\n" + unreadable + "\r\n";
    ASSERT_GE(memo.size(), end.size());
    EXPECT_EQ(memo.substr(memo.size() - end.size()), end);
    EXPECT_EQ(memo.find("Kernel32.dll"), std::string::npos);  // nothing of System reported
    EXPECT_EQ(TempDrives::ReadBytes(LogFile()), memo);
    EXPECT_EQ(boxes.size(), 1u);

    Form1->Button1->Click();
    ASSERT_EQ(boxes.size(), 2u);
    // The sentence, a line end, "ｽﾅｯﾌﾟｼｮｯﾄは更新していません。"
    EXPECT_EQ(boxes[1].Text.Bytes(), unreadable +
                                         "\n\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF\xC4\x82\xCD\x8D\x58"
                                         "\x90\x56\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1"
                                         "\x81\x42");
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), Snapshot);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), Snapshot);
}

// Start past a snapshot file it cannot use: its box of its own says what stands in for
// it, and the text area, the report and the log file hold only their usual lines.
TEST_F(CommandsTest, StartPastAnUnusableSnapshotFileSaysWhatStandsInForIt) {
    const std::string older =
        "97/04/30\r\n 8:00:00\r\nC:\\Windows\\ALPHA.INI\r\n 97/04/28 10:00:00\r\n*\r\n *\r\n*\r\n"
        " *\r\n";
    const std::string damaged = "97/05/01\r\n 18:20:07\r\nC:\\Windows\\ALPHA.INI\r\n";
    // "ﾌｧｲﾙ C:\Kavru\czenkai.txt はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。", a line end.
    const std::string notInForm =
        "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xCD\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF\xC4\x82"
        "\xCC\x8C`\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\n";
    struct Case {
        const char *what;
        std::string backup;
        std::string box;
        std::string firstLine;  // "前回 ... から"
        std::string snapshotAfter;
    } cases[] = {
        {"the backup is loaded", older,
         // "代わりにﾊﾞｯｸｱｯﾌﾟ C:\Kavru\czenkai.bak (97/04/30 8:00:00) と比較します。"
         notInForm + "\x91\xE3\x82\xED\x82\xE8\x82\xC9\xCA\xDE\xAF\xB8\xB1\xAF\xCC\xDF "
                     "C:\\Kavru\\czenkai.bak "
                     "(97/04/30 8:00:00) \x82\xC6\x94\xE4\x8Ar\x82\xB5\x82\xDC\x82\xB7\x81\x42",
         "\x91\x4F\x89\xF1 97/04/30 8:00:00 \x82\xA9\x82\xE7", damaged},
        {"neither loads: this scan is the new snapshot", "",
         // "ﾌｧｲﾙ C:\Kavru\czenkai.bak はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。",
         // "C:\Kavru\czenkai.txt を C:\Kavru\czenkai_1.txt として残しました。", the same
         // for czenkai.bak, "今回の状態を新しいｽﾅｯﾌﾟｼｮｯﾄにしました。"
         notInForm +
             "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.bak \x82\xCD\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF\xC4"
             "\x82\xCC\x8C`"
             "\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\n"
             "C:\\Kavru\\czenkai.txt \x82\xF0 C:\\Kavru\\czenkai_1.txt \x82\xC6\x82\xB5\x82\xC4\x8E"
             "\x63\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\n"
             "C:\\Kavru\\czenkai.bak \x82\xF0 C:\\Kavru\\czenkai_1.bak \x82\xC6\x82\xB5\x82\xC4\x8E"
             "\x63\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\n"
             "\x8D\xA1\x89\xF1\x82\xCC\x8F\xF3\x91\xD4\x82\xF0\x90V\x82\xB5\x82\xA2\xBD\xC5\xAF\xCC"
             "\xDF\xBC\xAE\xAF\xC4\x82\xC9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42",
         "\x91\x4F\x89\xF1 97/05/03 9:05:03 \x82\xA9\x82\xE7", NewSnapshot},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Form1->Memo1->Clear();
        app.Widgets().MessageBoxes.clear();
        std::filesystem::remove_all(kavru);
        TempDrives::MakeFile(kavru + "/czenkai.txt", damaged);
        TempDrives::MakeFile(kavru + "/czenkai.bak", k.backup);
        TempDrives::SetMTime(c, "1997-05-01 07:00:00");  // the root's time, as scanned

        Form1->K1->Click();
        ASSERT_EQ(app.Widgets().MessageBoxes.size(), 1u);
        EXPECT_EQ(app.Widgets().MessageBoxes[0].Text.Bytes(), k.box);
        EXPECT_EQ(app.Widgets().MessageBoxes[0].Caption.Bytes(), "quindral");
        EXPECT_EQ(app.Widgets().MessageBoxes[0].Flags, 0x30);  // MB_ICONWARNING | MB_OK
        EXPECT_EQ(Lines(Form1->Memo1), k.firstLine + "\r\n" + SecondStartLine + "\r\n");
        EXPECT_TRUE(Form1->Button2->Visible);
        EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), k.snapshotAfter);

        Form1->Button2->Click();
        EXPECT_EQ(app.Widgets().MessageBoxes.size(), 1u);
        const std::string memo = Lines(Form1->Memo1);
        EXPECT_EQ(TempDrives::ReadBytes(LogFile()), memo);
        EXPECT_EQ(memo.rfind(k.firstLine + "\r\n" + SecondStartLine + "\r\n\r\n", 0), 0u);
    }
}

TEST_F(CommandsTest, CopyTakesTheFirstTenThousandPositions) {
    struct Case {
        const char *what;
        std::string text;  // the text area's whole text
        std::string copied;
    };
    const std::string line98 = std::string(98, 'a') + "\r\n";  // 100 positions
    std::string hundredLines;
    for (int i = 0; i < 100; ++i) hundredLines += line98;  // exactly 10000
    const Case cases[] = {
        {"longer text is cut inside a line", hundredLines + "tail\r\n", hundredLines},
        {"shorter text goes whole", "\x95\x5C\x8E\xA6\r\n", "\x95\x5C\x8E\xA6\r\n"},
        {"a double-byte character at the cut is not split",
         std::string(9999, 'b') + "\x94\xE4\x81\x40\r\n", std::string(9999, 'b')},
        {"a CR LF at the cut counts two", std::string(9999, 'c') + "\r\nd\r\n",
         std::string(9999, 'c') + "\r"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Form1->Memo1->Lines->SetText(AnsiString::FromBytes(k.text));
        ASSERT_EQ(Lines(Form1->Memo1), k.text);
        Form1->Button3->Click();
        EXPECT_TRUE(app.Widgets().ClipboardHasText);
        EXPECT_EQ(app.Widgets().ClipboardText.Bytes(), k.copied);
    }
}

TEST_F(CommandsTest, CopyEmptiesTheClipboardFirst) {
    app.Widgets().ClipboardSetText("earlier contents");
    const int clears = app.Widgets().ClipboardClears;
    Form1->Button3->Click();  // the text area is empty: nothing to copy
    EXPECT_EQ(app.Widgets().ClipboardClears, clears + 1);
    EXPECT_FALSE(app.Widgets().ClipboardHasText);
}

TEST_F(CommandsTest, CloseEndsTheMessageLoopAndWritesNothing) {
    Form1->K1->Click();
    Form1->Close1->Click();
    EXPECT_TRUE(app.Widgets().Terminated);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), Snapshot);
    EXPECT_FALSE(Exists(LogFile()));
}

}  // namespace
