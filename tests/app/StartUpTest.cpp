// The main window and its start-up, headless: the form built from Unit1.dfm, the
// sequence its constructor runs with and without a snapshot file, and the program entry
// with an exception during start-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/rtl/SysUtils.hpp"
#include "platform/rtl/Windows.hpp"
#include "scan/RunState.h"
#include "support/HeadlessApp.h"
#include "support/HostDifference.h"
#include "support/OrdinaryUser.h"
#include "support/RunStateReset.h"
#include "support/Snapshots.h"
#include "support/TempDrives.h"

namespace {

using support::PeerOf;
using support::TempDrives;

std::string Bytes(const AnsiString &s) { return std::string(s.Bytes()); }

const std::string MsGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// A C: drive whose Windows folder holds Win.ini and System\Kernel32.dll, a D: drive
// where the program starts, and a clock fixed at 98/06/01 21:04:37.
class StartUpTest : public ::testing::Test {
protected:
    RunStateReset reset;
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    std::string d = drives.AddDrive('D');
    std::string kavru = c + "/Kavru";
    support::HeadlessApp app;
    support::FixedClock clock{support::FirstStartTime};

    void SetUp() override {
        support::MakeFirstStartDrive(c);
        drives.ChangeDir(d);
    }
    void TearDown() override { Form1 = nullptr; }

    void MakeSnapshotFile() { TempDrives::MakeFile(kavru + "/czenkai.txt", "kept as it is\r\n"); }

    std::set<std::string> DataFolder() const {
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(kavru))
            names.insert(entry.path().filename().string());
        return names;
    }

    // What start-up leaves in either case, before the window is shown.
    void ExpectWindowAfterStartUp() {
        EXPECT_FALSE(Form1->HandleAllocated());  // not shown yet
        EXPECT_EQ(Bytes(GetCurrentDir()), "C:\\");
        EXPECT_EQ(Bytes(Form1->Memo1->Text), "");
        EXPECT_EQ(Form1->Memo1->Lines->Count(), 0);
        EXPECT_FALSE(Form1->Button1->Visible);
        EXPECT_FALSE(Form1->Button2->Visible);
        EXPECT_FALSE(Form1->Button3->Visible);
        EXPECT_EQ(Form1->Memo1->Cursor, crArrow);
        EXPECT_EQ(Form1->Cursor, crDefault);
        EXPECT_EQ(Form1->Button2->Cursor, crDefault);
    }
};

TEST_F(StartUpTest, WithASnapshotFileNothingIsScannedOrWritten) {
    MakeSnapshotFile();
    PrevStart = 7;
    Application->CreateForm<TForm1>(&Form1);
    EXPECT_EQ(PrevStart, 0);
    EXPECT_EQ(Bytes(NowNames[0]), "");  // no scan
    EXPECT_EQ(Bytes(NowDate), "");
    EXPECT_EQ(Bytes(DriveText), "C:");
    ExpectWindowAfterStartUp();
    EXPECT_EQ(DataFolder(), std::set<std::string>{"czenkai.txt"});
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), "kept as it is\r\n");
}

TEST_F(StartUpTest, TheFirstStartWritesBothFilesBeforeTheWindowIsShown) {
    Application->CreateForm<TForm1>(&Form1);
    const std::string &scan = support::FirstStartScan;
    EXPECT_EQ(DataFolder(), (std::set<std::string>{"czenkai.bak", "czenkai.txt"}));
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), scan);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), scan);
    EXPECT_EQ(PrevStart, 1);
    ExpectWindowAfterStartUp();
}

