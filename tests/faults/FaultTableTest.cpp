// Each file operation of the program failing in turn, through the program entry and its
// commands on a headless window: the data folder missing or read-only at start-up, at
// Update file and at Compare; each step of writing a file (made, written, flushed to the
// disk, put in place) failing for each file written; a read-only snapshot file, backup
// or log file; a folder where the backup belongs at Update file; the snapshot file
// removed, unreadable or a folder between start-up and Start, where Start compares with
// the backup instead. Each ends with the platform's message box, Start's own box, or
// (where nothing needs writing, or the file is in place) none, and leaves every entry of
// the data folder as it was. A last test holds the order of the steps.
//
// Tests run as root, whom permissions do not stop. What fails here fails for root too:
// a regular file where the data folder belongs, a data folder moved away, the file
// system's immutable flag on the data folder (the cases skip where the file system
// keeps no such flag), the platform's file hook (a step failing with an errno value), a
// read-only file (which the platform refuses to replace, whoever runs it), a dangling
// link, a link to a file whose reading fails (/proc/self/mem at offset 0), and a folder
// where a snapshot file belongs. The Windows build runs the same cases under Wine, the
// host making the links; the cases of the immutable flag skip there.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/rtl/Windows.hpp"
#include "scan/RunState.h"
#include "support/FileSteps.h"
#include "support/HeadlessApp.h"
#include "support/RunStateReset.h"
#include "support/Snapshots.h"
#include "support/TempDrives.h"

namespace {

namespace fs = std::filesystem;
using PlatformTesting::FileStep;
using support::TempDrives;

// The snapshot file and the backup that the program finds, different from each other
// and from anything a scan writes.
const std::string &Snapshot = support::SnapshotOf970501;
const std::string Backup = "97/04/30\r\n 8:00:00\r\n*\r\n *\r\n*\r\n *\r\n";

// The messages, each with the "." of the exception box: "ﾌｧｲﾙ %s を作成できません" and
// "ｽﾄﾘｰﾑへの書き込みｴﾗｰ".
const std::string CannotCreateSnapshot =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.";
const std::string CannotCreateBackup =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.bak "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.";
const std::string CannotCreateLog =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\Z97050390503.log "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.";
const std::string WriteError =
    "\xBD\xC4\xD8\xB0\xD1\x82\xD6\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\xB4\xD7\xB0.";
// Start's box where the snapshot file cannot be used: why ("ﾌｧｲﾙ %s を開けません。" or
// "ｽﾄﾘｰﾑの読み込みｴﾗｰ。"), a line end, then "代わりにﾊﾞｯｸｱｯﾌﾟ C:\Kavru\czenkai.bak
// (97/04/30 8:00:00) と比較します。".
const std::string ComparedWithBackup =
    "\n\x91\xE3\x82\xED\x82\xE8\x82\xC9\xCA\xDE\xAF\xB8\xB1\xAF\xCC\xDF C:\\Kavru\\czenkai.bak "
    "(97/04/30 8:00:00) \x82\xC6\x94\xE4\x8Ar\x82\xB5\x82\xDC\x82\xB7\x81\x42";
const std::string BackupForUnopened =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xF0\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1"
    "\x81\x42" +
    ComparedWithBackup;
// "ﾌｧｲﾙ C:\Kavru\czenkai.txt はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。"
const std::string BackupForNotInForm =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xCD\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF\xC4\x82"
    "\xCC\x8C`\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42" +
    ComparedWithBackup;

// The report's closing line: 57 spaces, then "以上".
const std::string ClosingLine = std::string(57, ' ') + "\x88\xC8\x8F\xE3";

// The command before which the fault is made; the ones before it run as usual.
enum class When { StartUp, Start, UpdateFile, Compare };

class FaultTableTest;
using Fault = void (*)(FaultTableTest &);

struct FaultCase {
    const char *name;
    bool snapshotFiles;  // the data folder holds both snapshot files at start-up
    When when;
    Fault fault;
    bool readOnly;        // the fault sets the immutable flag
    const char *message;  // the box shown, or none
    // The box's icon: the stop of the platform's message box, or the warning of
    // Start's own, after which Start goes on as usual.
    int flags = MB_ICONSTOP | MB_OK;
};

// A case prints as its name (in test listings and failures), not as its bytes.
void PrintTo(const FaultCase &k, std::ostream *os) { *os << k.name; }

class FaultTableTest : public ::testing::TestWithParam<FaultCase> {
public:
    std::string c;
    std::string kavru;
    support::FileSteps steps;

