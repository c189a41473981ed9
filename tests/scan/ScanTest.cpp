/*
 * Tests of the drive scan. LocateWindowsFolder chooses DriveText and WinDirName, and ScanFolders,
 * which needs both, then fills NowNames and NowStamps with two sections: the Windows folder first,
 * then its System folder, each closed by a "*" end mark. ScanFolders also sets NowDate and NowTime
 * from the clock and records how each folder was listed. Every test starts from the fixture: the
 * run state reset, temporary drives, and a fixed clock. DateTimeText, the formatter behind every
 * stamp and the scan time, is checked on its own, in two locales.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/rtl/Testing.hpp"
#include "scan/RunState.h"
#include "scan/Scan.h"
#include "support/HostDifference.h"
#include "support/OrdinaryUser.h"
#include "support/RunStateReset.h"
#include "support/TempDrives.h"

namespace {

using support::TempDrives;

// One slot of the Now lists, its name and stamp paired so that gtest compares them together and
// prints both on a mismatch.
struct Slot {
    std::string name;
    std::string stamp;
    bool operator==(const Slot &o) const { return name == o.name && stamp == o.stamp; }
};

// Lets gtest print a slot in failure messages as {name | stamp}.
std::ostream &operator<<(std::ostream &os, const Slot &s) {
    return os << "{" << s.name << " | " << s.stamp << "}";
}

// The first `count` slots of the current lists.
std::vector<Slot> NowSlots(int count) {
    // Reads slots 0 to count-1 by index, so count must stay within the lists' length.
    std::vector<Slot> out;
    for (int i = 0; i < count; ++i)
        out.push_back({std::string(NowNames[i].Bytes()), std::string(NowStamps[i].Bytes())});
    return out;
}

// Members are built in order (run state reset, drives, clock) and torn down in reverse, so every
// test starts from empty lists and a fixed time.
class ScanTest : public ::testing::Test {
protected:
    RunStateReset reset;
    TempDrives drives;
    // The .250 is dropped from the texts: this reading gives NowDate "98/06/01" and NowTime
    // "21:04:37".
    support::FixedClock clock{"1998-06-01 21:04:37.250"};
};

TEST_F(ScanTest, ProbesGoInOrderAndFallBackToTheCurrentDrive) {
    struct Case {
        std::vector<std::string> files;  // "<drive letter><path below its root>"
        bool withA;
        const char *drive;
        const char *winDir;
    } cases[] = {
        {{"C/Windows/System/Kernel32.dll"}, true, "C:", "Windows"},
        {{"C/Windows/System/Kernel32.dll", "A/Windows/System/Kernel32.dll"}, true, "C:", "Windows"},
        {{"A/Windows/System/Kernel32.dll", "C/Win95/System/Kernel32.dll",
          "A/Win95/System/Kernel32.dll"},
         true,
         "A:",
         "Windows"},
        {{"C/Win95/System/Kernel32.dll", "A/Win95/System/Kernel32.dll"}, true, "C:", "Win95"},
        {{"A/Win95/System/Kernel32.dll"}, true, "A:", "Win95"},
        {{"C/WINDOWS/SYSTEM/KERNEL32.DLL"}, true, "C:", "Windows"},  // any letter case
        {{"C/Win95/System/Kernel32.dll"}, false, "C:", "Win95"},     // no drive A: at all
        {{"C/Windows/Kernel32.dll", "A/Win95/Kernel32.dll"}, true, "D:", "Windows"},
        {{}, true, "D:", "Windows"},
    };
    // Each case gets its own TempDrives, so no file of an earlier case can be found.
    for (const Case &k : cases) {
        TempDrives local;
        // root[1] stays empty without drive A:, so such a case may list only C files.
        std::string root[2] = {local.AddDrive('C'), k.withA ? local.AddDrive('A') : ""};
        // The current folder on D: gives the fallback drive.
        std::string tools = local.MakeFolder(local.AddDrive('D') + "/Tools");
        local.ChangeDir(tools);
        for (const std::string &f : k.files) {
            // The first character picks the drive root and the rest is the path below it.
            local.MakeFile(root[f[0] == 'C' ? 0 : 1] + f.substr(1));
        }
        // Both are set to stale values before each probe: the fallback cases then show that
        // LocateWindowsFolder writes both.
        DriveText = "";
        WinDirName = "Win95";
        LocateWindowsFolder();
        std::string what = k.files.empty() ? "none" : k.files[0];
        EXPECT_EQ(DriveText.Bytes(), k.drive) << what;
        EXPECT_EQ(WinDirName.Bytes(), k.winDir) << what;
        // Every search the probe opened has been closed.
        EXPECT_EQ(SearchRec.FindHandle, nullptr) << what;
    }
}

// With no Windows folder, each section holds only its end mark, and the third slot stays empty.
TEST_F(ScanTest, WithoutTheFolderBothSectionsAreTheirEndMarks) {
    std::string d = drives.AddDrive('D');
    drives.MakeFolder(d + "/Tools");
    drives.ChangeDir(d + "/Tools");
    LocateWindowsFolder();
    ASSERT_EQ(DriveText.Bytes(), "D:");
    ScanFolders();
    EXPECT_EQ(NowSlots(3), (std::vector<Slot>{{"*", "*"}, {"*", "*"}, {"", ""}}));
    EXPECT_EQ(NowDate.Bytes(), "98/06/01");
    EXPECT_EQ(NowTime.Bytes(), "21:04:37");
    // Even with nothing listed, the scan leaves PrevStart at 1 and ListIndex at 0.
    EXPECT_EQ(PrevStart, 1);
    EXPECT_EQ(ListIndex, 0);
}

// Names sort without regard to letter case. "." and ".." carry the scanned folder's own time, not
// the parent's. Only plain folders get "<Dir>". Within the Windows section the System folder keeps
// its name as found on disk.
TEST_F(ScanTest, ListsBothFoldersWithNamesStampsAndEndMarks) {
    std::string c = drives.AddDrive('C');
    std::string win = c + "/Windows";
    drives.MakeFolder(win + "/.Sample");  // hidden as well: no "<Dir>"
    drives.MakeFolder(win + "/Sample");
    drives.MakeFolder(win + "/Locked");           // read-only as well: no "<Dir>"
    drives.MakeLink("Sample", win + "/LinkDir");  // a reparse point as well: no "<Dir>"
    drives.MakeFile(win + "/Midnight.dll");
    drives.MakeFile(win + "/Old.dll");
    drives.MakeFile(win + "/system/Kernel32.dll");  // the folder's name in lower case
    drives.MakeFile(win + "/system/表示.dll");
    struct {
        const char *path;
        const char *when;
    } times[] = {
        {"/Windows/.Sample", "1997-05-03 09:02:44"},
        {"/Windows/Locked", "1997-05-03 09:02:45.999"},
        {"/Windows/Sample", "1997-05-03 09:02:46"},
        {"/Windows/Midnight.dll", "1997-05-03 00:00:00"},
        {"/Windows/Old.dll", "1975-01-02 03:04:05"},  // before the packed form's years
        {"/Windows/system/Kernel32.dll", "1998-05-20 23:59:59"},
        {"/Windows/system/表示.dll", "1997-05-03 12:00:00"},
        {"/Windows/system", "1998-05-20 10:12:01"},
        {"/Windows", "1998-05-20 10:12:00"},
        {"", "1998-05-01 08:00:00"},
    };
    // The empty path sets the drive root's own time, which no slot shows.
    for (const auto &t : times) drives.SetMTime(c + t.path, t.when);
    drives.MakeReadOnly(win + "/Locked");

    LocateWindowsFolder();
    ASSERT_EQ(DriveText.Bytes(), "C:");
    // Both are zeroed first, so the expectations prove ScanFolders sets them.
    ListIndex = 0;
    PrevStart = 0;
    ScanFolders();

    // Stamps go down to the even second below: 09:02:45.999 shows 9:02:44, 23:59:59 shows
    // 23:59:58, and the System folder's 10:12:01 shows 10:12:00. A midnight time shows the date
    // alone, and hours have no leading zero.
    std::vector<Slot> expected = {
        {"C:\\Windows\\.<Dir>", "98/05/20 10:12:00"},
        {"C:\\Windows\\..<Dir>", "98/05/20 10:12:00"},  // the folder's own time
        {"C:\\Windows\\.Sample", "97/05/03 9:02:44"},
        {"C:\\Windows\\LinkDir", "97/05/03 9:02:46"},
        {"C:\\Windows\\Locked", "97/05/03 9:02:44"},
        {"C:\\Windows\\Midnight.dll", "97/05/03"},
        {"C:\\Windows\\Old.dll", "75/01/02 3:04:04"},
        {"C:\\Windows\\Sample<Dir>", "97/05/03 9:02:46"},
        {"C:\\Windows\\system<Dir>", "98/05/20 10:12:00"},
        {"*", "*"},
        {"C:\\Windows\\System\\.<Dir>", "98/05/20 10:12:00"},
        {"C:\\Windows\\System\\..<Dir>", "98/05/20 10:12:00"},
        {"C:\\Windows\\System\\Kernel32.dll", "98/05/20 23:59:58"},
        {"\x43\x3A\x5C\x57\x69\x6E\x64\x6F\x77\x73\x5C\x53\x79\x73\x74\x65\x6D\x5C\x95\x5C\x8E\xA6"
         "\x2E\x64\x6C\x6C",
         "97/05/03 12:00:00"},
        {"*", "*"},
        {"", ""},
    };
    EXPECT_EQ(NowSlots(16), expected);
    EXPECT_EQ(NowDate.Bytes(), "98/06/01");
    EXPECT_EQ(NowTime.Bytes(), "21:04:37");
    // ScanDir is left at the last folder scanned, with its trailing backslash.
    EXPECT_EQ(ScanDir.Bytes(), "C:\\Windows\\System\\");
    EXPECT_EQ(ListIndex, 0);
    EXPECT_EQ(PrevStart, 1);
    EXPECT_EQ(SearchRec.FindHandle, nullptr);
}

// A rescan writes from slot 0 on and clears nothing beyond its own last end mark.
TEST_F(ScanTest, AShorterSecondScanLeavesTheFirstOnesTailBehindItsEndMark) {
    std::string c = drives.AddDrive('C');
    drives.MakeFile(c + "/Windows/a.dll");
    drives.MakeFile(c + "/Windows/b.dll");
    drives.MakeFile(c + "/Windows/System/Kernel32.dll");
    LocateWindowsFolder();
    ScanFolders();
    ::unlink((c + "/Windows/b.dll").c_str());
    ::unlink((c + "/Windows/System/Kernel32.dll").c_str());
    ScanFolders();

    std::vector<std::string> names;
    // The second scan fills slots 0 to 7. Slots 8 and 9 still hold the first scan's slots 8 and 9:
    // Kernel32.dll and the System end mark.
    for (int i = 0; i < 10; ++i) names.push_back(std::string(NowNames[i].Bytes()));
    EXPECT_EQ(names, (std::vector<std::string>{"C:\\Windows\\.<Dir>", "C:\\Windows\\..<Dir>",
                                               "C:\\Windows\\a.dll", "C:\\Windows\\System<Dir>",
                                               "*", "C:\\Windows\\System\\.<Dir>",
                                               "C:\\Windows\\System\\..<Dir>", "*",
                                               // what is left of the first scan
                                               "C:\\Windows\\System\\Kernel32.dll", "*"}));
}

// The date is read before the time, one reading each. Across midnight this gives the first day's
// date with the next day's 0:00:00, and only two clock reads happen in the whole scan.
TEST_F(ScanTest, DateAndTimeAreReadOneAfterTheOther) {
    support::FixedClock midnight({"1998-06-01 23:59:59.999", "1998-06-02 00:00:00.000"});
    std::string c = drives.AddDrive('C');
    drives.MakeFile(c + "/Windows/System/Kernel32.dll");
    LocateWindowsFolder();
    ScanFolders();
    EXPECT_EQ(NowDate.Bytes(), "98/06/01");
    EXPECT_EQ(NowTime.Bytes(), "0:00:00");
    // The values beside the texts are the same two readings.
    EXPECT_EQ(NowDateValue, EncodeDate(1998, 6, 1));
    // Only the time of day is kept in the value: the second reading is exactly midnight, so 0.0.
    EXPECT_EQ(NowTimeValue, 0.0);
    EXPECT_EQ(midnight.Reads(), 2);
}

// A value is days plus a fraction of a day. With a zero fraction only the date is shown, and with
// no whole days only the time.
TEST_F(ScanTest, DateTimeTextInTheJapaneseAndA12HourLocale) {
    PlatformTesting::LocaleValues twelve = PlatformTesting::JapaneseLocale();
    // With these values the expected texts use the 12-hour clock and put the marker after the
    // time, so 0 shows as 12:00:00 AM and 0.5 as 12:00:00 PM.
    twelve.Clock = AnsiString("0");
    twelve.MorningMarker = AnsiString("AM");
    twelve.AfternoonMarker = AnsiString("PM");
    twelve.MarkerPosition = AnsiString("0");
    // 32564 s = 9 h (32400 s) + 164 s = 9:02:44. Likewise, 75877 s below is 21:04:37, or 9:04:37
    // PM.
    const double nine = 32564 / 86400.0;  // 9:02:44
    struct Case {
        double value;
        const char *japanese;
        const char *twelveHour;
    } cases[] = {
        {0, "0:00:00", "12:00:00 AM"},
        {nine, "9:02:44", "9:02:44 AM"},
        {0.5, "12:00:00", "12:00:00 PM"},
        {35553, "97/05/03", "97/05/03"},
        {35553 + nine, "97/05/03 9:02:44", "97/05/03 9:02:44 AM"},
        {35553 + 75877 / 86400.0, "97/05/03 21:04:37", "97/05/03 9:04:37 PM"},
    };
    // The Japanese values hold here because the fixture's run state starts in that locale; the
    // twelve-hour values apply only once FixedLocale is made.
    for (const Case &k : cases) EXPECT_EQ(DateTimeText(k.value).Bytes(), k.japanese) << k.value;
    // The locale stays fixed until the end of the test, so the scan below formats NowTime with it
    // too.
    support::FixedLocale locale(twelve);
    for (const Case &k : cases) {
        EXPECT_EQ(DateTimeText(k.value).Bytes(), k.twelveHour) << k.value;
    }
    std::string c = drives.AddDrive('C');
    drives.MakeFile(c + "/Windows/System/Kernel32.dll");
    LocateWindowsFolder();
    ScanFolders();
    EXPECT_EQ(NowTime.Bytes(), "9:04:37 PM");
}

// Expects the lists to grow during the scan, so that every entry lands in its own consecutive
// slot.
TEST_F(ScanTest, AFolderLargerThanTheListsIsScannedWhole) {
    std::string c = drives.AddDrive('C');
    const int count = 6000;
    for (int i = 0; i < count; ++i) {
        char name[48];
        // Sorting ignores case, so the f files come before Kernel32.dll, since f precedes k.
        std::snprintf(name, sizeof name, "/Windows/System/f%04d.dll", i);
        drives.MakeFile(c + name);
    }
    drives.MakeFile(c + "/Windows/System/Kernel32.dll");
    LocateWindowsFolder();
    ScanFolders();

    // Windows: ".", "..", System<Dir>, end mark; then the System section.
    ASSERT_EQ(NowNames[3].Bytes(), "*");
    EXPECT_EQ(NowNames[4].Bytes(), "C:\\Windows\\System\\.<Dir>");
    EXPECT_EQ(NowNames[5].Bytes(), "C:\\Windows\\System\\..<Dir>");
    for (int i = 0; i < count; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "C:\\Windows\\System\\f%04d.dll", i);
        ASSERT_EQ(NowNames[6 + i].Bytes(), name);
        ASSERT_FALSE(NowStamps[6 + i].IsEmpty());
    }
    EXPECT_EQ(NowNames[6 + count].Bytes(), "C:\\Windows\\System\\Kernel32.dll");
    EXPECT_EQ(NowNames[7 + count].Bytes(), "*");
    EXPECT_EQ(NowStamps[7 + count].Bytes(), "*");
    // Both lists grow together and stay the same length.
    EXPECT_EQ(NowStamps.Length(), NowNames.Length());
}

// "ﾌｫﾙﾀﾞ C:\Windows\System がありません。中身のないﾌｫﾙﾀﾞとして扱います。"
const std::string SystemMissing =
    "\xCC\xAB\xD9\xC0\xDE C:\\Windows\\System \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
    "\x81\x42\x92\x86\x90g\x82\xCC\x82\xC8\x82\xA2\xCC\xAB\xD9\xC0\xDE\x82\xC6\x82\xB5\x82\xC4"
    "\x88\xB5\x82\xA2\x82\xDC\x82\xB7\x81\x42";
// "ﾌｫﾙﾀﾞ C:\Windows\System を読めません。このﾌｫﾙﾀﾞは比較していません。"
const std::string SystemUnreadable =
    "\xCC\xAB\xD9\xC0\xDE C:\\Windows\\System \x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1"
    "\x81\x42\x82\xB1\x82\xCC\xCC\xAB\xD9\xC0\xDE\x82\xCD\x94\xE4\x8Ar\x82\xB5\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// "ﾌｫﾙﾀﾞ C:\Windows を読めません。このﾌｫﾙﾀﾞは比較していません。"
const std::string WindowsUnreadable =
    "\xCC\xAB\xD9\xC0\xDE C:\\Windows \x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81\x42"
    "\x82\xB1\x82\xCC\xCC\xAB\xD9\xC0\xDE\x82\xCD\x94\xE4\x8Ar\x82\xB5\x82\xC4\x82\xA2\x82\xDC"
    "\x82\xB9\x82\xF1\x81\x42";

// A folder that could not be listed is never taken for an empty one: the scan records
// how each folder was listed, says it in a sentence, and a scan that could not read a
// folder may not be stored. A System folder that is not there is an empty section, stored
// as such, and said too.
TEST_F(ScanTest, EachFolderNotListedWholeIsRecordedAndSaid) {
    // Each case gives both folders' expected outcomes, the slots, whether the scan may be stored,
    // and the notice text.
    struct Case {
        const char *what;
        void (*make)(const std::string &win);
        FolderOutcome windows;
        FolderOutcome system;
        std::vector<Slot> slots;
        bool storable;
        std::string notice;
        // The folder below the Windows folder ("" for itself) given mode 311 once its times
        // are set, or none: only an ordinary user then cannot list it.
        const char *locked;
    } cases[] = {
        {"both listed",
         [](const std::string &win) { TempDrives::MakeFolder(win + "/System"); },
         {"C:\\Windows", FolderListed, 0},
         {"C:\\Windows\\System", FolderListed, 0},
         {{"C:\\Windows\\.<Dir>", "98/05/20 10:12:00"},
          {"C:\\Windows\\..<Dir>", "98/05/20 10:12:00"},
          {"C:\\Windows\\System<Dir>", "98/05/20 10:12:02"},
          {"*", "*"},
          {"C:\\Windows\\System\\.<Dir>", "98/05/20 10:12:02"},
          {"C:\\Windows\\System\\..<Dir>", "98/05/20 10:12:02"},
          {"*", "*"}},
         true,
         "",
         nullptr},
        {"no System folder",
         [](const std::string &) {},
         {"C:\\Windows", FolderListed, 0},
         {"C:\\Windows\\System", FolderMissing, 3},
         {{"C:\\Windows\\.<Dir>", "98/05/20 10:12:00"},
          {"C:\\Windows\\..<Dir>", "98/05/20 10:12:00"},
          {"*", "*"},
          {"*", "*"}},
         true,
         SystemMissing,
         nullptr},
        {"a file where the System folder belongs",
         [](const std::string &win) { TempDrives::MakeFile(win + "/System", "MZ"); },
         {"C:\\Windows", FolderListed, 0},
         {"C:\\Windows\\System", FolderMissing, 3},
         {{"C:\\Windows\\.<Dir>", "98/05/20 10:12:00"},
          {"C:\\Windows\\..<Dir>", "98/05/20 10:12:00"},
          {"C:\\Windows\\System", "98/05/20 10:12:02"},
          {"*", "*"},
          {"*", "*"}},
         true,
         SystemMissing,
         nullptr},
        {"a System folder that may not be read (mode 311)",
         [](const std::string &win) { TempDrives::MakeFolder(win + "/System"); },
         {"C:\\Windows", FolderListed, 0},
         {"C:\\Windows\\System", FolderUnreadable, 5},
         {{"C:\\Windows\\.<Dir>", "98/05/20 10:12:00"},
          {"C:\\Windows\\..<Dir>", "98/05/20 10:12:00"},
          {"C:\\Windows\\System<Dir>", "98/05/20 10:12:02"},
          {"*", "*"},
          {"*", "*"}},
         false,
         SystemUnreadable,
         "/System"},
        {"a Windows folder that may not be read (mode 311)",
         [](const std::string &win) { TempDrives::MakeFolder(win + "/System"); },
         {"C:\\Windows", FolderUnreadable, 5},
         {"C:\\Windows\\System", FolderListed, 0},
         {{"*", "*"},
          {"C:\\Windows\\System\\.<Dir>", "98/05/20 10:12:02"},
          {"C:\\Windows\\System\\..<Dir>", "98/05/20 10:12:02"},
          {"*", "*"}},
         false,
         WindowsUnreadable,
         ""},
    };
    // Each case builds a fresh drive, so a mode or file from an earlier case cannot leak into it.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TempDrives local;
        std::string c = local.AddDrive('C');
        std::string win = TempDrives::MakeFolder(c + "/Windows");
        k.make(win);
        // The System time is set only where the make step put something at that name.
        if (std::filesystem::exists(win + "/System"))
            TempDrives::SetMTime(win + "/System", "1998-05-20 10:12:02");
        TempDrives::SetMTime(win, "1998-05-20 10:12:00");
        // The outcomes are state kept from scan to scan, so each case starts from a reset. The
        // drive and folder name are set directly rather than probed.
        ResetRunState();
        DriveText = "C:";
        WinDirName = "Windows";
        {
            // The scan runs as an ordinary user where one can be taken on. A locked case is
            // skipped otherwise, since mode 311 would not stop the listing.
            support::OrdinaryUser user;
            // Root lists a folder of mode 311 (under Wine too, where Wine runs as root).
            if (k.locked != nullptr && !user.Holds()) continue;
            if (k.locked != nullptr) TempDrives::SetMode(win + k.locked, 0311);
            ScanFolders();
        }
        // Write permission is given back so TempDrives can remove the tree.
        if (k.locked != nullptr) TempDrives::SetMode(win + k.locked, 0755);  // for its removal

        // Both outcomes are checked on the same three fields: path, how the folder was listed, and
        // the error number recorded.
        for (auto [got, want] :
             {std::pair{&WindowsOutcome, &k.windows}, std::pair{&SystemOutcome, &k.system}}) {
            EXPECT_EQ(got->Path.Bytes(), want->Path.Bytes());
            EXPECT_EQ(got->Listing, want->Listing) << got->Path.Bytes();
            EXPECT_EQ(got->Error, want->Error) << got->Path.Bytes();
        }
        // A missing or unreadable folder leaves its section as the end mark alone. A file at the
        // System name is listed without "<Dir>".
        EXPECT_EQ(NowSlots(static_cast<int>(k.slots.size())), k.slots);
        // Only the cases where a folder could not be read give a scan that may not be stored.
        EXPECT_EQ(ScanStorable(), k.storable);
        EXPECT_EQ(ScanNotice().Bytes(), k.notice);
        EXPECT_EQ(ListIndex, 0);
        EXPECT_EQ(SearchRec.FindHandle, nullptr);
    }
}

}  // namespace