TEST_F(StartUpTest, TheShownWindowHasAnEmptyTextAreaNoButtonAndTheMenuBar) {
    MakeSnapshotFile();
    bool ran = false;
    app.Widgets().OnRun = [&] {
        ran = true;
        THeadlessFormPeer &form = PeerOf(Form1);
        EXPECT_TRUE(form.Visible);
        ASSERT_EQ(form.MenuBar.size(), 2u);
        EXPECT_EQ(form.MenuBar[0].Item, Form1->K1);
        EXPECT_EQ(Bytes(form.MenuBar[0].Caption), "\x8A\x4A\x8E\x6E(&S)");
        EXPECT_EQ(form.MenuBar[1].Item, Form1->Close1);
        EXPECT_EQ(Bytes(form.MenuBar[1].Caption), "\x95\xC2\x82\xB6\x82\xE9(&E)");
        EXPECT_EQ(form.Icon.substr(0, 6), std::string("\x00\x00\x01\x00\x02\x00", 6));
        THeadlessMemoPeer &memo = PeerOf(Form1->Memo1);
        EXPECT_EQ(Bytes(memo.Text), "");
        EXPECT_EQ(memo.Shown.find("Memo1"), std::string::npos);  // never shown
        EXPECT_EQ(memo.Cursor, -2);
        EXPECT_TRUE(memo.Visible);
        for (TButton *button : {Form1->Button1, Form1->Button2, Form1->Button3})
            EXPECT_FALSE(PeerOf(button).Visible);
        Form1->Close();  // the window's close box
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(app.Widgets().MessageBoxes.empty());
    EXPECT_EQ(DataFolder(), std::set<std::string>{"czenkai.txt"});
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), "kept as it is\r\n");
}

TEST_F(StartUpTest, AnExceptionDuringStartUpIsShownAndTheEntryReturnsZero) {
    TempDrives::MakeFile(kavru, "a file where the data folder belongs");
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    ASSERT_EQ(app.Widgets().MessageBoxes.size(), 1u);
    const auto &box = app.Widgets().MessageBoxes[0];
    EXPECT_EQ(Bytes(box.Text),
              "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt "
              "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.");
    EXPECT_EQ(Bytes(box.Caption), "quindral");
    EXPECT_EQ(box.Flags, MB_ICONSTOP | MB_OK);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(app.Widgets().RunCount, 0);  // the window never shows
}

