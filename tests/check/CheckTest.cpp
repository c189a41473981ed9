// quindral-check as a timer or a script meets it, run in this process on temporary drives
// under a fixed clock: the exit status of each outcome, quiet when nothing changed, the
// report against the window's log file byte for byte, the removed entries, --update, and
// the snapshot files after the ways Start can take.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "check/Check.h"
#include "check/CheckOptions.h"
#include "support/HeadlessApp.h"
#include "support/OrdinaryUser.h"
#include "support/RunStateReset.h"
#include "support/Snapshots.h"
#include "support/TempDrives.h"

namespace {

using support::TempDrives;

// The scan of the drive (MakeDriveOf970503) at 97/05/03 9:05:03, as the snapshot file holds it.
const std::string &Scan = support::ScanOf970503;

// A snapshot of 97/05/01 18:20:07 that the drive still matches.
const std::string Same =
    "97/05/01\r\n 18:20:07\r\n"
    "C:\\Windows\\.<Dir>\r\n 97/05/02 8:00:00\r\n"
    "C:\\Windows\\..<Dir>\r\n 97/05/02 8:00:00\r\n"
    "C:\\Windows\\ALPHA.INI\r\n 97/05/03 9:02:44\r\n"
    "C:\\Windows\\System<Dir>\r\n 97/05/02 12:30:00\r\n"
    "*\r\n *\r\n"
    "C:\\Windows\\System\\.<Dir>\r\n 97/05/02 12:30:00\r\n"
    "C:\\Windows\\System\\..<Dir>\r\n 97/05/02 12:30:00\r\n"
    "C:\\Windows\\System\\Kernel32.dll\r\n 97/05/03 9:01:04\r\n"
    "*\r\n *\r\n";

// The same snapshot with entries the drive no longer has: OMEGA.EXE and GAMMA32.DLL.
const std::string WithGone =
    "97/05/01\r\n 18:20:07\r\n"
    "C:\\Windows\\.<Dir>\r\n 97/05/02 8:00:00\r\n"
    "C:\\Windows\\..<Dir>\r\n 97/05/02 8:00:00\r\n"
    "C:\\Windows\\ALPHA.INI\r\n 97/05/03 9:02:44\r\n"
    "C:\\Windows\\OMEGA.EXE\r\n 96/11/02 8:00:00\r\n"
    "C:\\Windows\\System<Dir>\r\n 97/05/02 12:30:00\r\n"
    "*\r\n *\r\n"
    "C:\\Windows\\System\\.<Dir>\r\n 97/05/02 12:30:00\r\n"
    "C:\\Windows\\System\\..<Dir>\r\n 97/05/02 12:30:00\r\n"
    "C:\\Windows\\System\\GAMMA32.DLL\r\n 96/08/24 11:11:00\r\n"
    "C:\\Windows\\System\\Kernel32.dll\r\n 97/05/03 9:01:04\r\n"
    "*\r\n *\r\n";

// ALPHA.INI rewritten since, the entries above gone; BETA.TXT is added on the drive.
const std::string Changed =
    "97/05/01\r\n 18:20:07\r\n"
    "C:\\Windows\\.<Dir>\r\n 97/05/02 8:00:00\r\n"
    "C:\\Windows\\..<Dir>\r\n 97/05/02 8:00:00\r\n"
    "C:\\Windows\\ALPHA.INI\r\n 97/04/28 10:00:00\r\n"
    "C:\\Windows\\OMEGA.EXE\r\n 96/11/02 8:00:00\r\n"
    "C:\\Windows\\System<Dir>\r\n 97/05/02 12:30:00\r\n"
    "*\r\n *\r\n"
    "C:\\Windows\\System\\.<Dir>\r\n 97/05/02 12:30:00\r\n"
    "C:\\Windows\\System\\..<Dir>\r\n 97/05/02 12:30:00\r\n"
    "C:\\Windows\\System\\GAMMA32.DLL\r\n 96/08/24 11:11:00\r\n"
    "C:\\Windows\\System\\Kernel32.dll\r\n 97/05/03 9:01:04\r\n"
    "*\r\n *\r\n";

// The window's text after Start and Compare against Changed, as its log file holds it
// (code page 932, CR LF), and the removed entries that --removed prints after it.
const std::string ChangedLog =
    "\x91O\x89\xF1 97/05/01 18:20:07 \x82\xA9\x82\xE7\r\n"
    "\x8D\xA1\x89\xF1 97/05/03 9:05:03 \x82\xDC\x82\xC5\x82\xCC\x95\xCF\x89\xBB\x82\xCC\x97L"
    "\x96\xB3\r\n"
    "\r\n"
    "\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xC9\x82\xE6\x82\xE9\x82\xE0\x82\xCC \x81@\r\n"
    "\r\n"
    "\x81@\x81@C:\\Windows\\ \xCC\xAB\xD9\xC0\xDE\xB0 \x93\xE0\r\n"
    "       C:\\Windows\\ALPHA.INI                 97/05/03 9:02:44\r\n"
    "\r\n"
    "\x81@\x81@C:\\Windows\\System\\ \xCC\xAB\xD9\xC0\xDE\xB0 \x93\xE0\r\n"
    "\x81@\x81@  \x81@    \x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xE7\x82\xEA\x82\xBD\x82\xE0"
    "\x82\xCC\x82\xCD\x97L\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\r\n"
    "\r\n"
    "\x91\x9D\x89\xC1\x82\xB5\x82\xBD\x82\xE0\x82\xCC\r\n"
    "\r\n"
    "\x81@\x81@C:\\Windows\\ \xCC\xAB\xD9\xC0\xDE\xB0 \x93\xE0\r\n"
    "       C:\\Windows\\BETA.TXT                  97/05/03 9:01:10\r\n"
    "\r\n"
    "\x81@\x81@C:\\Windows\\System\\ \xCC\xAB\xD9\xC0\xDE\xB0 \x93\xE0\r\n"
    "\x81@\x81@      \x81@\x91\x9D\x89\xC1\x82\xB5\x82\xBD\x82\xE0\x82\xCC\x82\xCD\x97L\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\r\n"
    "\r\n"
    "                                                         \x88\xC8\x8F\xE3\r\n";
const std::string ChangedRemoved =
    "\r\n"
    "\x8D\xED\x8F\x9C\x82\xB3\x82\xEA\x82\xBD\x82\xE0\x82\xCC\r\n"
    "\r\n"
    "       C:\\Windows\\OMEGA.EXE                 96/11/02 8:00:00\r\n"
    "       C:\\Windows\\System\\GAMMA32.DLL        96/08/24 11:11:00\r\n";

// The same two texts as printed by default: UTF-8, LF.
const std::string ChangedReport =
    "前回 97/05/01 18:20:07 から\n"
    "今回 97/05/03 9:05:03 までの変化の有無\n"
    "\n"
    "書き換えによるもの 　\n"
    "\n"
    "　　C:\\Windows\\ ﾌｫﾙﾀﾞｰ 内\n"
    "       C:\\Windows\\ALPHA.INI                 97/05/03 9:02:44\n"
    "\n"
    "　　C:\\Windows\\System\\ ﾌｫﾙﾀﾞｰ 内\n"
    "　　  　    書き換えられたものは有りません。\n"
    "\n"
    "増加したもの\n"
    "\n"
    "　　C:\\Windows\\ ﾌｫﾙﾀﾞｰ 内\n"
    "       C:\\Windows\\BETA.TXT                  97/05/03 9:01:10\n"
    "\n"
    "　　C:\\Windows\\System\\ ﾌｫﾙﾀﾞｰ 内\n"
    "　　      　増加したものは有りません。\n"
    "\n"
    "                                                         以上\n";
const std::string ChangedRemovedUtf8 =
    "\n"
    "削除されたもの\n"
    "\n"
    "       C:\\Windows\\OMEGA.EXE                 96/11/02 8:00:00\n"
    "       C:\\Windows\\System\\GAMMA32.DLL        96/08/24 11:11:00\n";

// What one run gave.
struct Outcome {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    bool cp932 = false;
};

class CheckTest : public ::testing::Test {
protected:
    RunStateReset reset;
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    std::string kavru = c + "/Kavru";
    support::FixedClock clock{support::TimeOf970503};

