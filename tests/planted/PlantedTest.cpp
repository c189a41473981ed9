// Files that another user planted in the data folder, which lies at the root of a drive
// where others may write: links and hard links at the names the program writes (the
// old fixed names of the files written beside the snapshot files, in any letter case,
// and the log file's name, which the clock gives away), and a data folder that is a
// link to a folder elsewhere. Whether the program runs as root or as an ordinary user
// (through setpriv), the file or folder such a link leads to stays byte for byte as it
// was; only the user's own link to a data folder is followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "support/TempDrives.h"

namespace {

namespace fs = std::filesystem;
using support::TempDrives;

constexpr uid_t Root = 0;
constexpr uid_t OrdinaryUser = 65534;  // nobody
constexpr uid_t OtherUser = 4242;      // who planted the links

const std::string Snapshot =
    "97/05/01\r\n 18:20:07\r\n"
    "C:\\Windows\\ALPHA.INI\r\n 97/04/28 10:00:00\r\n"
    "*\r\n *\r\n"
    "C:\\Windows\\System\\Kernel32.dll\r\n 96/08/24 11:11:00\r\n"
    "*\r\n *\r\n";
const std::string Victim = "#!/bin/sh\necho the victim's own lines\n";

// The boxes the program reports: the stop icon (10), "ﾌｧｲﾙ %s を作成できません" and ".".
const std::string CannotCreateSnapshot =
    "10\t\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";
const std::string CannotCreateLog =
    "10\t\xCC\xA7\xB2\xD9 C:\\Kavru\\Z97050390503.log "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";

// What one run leaves: the program's boxes and its exit status.
struct Outcome {
    int status = -1;
    std::string boxes;
};

// Runs the program with `command` from the folder `cwd`: as it is for root, and through
// setpriv for any other user.
Outcome RunProgram(const char *command, uid_t user, const std::string &cwd) {
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        if (user == Root) {
            ::execl(PLANTED_PROGRAM, PLANTED_PROGRAM, command, static_cast<char *>(nullptr));
        } else {
            std::string uid = "--reuid=" + std::to_string(user);
            std::string gid = "--regid=" + std::to_string(user);
            ::execlp("setpriv", "setpriv", uid.c_str(), gid.c_str(), "--clear-groups", "--",
                     PLANTED_PROGRAM, command, static_cast<char *>(nullptr));
        }
        ::_exit(127);
    }
    ::close(out[1]);
    Outcome outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
        outcome.boxes.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// One drive C, at whose root everyone may write, with a Windows folder; the data folder
// belongs to the user the program runs as. Outside the drive, a file and a folder of
// that user's, the victims.
struct Drive {
    explicit Drive(uid_t runAs) : user(runAs) {
        // Every user must reach the prefix and the drive.
        ::chmod(drives.Temp().c_str(), 0755);
        ::chmod(drives.Prefix().c_str(), 0755);
        ::chmod((drives.Prefix() + "/dosdevices").c_str(), 0755);
        ::chmod(c.c_str(), 0777);
        TempDrives::MakeFile(c + "/Windows/ALPHA.INI", "[alpha]\r\n");
        TempDrives::MakeFile(c + "/Windows/System/Kernel32.dll", "MZ");
        TempDrives::MakeFile(victim, Victim);
        TempDrives::MakeFolder(elsewhere);
        ::chown(victim.c_str(), user, user);
        ::chown(elsewhere.c_str(), user, user);
    }
    void DataFolder(bool withSnapshot) {
        TempDrives::MakeFolder(kavru);
        ::chown(kavru.c_str(), user, user);
        if (!withSnapshot) return;
        for (const char *name : {"/czenkai.txt", "/czenkai.bak"}) {
            TempDrives::MakeFile(kavru + name, Snapshot);
            ::chown((kavru + name).c_str(), user, user);
        }
    }
    // A link at `at` to `to`, made by `owner`.
    static void Link(const std::string &to, const std::string &at, uid_t owner) {
        ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0) << at;
        ASSERT_EQ(::lchown(at.c_str(), owner, owner), 0) << at;
    }

    // Each entry below `folder`: a file by its bytes, a link by its target.
    static std::map<std::string, std::string> Contents(const std::string &folder) {
        std::map<std::string, std::string> entries;
        for (const auto &e : fs::recursive_directory_iterator(folder)) {
            std::string key = e.path().lexically_relative(folder).string();
            if (e.is_symlink())
                entries[key] = "link to " + fs::read_symlink(e.path()).string();
            else if (e.is_directory())
                entries[key] = "folder";
            else
                entries[key] = TempDrives::ReadBytes(e.path().string());
        }
        return entries;
    }

    uid_t user;
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    std::string kavru = c + "/Kavru";
    std::string victim = drives.Temp() + "/victim.sh";
    std::string elsewhere = drives.Temp() + "/elsewhere";
};