TEST_F(StartUpTest, TheFormDescriptionGivesTheLayout) {
    MakeSnapshotFile();
    Application->CreateForm<TForm1>(&Form1);
    EXPECT_EQ(Bytes(Form1->Name()), "Form1");
    EXPECT_EQ((std::vector<int>{Form1->Left, Form1->Top, Form1->Width, Form1->Height}),
              (std::vector<int>{109, 88, 528, 435}));
    EXPECT_EQ(Bytes(Form1->Caption), "Quindral");
    EXPECT_EQ(Form1->PixelsPerInch, 96);
    EXPECT_EQ(Form1->TextHeight, 12);
    EXPECT_EQ(static_cast<TMainMenu *>(Form1->Menu), Form1->MainMenu1);
    EXPECT_EQ(Form1->Icon->Data().substr(0, 6), std::string("\x00\x00\x01\x00\x02\x00", 6));
    EXPECT_FALSE(Form1->OnClick);

    struct Font {
        TControl *control;
        const char *name;
    } fonts[] = {{Form1, "Form1"},
                 {Form1->Memo1, "Memo1"},
                 {Form1->Button1, "Button1"},
                 {Form1->Button2, "Button2"},
                 {Form1->Button3, "Button3"}};
    for (const Font &f : fonts) {
        EXPECT_EQ(f.control->Font->Charset, 128) << f.name;  // SHIFTJIS_CHARSET
        EXPECT_EQ(f.control->Font->Color, 0) << f.name;      // clBlack
        EXPECT_EQ(f.control->Font->Height, -12) << f.name;
        EXPECT_EQ(Bytes(f.control->Font->Name), MsGothic) << f.name;
        EXPECT_EQ(f.control->Font->Style, 0) << f.name;
    }

    struct Place {
        TControl *control;
        const char *name;
        int left, top, width, height;
        std::string caption;
        int tabOrder;
        bool clicks;
    } places[] = {
        {Form1->Memo1, "Memo1", 16, 72, 465, 265, "", 0, false},
        {Form1->Button1, "Button1", 208, 352, 73, 33, "\xCC\xA7\xB2\xD9\x8D\x58\x90\x56(&A)", 1,
         true},
        {Form1->Button2, "Button2", 112, 16, 73, 33, "\x94\xE4\x81\x40\x8A\x72(&H)", 2, true},
        {Form1->Button3, "Button3", 272, 16, 129, 33,
         "\xB8\xD8\xAF\xCC\xDF\xCE\xDE\xB0\xC4\xDE\x82\xC9\xBA\xCB\xDF\xB0(&C)", 3, true},
    };
    ASSERT_EQ(Form1->ControlCount(), 4);
    for (const Place &p : places) {
        EXPECT_EQ(Bytes(p.control->Name()), p.name);
        EXPECT_EQ(static_cast<TForm *>(p.control->Parent), Form1) << p.name;
        EXPECT_EQ((std::vector<int>{p.control->Left, p.control->Top, p.control->Width,
                                    p.control->Height}),
                  (std::vector<int>{p.left, p.top, p.width, p.height}))
            << p.name;
        EXPECT_EQ(Bytes(p.control->Caption), p.caption) << p.name;
        EXPECT_EQ(p.control->TabOrder, p.tabOrder) << p.name;
        EXPECT_EQ(static_cast<bool>(p.control->OnClick), p.clicks) << p.name;
    }
    EXPECT_TRUE(Form1->Memo1->ReadOnly);
    EXPECT_EQ(Form1->Memo1->ScrollBars, ssBoth);
    EXPECT_FALSE(Form1->Memo1->ParentFont);
    EXPECT_TRUE(Form1->Button1->ParentFont);

    // Both items stand on the bar itself, with no menu under them.
    TMenuItem *bar = Form1->MainMenu1->Items;
    ASSERT_EQ(bar->Count(), 2);
    EXPECT_EQ(bar->Items(0), Form1->K1);
    EXPECT_EQ(bar->Items(1), Form1->Close1);
    EXPECT_EQ(Bytes(Form1->K1->Caption), "\x8A\x4A\x8E\x6E(&S)");
    EXPECT_EQ(Bytes(Form1->Close1->Caption), "\x95\xC2\x82\xB6\x82\xE9(&E)");
    for (TMenuItem *item : {Form1->K1, Form1->Close1}) {
        EXPECT_EQ(item->Count(), 0);
        EXPECT_EQ(item->ShortCut, 0);
        EXPECT_TRUE(item->Visible);
        EXPECT_TRUE(static_cast<bool>(item->OnClick));
    }
}

// The snapshot of 98/05/31 21:00:00 of the drive as it stands, as the backup holds it.
const std::string Backup =
    "98/05/31\r\n 21:00:00\r\n"
    "C:\\Windows\\.<Dir>\r\n 98/05/30 8:00:00\r\n"
    "C:\\Windows\\..<Dir>\r\n 98/05/30 8:00:00\r\n"
    "C:\\Windows\\System<Dir>\r\n 98/05/29 12:30:00\r\n"
    "C:\\Windows\\Win.ini\r\n 98/05/20 10:12:00\r\n"
    "*\r\n *\r\n"
    "C:\\Windows\\System\\.<Dir>\r\n 98/05/29 12:30:00\r\n"
    "C:\\Windows\\System\\..<Dir>\r\n 98/05/29 12:30:00\r\n"
    "C:\\Windows\\System\\Kernel32.dll\r\n 97/05/03 9:02:44\r\n"
    "*\r\n *\r\n";