    void SetUp() override { support::MakeDriveOf970503(c); }

    // The folders' own times, which the "." and ".." entries carry, as the snapshots have
    // them: set again after each change to a folder.
    void FixFolderTimes() {
        TempDrives::SetMTime(c + "/Windows/System", "1997-05-02 12:30:00");
        TempDrives::SetMTime(c + "/Windows", "1997-05-02 08:00:00");
        TempDrives::SetMTime(c, "1997-05-01 07:00:00");
    }
    void Snapshot(const std::string &text) { TempDrives::MakeFile(kavru + "/czenkai.txt", text); }
    void Backup(const std::string &text) { TempDrives::MakeFile(kavru + "/czenkai.bak", text); }
    void AddBeta() {
        TempDrives::MakeFile(c + "/Windows/BETA.TXT", "beta");
        TempDrives::SetMTime(c + "/Windows/BETA.TXT", "1997-05-03 09:01:10");
        FixFolderTimes();
    }

    // One run as its own process would make it: a fresh run state and application.
    // `reportWritten`: whether standard output takes the report.
    static Outcome Run(const std::vector<std::string> &arguments, bool reportWritten = true) {
        ResetRunState();
        support::HeadlessApp app;
        Outcome outcome;
        CheckSinks sinks;
        sinks.Report = [&](std::string_view bytes, bool cp932) {
            outcome.out += bytes;
            outcome.cp932 = cp932;
            return reportWritten;
        };
        sinks.Notice = [&](std::string_view utf8) {
            outcome.err += utf8;
            return true;
        };
        CheckOptions options = ParseCheckOptions(arguments);
        EXPECT_TRUE(options.Unknown.empty());
        outcome.status = RunCheck(options, app.Widgets(), sinks);
        return outcome;
    }