    void DataFolderAFile() {
        fs::remove_all(kavru);
        TempDrives::MakeFile(kavru, "a file where the data folder belongs\r\n");
    }
    void DataFolderMovedAway() { fs::rename(kavru, kavru + ".away"); }
    void DataFolderReadOnly() {
        TempDrives::MakeFolder(kavru);
        ASSERT_TRUE(SetImmutable(kavru, true));
        immutable_.push_back(kavru);
    }
    // The step fails for the file `name` with `error`.
    void StepFails(FileStep step, const char *name, int error) {
        TempDrives::MakeFolder(kavru);
        steps.Fail(step, std::string("\\") + name, error);
    }
    void ReadOnly(const char *name) {
        TempDrives::MakeFile(kavru + "/" + name, "read-only\r\n");
        TempDrives::MakeReadOnly(kavru + "/" + name);
    }
    void SnapshotReplacedBy(const std::string &linkTarget) {
        fs::remove(kavru + "/czenkai.txt");
        if (!linkTarget.empty()) TempDrives::MakeLink(linkTarget, kavru + "/czenkai.txt");
    }
    void AFolderFor(const char *name) {
        fs::remove(kavru + "/" + name);
        TempDrives::MakeFolder(kavru + "/" + name);
    }

protected:
    RunStateReset reset;
    TempDrives drives;
    support::HeadlessApp app;
    support::FixedClock clock{"1997-05-03 09:05:03"};

    void SetUp() override {
        c = drives.AddDrive('C');
        kavru = c + "/Kavru";
        support::MakeDriveOf970503(c);
    }
    void TearDown() override {
        // Before the drive goes: an immutable folder cannot be removed.
        for (const std::string &path : immutable_) SetImmutable(path, false);
        Form1 = nullptr;
    }

    // The immutable flag stops root as well from making, removing or renaming entries
    // of a folder. False where the file system keeps no such flag.
    static bool SetImmutable(const std::string &folder, bool on) {
#ifdef _WIN32
        static_cast<void>(folder);
        static_cast<void>(on);
        return false;  // Windows has no such flag
#else
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
#endif
    }
    bool ReadOnlyFolders() {
        std::string probe = TempDrives::MakeFolder(drives.Temp() + "/probe");
        bool kept = SetImmutable(probe, true);
        if (kept) SetImmutable(probe, false);
        return kept;
    }

    // Every entry of the drive's root whose name begins with "Kavru", and everything in
    // it: a file by its bytes, a link by its target, a folder as such.
    std::map<std::string, std::string> DataEntries() const {
        std::map<std::string, std::string> entries;
        for (const fs::directory_entry &top : fs::directory_iterator(c)) {
            if (top.path().filename().string().rfind("Kavru", 0) != 0) continue;
            std::vector<fs::path> paths{top.path()};
            if (top.is_directory() && !top.is_symlink())
                for (const auto &inner : fs::recursive_directory_iterator(top.path()))
                    paths.push_back(inner.path());
            for (const fs::path &p : paths) {
                std::string key = p.lexically_relative(c).string();
                if (std::optional<std::string> link = TempDrives::LinkTarget(p.string()))
                    entries[key] = "link to " + *link;
                else if (fs::is_directory(p))
                    entries[key] = "folder";
                else
                    entries[key] = TempDrives::ReadBytes(p.string());
            }
        }
        return entries;
    }