struct PlantedCase {
    const char *name;
    const char *command;  // first, update or compare
    void (*plant)(Drive &);
    const std::string *boxes;  // what the program shows; none: no box
    // The entry of the data folder the program writes, found as every name is, in any
    // letter case; none where it writes nothing.
    const char *written;
};

void PrintTo(const PlantedCase &k, std::ostream *os) { *os << k.name; }

const PlantedCase Cases[] = {
    {"LinkAtTheSnapshotFilesOldNewName", "update",
     [](Drive &d) {
         d.DataFolder(true);
         Drive::Link(d.victim, d.kavru + "/czenkai.txt.tmp", OtherUser);
     },
     nullptr, "czenkai.txt"},
    {"LinkAtTheBackupFilesOldNewNameInCapitals", "update",
     [](Drive &d) {
         d.DataFolder(true);
         Drive::Link(d.victim, d.kavru + "/CZENKAI.BAK.TMP", OtherUser);
     },
     nullptr, "czenkai.bak"},
    {"HardLinkAtTheSnapshotFilesOldNewName", "update",
     [](Drive &d) {
         d.DataFolder(true);
         ASSERT_EQ(::link(d.victim.c_str(), (d.kavru + "/czenkai.txt.tmp").c_str()), 0);
     },
     nullptr, "czenkai.txt"},
    {"LinkAtTheFirstSnapshotsOldNewName", "first",
     [](Drive &d) {
         d.DataFolder(false);
         Drive::Link(d.victim, d.kavru + "/czenkai.txt.tmp", OtherUser);
     },
     nullptr, "czenkai.txt"},
    {"LinkAtTheLogFilesName", "compare",
     [](Drive &d) {
         d.DataFolder(true);
         Drive::Link(d.victim, d.kavru + "/Z97050390503.log", OtherUser);
     },
     nullptr, "Z97050390503.log"},
    {"HardLinkAtTheLogFilesNameInOtherCase", "compare",
     [](Drive &d) {
         d.DataFolder(true);
         ASSERT_EQ(::link(d.victim.c_str(), (d.kavru + "/z97050390503.LOG").c_str()), 0);
     },
     nullptr, "z97050390503.LOG"},
    // A data folder that is another user's link is not followed: the create error.
    {"DataFolderAnotherUsersLinkAtTheFirstStart", "first",
     [](Drive &d) { Drive::Link(d.elsewhere, d.kavru, OtherUser); }, &CannotCreateSnapshot,
     nullptr},
    {"DataFolderAnotherUsersLinkAtCompare", "compare",
     [](Drive &d) {
         TempDrives::MakeFile(d.elsewhere + "/czenkai.txt", Snapshot);
         Drive::Link(d.elsewhere, d.kavru, OtherUser);
     },
     &CannotCreateLog, nullptr},
};

class PlantedTest : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedTest, NothingIsWrittenThroughWhatWasPlanted) {
    const PlantedCase &k = GetParam();
    if (::geteuid() != Root) GTEST_SKIP() << "planting as another user needs root";
    for (uid_t user : {Root, OrdinaryUser}) {
        SCOPED_TRACE(user == Root ? "as root" : "as an ordinary user");
        Drive d(user);
        k.plant(d);
        if (::testing::Test::HasFatalFailure()) return;
        auto elsewhere = Drive::Contents(d.elsewhere);

        Outcome run = RunProgram(k.command, user, d.drives.Temp());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.boxes, k.boxes != nullptr ? *k.boxes : "");
        EXPECT_EQ(TempDrives::ReadBytes(d.victim), Victim);
        EXPECT_EQ(Drive::Contents(d.elsewhere), elsewhere);
        if (k.written != nullptr) {
            // The program's file is its own, in the data folder.
            struct stat st {};
            ASSERT_EQ(::lstat((d.kavru + "/" + k.written).c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_uid, user);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachPlant, PlantedTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<PlantedCase> &param) {
                             return std::string(param.param.name);
                         });

// The user's own link as the data folder is followed, as Linux follows links in shared
// folders that belong to whoever follows them.
TEST(PlantedDataFolder, TheUsersOwnLinkIsFollowed) {
    if (::geteuid() != Root) GTEST_SKIP() << "running as another user needs root";
    for (uid_t user : {Root, OrdinaryUser}) {
        SCOPED_TRACE(user == Root ? "as root" : "as an ordinary user");
        Drive d(user);
        Drive::Link(d.elsewhere, d.kavru, user);
        Outcome run = RunProgram("first", user, d.drives.Temp());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.boxes, "");
        auto there = Drive::Contents(d.elsewhere);
        ASSERT_EQ(there.size(), 2u);
        EXPECT_EQ(there["czenkai.txt"], there["czenkai.bak"]);
        EXPECT_EQ(there["czenkai.txt"].rfind("97/05/03\r\n 9:05:03\r\nC:\\Windows\\", 0), 0u);
    }
}

}  // namespace