    std::string LogFile() const { return kavru + "/Z97050390503.log"; }
    static bool Exists(const std::string &path) { return std::filesystem::exists(path); }
};

// ---- The exit statuses -----------------------------------------------------------------

// Each way a run can end against the drive of the fixture: what the data folder holds
// and what changed on the drive before the run, the options, the status, and what the
// run must print (standard output empty or not; standard error exactly).
struct StatusCase {
    const char *name;
    std::string snapshot;  // czenkai.txt ("" none)
    std::string backup;    // czenkai.bak ("" none)
    bool addBeta;          // BETA.TXT added on the drive
    std::vector<std::string> options;
    int status;
    bool prints;  // a report on standard output
    std::string err;
};

void PrintTo(const StatusCase &t, std::ostream *os) { *os << t.name; }

class CheckStatusTest : public CheckTest, public ::testing::WithParamInterface<StatusCase> {};

const std::string BackupNotice =
    "ﾌｧｲﾙ C:\\Kavru\\czenkai.txt はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。\n"
    "代わりにﾊﾞｯｸｱｯﾌﾟ C:\\Kavru\\czenkai.bak (97/05/01 18:20:07) と比較します。\n"
    "quindral-check: the snapshot file C:\\Kavru\\czenkai.txt could not be used: compared with "
    "its backup C:\\Kavru\\czenkai.bak\n";

const StatusCase StatusCases[] = {
    {"Unchanged", Same, Same, false, {}, 0, false, ""},
    {"UnchangedVerbose", Same, Same, false, {"--verbose"}, 0, true, ""},
    {"Added", Same, Same, true, {}, 1, true, ""},
    {"Rewritten", Changed, Same, false, {}, 1, true, ""},
    // What was removed tells only where asked for.
    {"RemovedOnly", WithGone, Same, false, {}, 0, false, ""},
    {"RemovedAskedFor", WithGone, Same, false, {"--removed"}, 1, true, ""},
    {"NothingRemoved", Same, Same, false, {"--removed"}, 0, false, ""},
    // The backup way exits as its comparison does, and says so.
    {"BackupUnchanged", "damaged\r\n", Same, false, {}, 0, false, BackupNotice},
    {"BackupChanged", "damaged\r\n", Same, true, {}, 1, true, BackupNotice},
    // Neither file usable: a new snapshot, nothing compared.
    {"NeitherUsable",
     "damaged\r\n",
     "damaged too\r\n",
     true,
     {},
     2,
     false,
     "ﾌｧｲﾙ C:\\Kavru\\czenkai.txt はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。\n"
     "ﾌｧｲﾙ C:\\Kavru\\czenkai.bak はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。\n"
     "C:\\Kavru\\czenkai.txt を C:\\Kavru\\czenkai_1.txt として残しました。\n"
     "C:\\Kavru\\czenkai.bak を C:\\Kavru\\czenkai_1.bak として残しました。\n"
     "今回の状態を新しいｽﾅｯﾌﾟｼｮｯﾄにしました。\n"
     "quindral-check: neither the snapshot file nor its backup could be used: this scan is the "
     "new snapshot, and nothing was compared\n"},
    // A first start: the snapshot made, nothing compared.
    {"FirstStart",
     "",
     "",
     false,
     {"--verbose"},
     0,
     false,
     "quindral-check: no snapshot yet: this scan of C:\\Windows is now the snapshot "
     "C:\\Kavru\\czenkai.txt; nothing was compared\n"},
};

TEST_P(CheckStatusTest, ExitsAsTheComparisonWent) {
    const StatusCase &t = GetParam();
    if (!t.snapshot.empty()) Snapshot(t.snapshot);
    if (!t.backup.empty()) Backup(t.backup);
    if (t.addBeta) AddBeta();
    Outcome run = Run(t.options);
    EXPECT_EQ(run.status, t.status);
    EXPECT_EQ(!run.out.empty(), t.prints) << run.out;
    EXPECT_EQ(run.err, t.err);
    // A comparison saved the window's log file; a first start compared nothing.
    EXPECT_EQ(Exists(LogFile()), !t.snapshot.empty());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CheckStatusTest, ::testing::ValuesIn(StatusCases),
                         [](const auto &param) { return std::string(param.param.name); });

// Failures: each exits 2, whatever the comparison found, and says why.
TEST_F(CheckTest, NoWindowsFolderFailsAndWritesNothing) {
    TempDrives::RemoveAll(c + "/Windows");
    Outcome run = Run({"--update"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("Windows ﾌｫﾙﾀﾞが見つかりません。次の場所を探しました。\n", 0), 0u)
        << run.err;
    EXPECT_FALSE(Exists(kavru));
}

TEST_F(CheckTest, LogFileNotSavedFails) {
    Snapshot(Same);
    Backup(Same);
    AddBeta();
    TempDrives::MakeFolder(LogFile());  // a folder where the log file goes
    Outcome run = Run({"--update"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "ﾌｧｲﾙ C:\\Kavru\\Z97050390503.log を作成できません.\n"
              "quindral-check: the snapshot was not updated, as this run failed\n");
    // The report still tells what changed, and the change stays to be told again.
    EXPECT_NE(run.out.find("C:\\Windows\\BETA.TXT"), std::string::npos);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), Same);
}

TEST_F(CheckTest, ReportNotWrittenFailsAndUpdatesNothing) {
    Snapshot(Same);
    Backup(Same);
    AddBeta();
    Outcome run = Run({"--update"}, false);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "quindral-check: the report could not be written to standard output\n"
              "quindral-check: the snapshot was not updated, as this run failed\n");
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), Same);
}