    std::vector<std::string> immutable_;
};

const FaultCase Cases[] = {
    // Start-up: the first snapshot cannot be made, and the window never shows.
    {"StartUpDataFolderAFile", false, When::StartUp, [](FaultTableTest &t) { t.DataFolderAFile(); },
     false, CannotCreateSnapshot.c_str()},
    {"StartUpDataFolderReadOnly", false, When::StartUp,
     [](FaultTableTest &t) { t.DataFolderReadOnly(); }, true, CannotCreateSnapshot.c_str()},
    {"StartUpSnapshotFileNotMade", false, When::StartUp,
     [](FaultTableTest &t) { t.StepFails(FileStep::Create, "czenkai.txt", EACCES); }, false,
     CannotCreateSnapshot.c_str()},
    {"StartUpFullDiskForTheSnapshotFile", false, When::StartUp,
     [](FaultTableTest &t) { t.StepFails(FileStep::Write, "czenkai.txt", ENOSPC); }, false,
     WriteError.c_str()},
    {"StartUpFullDiskForTheBackupFile", false, When::StartUp,
     [](FaultTableTest &t) { t.StepFails(FileStep::Write, "czenkai.bak", ENOSPC); }, false,
     WriteError.c_str()},
    {"StartUpBackupFileNotFlushed", false, When::StartUp,
     [](FaultTableTest &t) { t.StepFails(FileStep::Sync, "czenkai.bak", EIO); }, false,
     WriteError.c_str()},
    {"StartUpBackupFileNotPutInPlace", false, When::StartUp,
     [](FaultTableTest &t) { t.StepFails(FileStep::Replace, "czenkai.bak", EIO); }, false,
     CannotCreateBackup.c_str()},
    // With a snapshot file start-up writes nothing, so a read-only data folder is fine.
    {"StartUpDataFolderReadOnlyWithSnapshot", true, When::StartUp,
     [](FaultTableTest &t) { t.DataFolderReadOnly(); }, true, nullptr},

    // Update file: neither snapshot file is replaced by anything short.
    {"UpdateFileDataFolderMissing", true, When::UpdateFile,
     [](FaultTableTest &t) { t.DataFolderMovedAway(); }, false, CannotCreateSnapshot.c_str()},
    {"UpdateFileDataFolderReadOnly", true, When::UpdateFile,
     [](FaultTableTest &t) { t.DataFolderReadOnly(); }, true, CannotCreateSnapshot.c_str()},
    {"UpdateFileFullDiskForTheSnapshotFile", true, When::UpdateFile,
     [](FaultTableTest &t) { t.StepFails(FileStep::Write, "czenkai.txt", ENOSPC); }, false,
     WriteError.c_str()},
    {"UpdateFileSnapshotFileNotFlushed", true, When::UpdateFile,
     [](FaultTableTest &t) { t.StepFails(FileStep::Sync, "czenkai.txt", EIO); }, false,
     WriteError.c_str()},
    {"UpdateFileFullDiskForTheBackupFile", true, When::UpdateFile,
     [](FaultTableTest &t) { t.StepFails(FileStep::Write, "czenkai.bak", ENOSPC); }, false,
     WriteError.c_str()},
    {"UpdateFileBackupFileNotMade", true, When::UpdateFile,
     [](FaultTableTest &t) { t.StepFails(FileStep::Create, "czenkai.bak", EMFILE); }, false,
     CannotCreateBackup.c_str()},
    // The backup is moved over the old one first: when that fails, nothing is moved.
    {"UpdateFileBackupFileNotPutInPlace", true, When::UpdateFile,
     [](FaultTableTest &t) { t.StepFails(FileStep::Replace, "czenkai.bak", EBUSY); }, false,
     CannotCreateBackup.c_str()},
    {"UpdateFileBackupAFolder", true, When::UpdateFile,
     [](FaultTableTest &t) { t.AFolderFor("czenkai.bak"); }, false, CannotCreateBackup.c_str()},
    // Read-only files are not replaced, whoever the program runs as.
    {"UpdateFileSnapshotFileReadOnly", true, When::UpdateFile,
     [](FaultTableTest &t) { TempDrives::MakeReadOnly(t.kavru + "/czenkai.txt"); }, false,
     CannotCreateSnapshot.c_str()},
    {"UpdateFileBackupFileReadOnly", true, When::UpdateFile,
     [](FaultTableTest &t) { TempDrives::MakeReadOnly(t.kavru + "/czenkai.bak"); }, false,
     CannotCreateBackup.c_str()},

    // Compare: the log file cannot be saved.
    {"CompareDataFolderMissing", true, When::Compare,
     [](FaultTableTest &t) { t.DataFolderMovedAway(); }, false, CannotCreateLog.c_str()},
    {"CompareDataFolderReadOnly", true, When::Compare,
     [](FaultTableTest &t) { t.DataFolderReadOnly(); }, true, CannotCreateLog.c_str()},
    {"CompareFullDiskForTheLogFile", true, When::Compare,
     [](FaultTableTest &t) { t.StepFails(FileStep::Write, "Z97050390503.log", ENOSPC); }, false,
     WriteError.c_str()},
    {"CompareLogFileNotFlushed", true, When::Compare,
     [](FaultTableTest &t) { t.StepFails(FileStep::Sync, "Z97050390503.log", EIO); }, false,
     WriteError.c_str()},
    {"CompareLogFileNotPutInPlace", true, When::Compare,
     [](FaultTableTest &t) { t.StepFails(FileStep::Replace, "Z97050390503.log", EXDEV); }, false,
     CannotCreateLog.c_str()},
    {"CompareLogFileReadOnly", true, When::Compare,
     [](FaultTableTest &t) { t.ReadOnly("Z97050390503.log"); }, false, CannotCreateLog.c_str()},

    // Start: the snapshot file changed after start-up; the backup takes its place.
    {"StartSnapshotFileRemoved", true, When::Start,
     [](FaultTableTest &t) { t.SnapshotReplacedBy(""); }, false, BackupForUnopened.c_str(),
     MB_ICONWARNING | MB_OK},
    {"StartSnapshotFileADanglingLink", true, When::Start,
     [](FaultTableTest &t) { t.SnapshotReplacedBy(t.kavru + "/gone.txt"); }, false,
     BackupForUnopened.c_str(), MB_ICONWARNING | MB_OK},
    // /proc/self/mem is a file of size 0 whose reads fail: none is made, as a file of
    // size 0 holds no snapshot.
    {"StartSnapshotFileOfSizeZeroUnreadable", true, When::Start,
     [](FaultTableTest &t) { t.SnapshotReplacedBy("/proc/self/mem"); }, false,
     BackupForNotInForm.c_str(), MB_ICONWARNING | MB_OK},
    {"StartSnapshotFileAFolder", true, When::Start,
     [](FaultTableTest &t) { t.AFolderFor("czenkai.txt"); }, false, BackupForUnopened.c_str(),
     MB_ICONWARNING | MB_OK},
    // Start only reads: a read-only snapshot file loads.
    {"StartSnapshotFileReadOnly", true, When::Start,
     [](FaultTableTest &t) { TempDrives::MakeReadOnly(t.kavru + "/czenkai.txt"); }, false, nullptr},
};

TEST_P(FaultTableTest, TheFailureIsShownAndTheDataFolderStaysAsItWas) {
    const FaultCase &row = GetParam();
    if (row.readOnly && !ReadOnlyFolders())
        GTEST_SKIP() << "the file system keeps no immutable flag here";
    if (row.snapshotFiles) {
        TempDrives::MakeFile(kavru + "/czenkai.txt", Snapshot);
        TempDrives::MakeFile(kavru + "/czenkai.bak", Backup);
    }

    std::map<std::string, std::string> before;
    auto breakNow = [&] {
        row.fault(*this);
        before = DataEntries();
    };
    if (row.when == When::StartUp) breakNow();
    bool ran = false;
    app.Widgets().OnRun = [&] {
        ran = true;
        if (row.when == When::Start) breakNow();
        Form1->K1->Click();
        if (row.when == When::Start) {
            // Start goes on as usual, with the lines that name the snapshot it loaded.
            EXPECT_EQ(Form1->Memo1->Lines->Count(), 2);
            EXPECT_TRUE(Form1->Button2->Visible);
        }
        if (row.when == When::UpdateFile) {
            breakNow();
            Form1->Button1->Click();
            EXPECT_EQ(Form1->Memo1->Lines->Count(), 2);  // the start lines alone
        }
        if (row.when == When::Compare) {
            breakNow();
            Form1->Button2->Click();
            // The report is there and the buttons are shown; the hour-glass stays.
            int lines = Form1->Memo1->Lines->Count();
            ASSERT_GT(lines, 20);
            EXPECT_EQ(Form1->Memo1->Lines->Get(lines - 1).Bytes(), ClosingLine);
            EXPECT_TRUE(Form1->Button1->Visible);
            EXPECT_TRUE(Form1->Button3->Visible);
            EXPECT_EQ(Form1->Button2->Cursor, crHourGlass);
        }
        Form1->Close1->Click();
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);

    // A failing start-up ends the program before its window shows; else it goes on.
    EXPECT_EQ(ran, row.when != When::StartUp || row.message == nullptr);
    const auto &boxes = app.Widgets().MessageBoxes;
    if (row.message == nullptr) {
        EXPECT_TRUE(boxes.empty());
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text.Bytes(), row.message);
        EXPECT_EQ(boxes[0].Caption.Bytes(), "quindral");
        EXPECT_EQ(boxes[0].Flags, row.flags);
    }
    EXPECT_EQ(DataEntries(), before);
}

