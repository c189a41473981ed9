// The first start: with no snapshot file, a real scan of the drive becomes the data
// folder's snapshot file and backup; with one, nothing is scanned or written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "scan/RunState.h"
#include "snapshot/Snapshot.h"
#include "support/HostDifference.h"
#include "support/RunStateReset.h"
#include "support/Snapshots.h"
#include "support/TempDrives.h"

namespace {

using support::TempDrives;

class FirstSnapshot : public ::testing::Test {
protected:
    RunStateReset reset;
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    std::string kavru = c + "/Kavru";
    support::FixedClock clock{support::FirstStartTime};

    void SetUp() override {
        support::MakeFirstStartDrive(c);
        DriveText = "C:";
        WinDirName = "Windows";
    }

    // Each entry of the data folder: a link by what it holds, a file by its bytes.
    std::map<std::string, std::string> Entries() const {
        std::map<std::string, std::string> entries;
        for (const auto &entry : std::filesystem::directory_iterator(kavru)) {
            std::string path = entry.path().string();
            std::optional<std::string> link = TempDrives::LinkTarget(path);
            entries[entry.path().filename().string()] =
                link ? "link to " + *link : TempDrives::ReadBytes(path);
        }
        return entries;
    }
};

const std::string &ScanBytes = support::FirstStartScan;

TEST_F(FirstSnapshot, CreatesTheDataFolderAndBothFilesFromAScan) {
    CreateFirstSnapshot();

    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), ScanBytes);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), ScanBytes);
    EXPECT_EQ(PrevDate.Bytes(), "98/06/01");
    EXPECT_EQ(PrevTime.Bytes(), "21:04:37");
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(PrevNames[i], NowNames[i]) << i;
        EXPECT_EQ(PrevStamps[i], NowStamps[i]) << i;
    }
    EXPECT_EQ(PrevCount, 9);
    EXPECT_EQ(PrevStart, 1);
    EXPECT_EQ(ListIndex, 0);
    EXPECT_EQ(SearchRec.FindHandle, nullptr);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(c));
}

// The data folder is there already, with neither snapshot file: it is used as it is.
TEST_F(FirstSnapshot, UsesADataFolderThatExists) {
    TempDrives::MakeFile(kavru + "/Z980531230000.log", "log\r\n");
    EXPECT_EQ(CreateFirstSnapshot().Bytes(), "");
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), ScanBytes);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.bak"), ScanBytes);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/Z980531230000.log"), "log\r\n");
}

// A first start is a data folder with neither file. Where either stands, whatever it is,
// nothing is scanned or written: the backup, the only snapshot left where the snapshot
// file was deleted, stays byte for byte for Start to compare with.
TEST_F(FirstSnapshot, EitherFileStandingMakesNoFirstStart) {
    struct Case {
        const char *what;
        void (*make)(const std::string &kavru);
        bool standsUnderWine = true;
    } cases[] = {
        {"the backup alone, the snapshot file deleted",
         [](const std::string &k) { TempDrives::MakeFile(k + "/czenkai.bak", "old backup\r\n"); }},
        {"a read-only backup alone",
         [](const std::string &k) {
             TempDrives::MakeReadOnly(TempDrives::MakeFile(k + "/czenkai.bak", "old\r\n"));
         }},
        {"a dangling link at the snapshot file, the backup beside it",
         [](const std::string &k) {
             TempDrives::MakeLink("gone.txt", k + "/czenkai.txt");
             TempDrives::MakeFile(k + "/czenkai.bak", "old backup\r\n");
         }},
        {"a link loop at the snapshot file, the backup beside it",
         [](const std::string &k) {
             TempDrives::MakeLink("czenkai.txt", k + "/czenkai.txt");
             TempDrives::MakeFile(k + "/czenkai.bak", "old backup\r\n");
         }},
        {"dangling links at both names",
         [](const std::string &k) {
             TempDrives::MakeLink("gone.txt", k + "/czenkai.txt");
             TempDrives::MakeLink("gone.bak", k + "/czenkai.bak");
         },
         false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ResetRunState();
        DriveText = "C:";
        WinDirName = "Windows";
        TempDrives::RemoveAll(kavru);
        TempDrives::MakeFolder(kavru);
        k.make(kavru);
        std::map<std::string, std::string> before = Entries();

        EXPECT_EQ(CreateFirstSnapshot().Bytes(), "");
        if (!support::HostDifference(true, k.standsUnderWine,
                                     "Wine follows a link to tell whether an entry stands, so "
                                     "a dangling one is not there to a Windows program")) {
            // A first start, which replaces the links as entries, never through them.
            EXPECT_EQ(Entries(), (std::map<std::string, std::string>{{"czenkai.bak", ScanBytes},
                                                                     {"czenkai.txt", ScanBytes}}));
            continue;
        }
        EXPECT_EQ(Entries(), before);
        EXPECT_TRUE(NowDate.IsEmpty());  // no scan
        EXPECT_EQ(PrevStart, 0);
    }
}

TEST_F(FirstSnapshot, ASnapshotFileThatExistsIsLeftAlone) {
    for (const char *name : {"czenkai.txt", "CZENKAI.TXT"}) {
        SCOPED_TRACE(name);
        ResetRunState();
        DriveText = "C:";
        WinDirName = "Windows";
        std::filesystem::remove_all(kavru);
        std::string file = TempDrives::MakeFile(kavru + "/" + name, "kept\r\n");
        ::chmod(file.c_str(), 0444);  // a read-only file is found as well

        CreateFirstSnapshot();
        EXPECT_EQ(TempDrives::ReadBytes(file), "kept\r\n");
        EXPECT_FALSE(std::filesystem::exists(kavru + "/czenkai.bak"));
        EXPECT_TRUE(NowDate.IsEmpty());  // no scan
        EXPECT_TRUE(NowNames[0].IsEmpty());
        EXPECT_EQ(PrevStart, 0);
        EXPECT_EQ(SearchRec.FindHandle, nullptr);
        ::chmod(file.c_str(), 0644);  // Windows removes no read-only file
    }
}

// Where the data folder cannot be made, the first start fails with the file's path.
TEST_F(FirstSnapshot, ADataFolderThatCannotBeMadeRaisesTheCreateError) {
    TempDrives::MakeFile(kavru, "a file where the folder belongs");
    try {
        CreateFirstSnapshot();
        ADD_FAILURE() << "created";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message.Bytes(),
                  "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt "
                  "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1");
    }
    EXPECT_EQ(TempDrives::ReadBytes(kavru), "a file where the folder belongs");
    EXPECT_EQ(SearchRec.FindHandle, nullptr);
    EXPECT_EQ(SnapFile, nullptr);
}

}  // namespace