// Whoever deletes the snapshot file (or puts a link that leads nowhere in its place) gets
// no first start: the backup stays byte for byte, Start compares with it and says so, and
// a file added to the System folder since is reported.
TEST_F(StartUpTest, ASnapshotFileGoneLeavesTheBackupToCompareWith) {
    struct Case {
        const char *what;
        void (*make)(const std::string &kavru);
    } cases[] = {
        {"deleted", [](const std::string &) {}},
        {"a dangling link",
         [](const std::string &k) { TempDrives::MakeLink("gone.txt", k + "/czenkai.txt"); }},
        {"a link loop",
         [](const std::string &k) { TempDrives::MakeLink("czenkai.txt", k + "/czenkai.txt"); }},
    };
    TempDrives::MakeFile(c + "/Windows/System/Added.dll", "MZ");
    TempDrives::SetMTime(c + "/Windows/System/Added.dll", "1998-06-01 20:00:00");
    TempDrives::SetMTime(c + "/Windows/System", "1998-05-29 12:30:00");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ResetRunState();
        app.Widgets().MessageBoxes.clear();
        TempDrives::RemoveAll(kavru);
        TempDrives::MakeFile(kavru + "/czenkai.bak", Backup);
        k.make(kavru);
        const std::set<std::string> entries = DataFolder();

        Application->CreateForm<TForm1>(&Form1);
        EXPECT_TRUE(app.Widgets().MessageBoxes.empty());
        EXPECT_EQ(DataFolder(), entries);  // nothing written at start-up
        EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), Backup);
        EXPECT_EQ(Bytes(NowDate), "");  // no scan

        Form1->K1->Click();
        ASSERT_EQ(app.Widgets().MessageBoxes.size(), 1u);
        // "ﾌｧｲﾙ C:\Kavru\czenkai.txt を開けません。", a line end, "代わりにﾊﾞｯｸｱｯﾌﾟ
        // C:\Kavru\czenkai.bak (98/05/31 21:00:00) と比較します。"
        EXPECT_EQ(
            Bytes(app.Widgets().MessageBoxes[0].Text),
            "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xF0\x8A\x4A\x82\xAF\x82\xDC\x82\xB9"
            "\x82\xF1\x81\x42\n\x91\xE3\x82\xED\x82\xE8\x82\xC9\xCA\xDE\xAF\xB8\xB1\xAF\xCC\xDF "
            "C:\\Kavru\\czenkai.bak (98/05/31 21:00:00) \x82\xC6\x94\xE4\x8Ar\x82\xB5\x82\xDC"
            "\x82\xB7\x81\x42");
        EXPECT_EQ(SnapshotSource, FromBackup);
        Form1->Button2->Click();
        const std::string memo = Bytes(Form1->Memo1->Text);
        EXPECT_NE(
            memo.find("\r\n       C:\\Windows\\System\\Added.dll          98/06/01 20:00:00\r\n"),
            std::string::npos)
            << memo;
        EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), Backup);
        Form1 = nullptr;
    }
}

// "ﾌｫﾙﾀﾞ C:\Windows\System を読めません。このﾌｫﾙﾀﾞは比較していません。"
const std::string SystemUnreadable =
    "\xCC\xAB\xD9\xC0\xDE C:\\Windows\\System \x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1"
    "\x81\x42\x82\xB1\x82\xCC\xCC\xAB\xD9\xC0\xDE\x82\xCD\x94\xE4\x8Ar\x82\xB5\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// "ﾌｫﾙﾀﾞ C:\Windows\System がありません。中身のないﾌｫﾙﾀﾞとして扱います。"
const std::string SystemMissing =
    "\xCC\xAB\xD9\xC0\xDE C:\\Windows\\System \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
    "\x81\x42\x92\x86\x90g\x82\xCC\x82\xC8\x82\xA2\xCC\xAB\xD9\xC0\xDE\x82\xC6\x82\xB5\x82\xC4"
    "\x88\xB5\x82\xA2\x82\xDC\x82\xB7\x81\x42";