// Each file goes to the disk whole before it replaces the old one, and its folder after:
// the first snapshot at start-up, the log file of Compare, then both files of Update
// file, whose new files are both on the disk before either is put in place.
TEST_F(FaultTableTest, EachFileIsWrittenFlushedPutInPlaceThenItsFolderFlushed) {
    app.Widgets().OnRun = [&] {
        Form1->K1->Click();
        Form1->Button2->Click();
        Form1->Button1->Click();
        Form1->Close1->Click();
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(app.Widgets().MessageBoxes.empty());
    const std::string txt = " C:\\Kavru\\czenkai.txt";
    const std::string bak = " C:\\Kavru\\czenkai.bak";
    const std::string log = " C:\\Kavru\\Z97050390503.log";
    const std::vector<std::string> snapshots = {
        "Create" + txt, "Write" + txt,   "Sync" + txt,       "Create" + bak,  "Write" + bak,
        "Sync" + bak,   "Replace" + bak, "SyncFolder" + bak, "Replace" + txt, "SyncFolder" + txt,
    };
    std::vector<std::string> expected = snapshots;  // the first start
    for (const char *step : {"Create", "Write", "Sync", "Replace", "SyncFolder"})
        expected.push_back(step + log);
    expected.insert(expected.end(), snapshots.begin(), snapshots.end());  // Update file
    EXPECT_EQ(steps.Taken(), expected);
}

INSTANTIATE_TEST_SUITE_P(EachFileOperation, FaultTableTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<FaultCase> &param) {
                             return std::string(param.param.name);
                         });

}  // namespace