TEST_F(CheckTest, SnapshotNotWrittenFails) {
    Snapshot(Same);
    Backup(Same);
    TempDrives::MakeReadOnly(kavru + "/czenkai.txt");
    Outcome run = Run({"--update"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ﾌｧｲﾙ C:\\Kavru\\czenkai.txt を作成できません.\n");
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), Same);
}

TEST_F(CheckTest, FolderNotListedFailsAndIsNeverStored) {
    support::OrdinaryUser user;
    if (!user.Holds()) GTEST_SKIP() << "folder modes do not bind here";
    Snapshot(Same);
    Backup(Same);
    TempDrives::SetMode(c + "/Windows/System", 0311);
    Outcome run = Run({"--update", "--removed", "--verbose"});
    TempDrives::SetMode(c + "/Windows/System", 0755);
    EXPECT_EQ(run.status, 2);
    const std::string sentence =
        "ﾌｫﾙﾀﾞ C:\\Windows\\System を読めません。このﾌｫﾙﾀﾞは比較していません。";
    EXPECT_EQ(run.err, sentence + "\n" +
                           "quindral-check: the snapshot was not updated, as this run failed\n");
    // The folder's entries are not taken for removed: its sentence stands in for them.
    EXPECT_EQ(run.out.find("Kernel32.dll"), std::string::npos) << run.out;
    const std::string tail = "以上\n" + sentence + "\n\n削除されたもの\n\n" +
                             "　　　　削除されたものは有りません。\n" + sentence + "\n";
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), Same);

    // A first start on that drive stores nothing.
    TempDrives::RemoveAll(kavru);
    TempDrives::SetMode(c + "/Windows/System", 0311);
    run = Run({});
    TempDrives::SetMode(c + "/Windows/System", 0755);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, sentence + "\nｽﾅｯﾌﾟｼｮｯﾄは作成していません。\n" +
                           "quindral-check: no snapshot yet, and this scan could not be stored "
                           "as one\n");
    EXPECT_FALSE(Exists(kavru + "/czenkai.txt"));
}