// A first start whose scan could not read the System folder stores nothing (an empty
// System section would report its every entry as added later) and says so; one without
// a System folder stores its empty section, and says that it is not there.
TEST_F(StartUpTest, TheFirstStartSaysAFolderItCouldNotListAndStoresNoUnreadSection) {
    {
        support::OrdinaryUser user;
        if (!user.Holds())
            GTEST_SKIP() << "folder modes do not bind: the tests run as root (under Wine: Wine "
                            "runs as root)";
        TempDrives::SetMode(c + "/Windows/System", 0311);
        // Under Wine no probe sees into a folder that may not be listed: the current
        // drive's Windows folder is the same one.
        drives.ChangeDir(c);
        Application->CreateForm<TForm1>(&Form1);
        TempDrives::SetMode(c + "/Windows/System", 0755);
    }
    ASSERT_EQ(app.Widgets().MessageBoxes.size(), 1u);
    // "ｽﾅｯﾌﾟｼｮｯﾄは作成していません。"
    EXPECT_EQ(Bytes(app.Widgets().MessageBoxes[0].Text),
              SystemUnreadable +
                  "\n\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF\xC4\x82\xCD\x8D\xEC\x90\xAC\x82\xB5\x82\xC4"
                  "\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42");
    EXPECT_EQ(app.Widgets().MessageBoxes[0].Flags, 0x30);  // MB_ICONWARNING | MB_OK
    EXPECT_FALSE(std::filesystem::exists(kavru));
    EXPECT_EQ(SystemOutcome.Listing, FolderUnreadable);
    ExpectWindowAfterStartUp();
}

TEST_F(StartUpTest, TheFirstStartWithoutASystemFolderStoresItsEmptySectionAndSaysSo) {
    TempDrives::RemoveAll(c + "/Windows/System");
    TempDrives::SetMTime(c + "/Windows", "1998-05-30 08:00:00");
    drives.ChangeDir(c);  // no probe finds Kernel32.dll: the current drive's Windows
    Application->CreateForm<TForm1>(&Form1);
    ASSERT_EQ(app.Widgets().MessageBoxes.size(), 1u);
    EXPECT_EQ(Bytes(app.Widgets().MessageBoxes[0].Text), SystemMissing);
    const std::string scan =
        "98/06/01\r\n 21:04:37\r\n"
        "C:\\Windows\\.<Dir>\r\n 98/05/30 8:00:00\r\n"
        "C:\\Windows\\..<Dir>\r\n 98/05/30 8:00:00\r\n"
        "C:\\Windows\\Win.ini\r\n 98/05/20 10:12:00\r\n"
        "*\r\n *\r\n"
        "*\r\n *\r\n";
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), scan);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), scan);
    ExpectWindowAfterStartUp();
}

