// Files that another user planted in the data folder, which lies at the root of a drive
// where others may write: links and hard links at the names the program writes (the
// old fixed names of the files written beside the snapshot files, in any letter case,
// and the log file's name, which the clock gives away), and a data folder that is a
// link to a folder elsewhere. Whether the program runs as root or as an ordinary user
// (through setpriv), the file or folder such a link leads to stays byte for byte as it
// was; only the user's own link to a data folder is followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/Snapshots.h"
#include "support/TempDrives.h"

namespace {

namespace fs = std::filesystem;
using support::TempDrives;

constexpr uid_t Root = 0;
constexpr uid_t OrdinaryUser = 65534;  // nobody
constexpr uid_t OtherUser = 4242;      // who planted the links

const std::string &Snapshot = support::SnapshotOf970501;
const std::string Victim = "#!/bin/sh\necho the victim's own lines\n";

// The box the program reports: the stop icon (10), "ﾌｧｲﾙ %s を作成できません" and ".".
const std::string CannotCreateLog =
    "10\t\xCC\xA7\xB2\xD9 C:\\Kavru\\Z97050390503.log "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";

// "ﾌｫﾙﾀﾞｰ %s は他のﾕｰｻﾞｰのﾘﾝｸなので使用できません" and ".", with the stop icon: at
// start-up and at Start alike.
const std::string ForeignDataFolder =
    "10\t\xCC\xAB\xD9\xC0\xDE\xB0 C:\\Kavru \x82\xCD\x91\xBC\x82\xCC\xD5\xB0\xBB\xDE\xB0\x82\xCC"
    "\xD8\xDD\xB8\x82\xC8\x82\xCC\x82\xC5\x8E\x67\x97\x70\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1."
    "\n";
const std::string ForeignDataFolderTwice = ForeignDataFolder + ForeignDataFolder;
const std::string ForeignDataFolderThenNoLog = ForeignDataFolderTwice + CannotCreateLog;
// The warning (30) that the snapshot file cannot be opened and the backup is used.
const std::string BackupUsed =
    "30\t\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xF0\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1"
    "\x81\x42\n\x91\xE3\x82\xED\x82\xE8\x82\xC9\xCA\xDE\xAF\xB8\xB1\xAF\xCC\xDF "
    "C:\\Kavru\\czenkai.bak "
    "(97/05/01 18:20:07) \x82\xC6\x94\xE4\x8A\x72\x82\xB5\x82\xDC\x82\xB7\x81\x42\n";

// What one run leaves: the program's boxes and its exit status.
struct Outcome {
    int status = -1;
    std::string boxes;
};

// Starts the program with `command` (and `option`, where given) from the folder `cwd`,
// its standard output to `out`: as it is for root, and through setpriv for any other user.
pid_t StartProgram(const char *command, uid_t user, const std::string &cwd, int out,
                   const char *option = nullptr) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        if (user == Root) {
            ::execl(PLANTED_PROGRAM, PLANTED_PROGRAM, command, option,
                    static_cast<char *>(nullptr));
        } else {
            std::string uid = "--reuid=" + std::to_string(user);
            std::string gid = "--regid=" + std::to_string(user);
            ::execlp("setpriv", "setpriv", uid.c_str(), gid.c_str(), "--clear-groups", "--",
                     PLANTED_PROGRAM, command, option, static_cast<char *>(nullptr));
        }
        ::_exit(127);
    }
    return pid;
}