#ifndef _WIN32
TEST_F(CheckTest, AnotherUsersDataFolderFailsAndWritesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user is made by root only";
    const std::string elsewhere = TempDrives::MakeFolder(drives.Temp() + "/elsewhere");
    TempDrives::MakeLink(elsewhere, kavru);
    ASSERT_EQ(::lchown(kavru.c_str(), 12345, 12345), 0);
    Outcome run = Run({"--update"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ﾌｫﾙﾀﾞｰ C:\\Kavru は他のﾕｰｻﾞｰのﾘﾝｸなので使用できません.\n");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}
#endif

// ---- The report ----------------------------------------------------------------------

TEST_F(CheckTest, ReportIsTheLogFilesTextInUtf8OrItsOwnBytes) {
    Snapshot(Changed);
    Backup(Same);
    AddBeta();
    Outcome run = Run({"--cp932"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.cp932);
    EXPECT_EQ(run.out, ChangedLog);
    EXPECT_EQ(TempDrives::ReadBytes(LogFile()), ChangedLog);
    EXPECT_EQ(run.err, "");

    run = Run({});
    EXPECT_FALSE(run.cp932);
    EXPECT_EQ(run.out, ChangedReport);

    // The removed entries follow the report, and only there: the log file is the window's.
    run = Run({"--removed"});
    EXPECT_EQ(run.out, ChangedReport + ChangedRemovedUtf8);
    run = Run({"--removed", "--cp932"});
    EXPECT_EQ(run.out, ChangedLog + ChangedRemoved);
    EXPECT_EQ(TempDrives::ReadBytes(LogFile()), ChangedLog);
}

TEST_F(CheckTest, NothingRemovedIsSaidUnderTheHeading) {
    Snapshot(Same);
    Backup(Same);
    Outcome run = Run({"--removed", "--verbose"});
    EXPECT_EQ(run.status, 0);
    const std::string tail = "以上\n\n削除されたもの\n\n　　　　削除されたものは有りません。\n";
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
}

TEST_F(CheckTest, NoLogSavesNoLogFile) {
    Snapshot(Same);
    Backup(Same);
    AddBeta();
    Outcome run = Run({"--no-log"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("C:\\Windows\\BETA.TXT"), std::string::npos);
    EXPECT_FALSE(Exists(LogFile()));
}

// ---- --update --------------------------------------------------------------------------

TEST_F(CheckTest, UpdateMakesTheScanTheSnapshotSoTheNextRunIsQuiet) {
    Snapshot(Changed);
    Backup(Same);
    AddBeta();
    // Without --update nothing moves: the next run reports the same.
    EXPECT_EQ(Run({}).status, 1);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), Changed);

    EXPECT_EQ(Run({"--update"}).status, 1);
    // The scan became the snapshot, the one before it the backup.
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"),
              "97/05/01\r\n 18:20:07\r\n"
              "C:\\Windows\\.<Dir>\r\n 97/05/02 8:00:00\r\n"
              "C:\\Windows\\..<Dir>\r\n 97/05/02 8:00:00\r\n"
              "C:\\Windows\\ALPHA.INI\r\n 97/04/28 10:00:00\r\n"
              "C:\\Windows\\OMEGA.EXE\r\n 96/11/02 8:00:00\r\n"
              "C:\\Windows\\System<Dir>\r\n 97/05/02 12:30:00\r\n"
              "*\r\n *\r\n"
              "C:\\Windows\\System\\.<Dir>\r\n 97/05/02 12:30:00\r\n"
              "C:\\Windows\\System\\..<Dir>\r\n 97/05/02 12:30:00\r\n"
              "C:\\Windows\\System\\GAMMA32.DLL\r\n 96/08/24 11:11:00\r\n"
              "C:\\Windows\\System\\Kernel32.dll\r\n 97/05/03 9:01:04\r\n"
              "*\r\n *\r\n");
    Outcome second = Run({"--removed"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
}

TEST_F(CheckTest, FirstStartWritesTheScanAsBothFiles) {
    Outcome run = Run({});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), Scan);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), Scan);
    // The next run compares with it.
    run = Run({});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Exists(LogFile()));
}

}  // namespace