// Where no probe finds Kernel32.dll and the current drive has no Windows folder (a user
// with no Wine prefix, whose drive Z: is "/"), nothing is made or written anywhere: a box
// says where the folder was looked for and how to give the program one, each command but
// Close says the same and does nothing else, and Close ends the program.
TEST_F(StartUpTest, NoWindowsFolderMakesNothingAndEveryCommandSaysWhereItLooked) {
    TempDrives::RemoveAll(c + "/Windows");
    const std::string hostC = std::filesystem::canonical(c).string();
    const std::string hostD = std::filesystem::canonical(d).string();
    // "Windows ﾌｫﾙﾀﾞが見つかりません。次の場所を探しました。", each place, then how to
    // give the program one.
    const std::string noDrive =
        " (\xC4\xDE\xD7\xB2\xCC\xDE\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1)";
    const std::string expected =
        "Windows \xCC\xAB\xD9\xC0\xDE\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82"
        "\xF1\x81\x42\x8E\x9F\x82\xCC\x8F\xEA\x8F\x8A\x82\xF0\x92T\x82\xB5\x82\xDC\x82\xB5\x82\xBD"
        "\x81\x42\n" +
        support::HostDifference<std::string>(
            "  C:\\Windows\\System\\Kernel32.dll (" + hostC +
                "/Windows/System/Kernel32.dll)\n"
                "  A:\\Windows\\System\\Kernel32.dll" +
                noDrive +
                "\n"
                "  C:\\Win95\\System\\Kernel32.dll (" +
                hostC +
                "/Win95/System/Kernel32.dll)\n"
                "  A:\\Win95\\System\\Kernel32.dll" +
                noDrive +
                "\n"
                "  D:\\Windows (" +
                hostD +
                "/Windows)\n"
                // "Wine のﾌﾟﾚﾌｨｯｸｽ (WINEPREFIX、既定は ~/.wine) を作るか、Windows のﾊﾟｰﾃｨｼｮﾝを
                // dosdevices にﾄﾞﾗｲﾌﾞとしてﾘﾝｸしてください (README の Drives)。"
                "Wine \x82\xCC\xCC\xDF\xDA\xCC\xA8\xAF\xB8\xBD "
                "(WINEPREFIX\x81\x41\x8A\xF9\x92\xE8\x82\xCD "
                "~/.wine) \x82\xF0\x8D\xEC\x82\xE9\x82\xA9\x81\x41Windows "
                "\x82\xCC\xCA\xDF\xB0\xC3\xA8\xBC"
                "\xAE\xDD\x82\xF0 dosdevices "
                "\x82\xC9\xC4\xDE\xD7\xB2\xCC\xDE\x82\xC6\x82\xB5\x82\xC4\xD8"
                "\xDD\xB8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2 (README \x82\xCC "
                "Drives)\x81\x42",
            "  C:\\Windows\\System\\Kernel32.dll\n"
            "  A:\\Windows\\System\\Kernel32.dll\n"
            "  C:\\Win95\\System\\Kernel32.dll\n"
            "  A:\\Win95\\System\\Kernel32.dll\n"
            "  D:\\Windows\n"
            // "Windows ﾌｫﾙﾀﾞのあるﾄﾞﾗｲﾌﾞから起動してください。"
            "Windows "
            "\xCC\xAB\xD9\xC0\xDE\x82\xCC\x82\xA0\x82\xE9\xC4\xDE\xD7\xB2\xCC\xDE\x82\xA9\x82"
            "\xE7\x8BN\x93\xAE\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42",
            "a Windows path is a folder of Windows itself, and a drive a test lacks is no error");
    auto &boxes = app.Widgets().MessageBoxes;
    app.Widgets().OnRun = [&] {
        EXPECT_TRUE(PeerOf(Form1).Visible);  // the window stays
        ASSERT_EQ(boxes.size(), 1u);
        Form1->K1->Click();
        Form1->Button2->Click();
        Form1->Button1->Click();
        Form1->Button3->Click();
        EXPECT_EQ(boxes.size(), 5u);
        EXPECT_EQ(Bytes(Form1->Memo1->Text), "");
        EXPECT_FALSE(Form1->Button2->Visible);
        Form1->Close1->Click();
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(Application->Terminated());
    ASSERT_EQ(boxes.size(), 5u);
    for (const auto &box : boxes) {
        EXPECT_EQ(Bytes(box.Text), expected);
        EXPECT_EQ(box.Flags, 0x30);  // MB_ICONWARNING | MB_OK
    }
    EXPECT_FALSE(WindowsFolderFound);
    EXPECT_EQ(Bytes(NowDate), "");  // no scan
    for (const std::string &root : {c, d})
        EXPECT_FALSE(std::filesystem::exists(root + "/Kavru")) << root;
}

#ifndef _WIN32
// Wine refuses a prefix that is not an absolute path: so does the program, and it says so,
// where it would otherwise watch the folder Windows of "/" unasked.
TEST_F(StartUpTest, AWinePrefixThatIsNoAbsolutePathIsSaid) {
    const std::string prefix = drives.Prefix();
    ::setenv("WINEPREFIX", "relative/prefix", 1);
    Application->CreateForm<TForm1>(&Form1);
    ::setenv("WINEPREFIX", prefix.c_str(), 1);
    EXPECT_FALSE(WindowsFolderFound);
    ASSERT_EQ(app.Widgets().MessageBoxes.size(), 1u);
    // "WINEPREFIX の relative/prefix は絶対ﾊﾟｽではないので、使っていません。", a line end,
    // before the last sentence.
    const std::string said =
        "\nWINEPREFIX \x82\xCC relative/prefix \x82\xCD\x90\xE2\x91\xCE\xCA\xDF\xBD\x82\xC5\x82\xCD"
        "\x82\xC8\x82\xA2\x82\xCC\x82\xC5\x81\x41\x8Eg\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82"
        "\xF1\x81\x42\nWine ";
    EXPECT_NE(Bytes(app.Widgets().MessageBoxes[0].Text).find(said), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(c + "/Kavru"));
}
#endif

}  // namespace