// Runs the program with `command` from the folder `cwd` to its end.
Outcome RunProgram(const char *command, uid_t user, const std::string &cwd,
                   const char *option = nullptr) {
    int out[2];
    if (::pipe(out) != 0) return {};
    ::fcntl(out[0], F_SETFD, FD_CLOEXEC);
    pid_t pid = StartProgram(command, user, cwd, out[1], option);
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
    // A data folder that is another user's link is not followed: said once at start-up,
    // where the window still opens, and once at Start, which then does nothing else.
    {"DataFolderAnotherUsersLinkAtTheFirstStart", "first",
     [](Drive &d) { Drive::Link(d.elsewhere, d.kavru, OtherUser); }, &ForeignDataFolder, nullptr},
    {"DataFolderAnotherUsersLinkToTheirBaselineAtStart", "start",
     [](Drive &d) {
         TempDrives::MakeFile(d.elsewhere + "/czenkai.txt", Snapshot);
         TempDrives::MakeFile(d.elsewhere + "/czenkai.bak", Snapshot);
         Drive::Link(d.elsewhere, d.kavru, OtherUser);
     },
     &ForeignDataFolderTwice, nullptr},
    // Damaged files behind it are not kept aside under new names there.
    {"DataFolderAnotherUsersLinkToDamagedFilesAtStart", "start",
     [](Drive &d) {
         TempDrives::MakeFile(d.elsewhere + "/czenkai.txt", "damaged");
         TempDrives::MakeFile(d.elsewhere + "/czenkai.bak", "damaged");
         Drive::Link(d.elsewhere, d.kavru, OtherUser);
     },
     &ForeignDataFolderTwice, nullptr},
    {"DataFolderAnotherUsersLinkAtCompare", "compare",
     [](Drive &d) {
         TempDrives::MakeFile(d.elsewhere + "/czenkai.txt", Snapshot);
         Drive::Link(d.elsewhere, d.kavru, OtherUser);
     },
     &ForeignDataFolderThenNoLog, nullptr},
    // Another user's link at the snapshot file's name is not read: Start compares with
    // the backup.
    {"SnapshotFileAnotherUsersLinkAtStart", "start",
     [](Drive &d) {
         d.DataFolder(true);
         TempDrives::MakeFile(d.elsewhere + "/czenkai.txt",
                              "97/05/02\r\n 8:00:00\r\n*\r\n *\r\n*\r\n *\r\n");
         ASSERT_EQ(::unlink((d.kavru + "/czenkai.txt").c_str()), 0);
         Drive::Link(d.elsewhere + "/czenkai.txt", d.kavru + "/czenkai.txt", OtherUser);
     },
     &BackupUsed, nullptr},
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

// ---- Crashes --------------------------------------------------------------------------

// A program killed while it writes leaves no more than one file of its own beside the
// snapshot files, however often it is killed: a new file without a name until it is
// whole where the file system makes such files, and on every write the removal of what
// killed writers left, which a live writer's lock keeps from its own file.
struct CrashCase {
    const char *name;
    int instances;       // started together each time
    const char *option;  // "named": new files with a name from the start
    bool ordinaryUser;   // run as nobody where the tests run as root; else as root
};

void PrintTo(const CrashCase &k, std::ostream *os) { *os << k.name; }

// Each way as one of the two users, so that both users see each kind of new file.
const CrashCase Crashes[] = {
    {"OneInstance", 1, nullptr, false},
    {"TwoInstancesTogether", 2, nullptr, true},
    {"OneInstanceNamedNewFiles", 1, "named", true},
    {"TwoInstancesTogetherNamedNewFiles", 2, "named", false},
};

// The data folder's entries whose names end in ".tmp".
std::vector<std::string> Temporaries(const std::string &kavru) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(kavru, ec)) {
        std::string name = e.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) found.push_back(name);
    }
    return found;
}

class CrashTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashTest, KilledFirstStartsLeaveAtMostOneTemporary) {
    const CrashCase &k = GetParam();
    constexpr int Kills = 40;
    constexpr int Entries = 20000;
    uid_t user = ::geteuid() == Root && k.ordinaryUser ? OrdinaryUser : ::geteuid();
    {
        Drive d(user);
        for (int i = 0; i < Entries; ++i)
            TempDrives::MakeFile(d.c + "/Windows/F" + std::to_string(i) + ".DLL");
        d.DataFolder(false);
        int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(devNull, 0);

        // How long one whole first start takes: the kills fall anywhere within it.
        auto begin = std::chrono::steady_clock::now();
        ASSERT_EQ(RunProgram("first", user, d.drives.Temp(), k.option).status, 0);
        auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - begin);

        std::mt19937 random(20261213u + static_cast<unsigned>(k.instances));
        std::uniform_int_distribution<long long> moment(0, whole.count());
        std::size_t mostLeft = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            // Each round is a first start again; what earlier rounds left stays.
            ::unlink((d.kavru + "/czenkai.txt").c_str());
            ::unlink((d.kavru + "/czenkai.bak").c_str());
            std::vector<pid_t> running;
            for (int i = 0; i < k.instances; ++i)
                running.push_back(StartProgram("first", user, d.drives.Temp(), devNull, k.option));
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            for (pid_t pid : running) ::kill(pid, SIGKILL);
            for (pid_t pid : running) ::waitpid(pid, nullptr, 0);
            mostLeft = std::max(mostLeft, Temporaries(d.kavru).size());
        }
        RecordProperty("most_left_by_the_kills", std::to_string(mostLeft));
        std::printf("most temporaries left by the kills: %zu\n", mostLeft);
        ::close(devNull);

        // One run that writes: a first start, so with neither snapshot file standing (a
        // kill between the two moves leaves the backup alone, which is no first start).
        ::unlink((d.kavru + "/czenkai.txt").c_str());
        ::unlink((d.kavru + "/czenkai.bak").c_str());
        ASSERT_EQ(RunProgram("first", user, d.drives.Temp(), k.option).status, 0);
        EXPECT_LE(Temporaries(d.kavru).size(), 1u)
            << ::testing::PrintToString(Temporaries(d.kavru));
        std::string snapshot = TempDrives::ReadBytes(d.kavru + "/czenkai.txt");
        EXPECT_EQ(snapshot.rfind("97/05/03\r\n 9:05:03\r\n", 0), 0u);
        ASSERT_GE(snapshot.size(), 9u);
        EXPECT_EQ(snapshot.substr(snapshot.size() - 9), "\r\n*\r\n *\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, CrashTest, ::testing::ValuesIn(Crashes),
                         [](const ::testing::TestParamInfo<CrashCase> &param) {
                             return std::string(param.param.name);
                         });

}  // namespace
