// Saving a string list as a text file: its bytes, and a file that is written whole or
// not at all, never through whatever stands at its name.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/Classes.hpp"
#include "platform/rtl/SysUtils.hpp"
#include "support/FileSteps.h"
#include "support/TempDrives.h"

namespace {

using support::TempDrives;

const std::string CreateErrorZ1 =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\Z1.log "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
const std::string WriteError =
    "\xBD\xC4\xD8\xB0\xD1\x82\xD6\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\xB4\xD7\xB0";

using support::Entries;

TStringList ListOf(const std::vector<std::string> &lines) {
    TStringList list;
    for (const std::string &line : lines) list.Add(AnsiString::FromBytes(line));
    return list;
}

bool Exists(const std::string &hostPath) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(hostPath, ec));
}

TEST(StringsSaveToFile, EveryLineEndsWithCrLfTheLastToo) {
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    TempDrives::MakeFolder(c + "/Kavru");

    struct Case {
        std::vector<std::string> lines;
        std::string bytes;
    } cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"a"}, "a\r\n"},
        // Code page bytes go out as they are, a trail byte 5C included.
        {{"\x95\x5C\x8E\xA6.dll", "", "  \x81\x40 "},
         "\x95\x5C\x8E\xA6.dll\r\n\r\n  \x81\x40 \r\n"},
    };
    for (const Case &k : cases) {
        ListOf(k.lines).SaveToFile("C:\\Kavru\\Z1.log");
        EXPECT_EQ(TempDrives::ReadBytes(c + "/Kavru/Z1.log"), k.bytes);
    }
}

TEST(StringsSaveToFile, AnExistingFileIsEmptiedFirstAndFoundWithoutRegardToCase) {
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    TempDrives::MakeFile(c + "/KAVRU/z1.LOG", "an older and longer text\r\nline two\r\n");

    ListOf({"new"}).SaveToFile("C:\\Kavru\\Z1.log");

    EXPECT_EQ(TempDrives::ReadBytes(c + "/KAVRU/z1.LOG"), "new\r\n");
    EXPECT_EQ(Entries(c + "/KAVRU"), (std::vector<std::string>{"z1.LOG"}));
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"KAVRU"}));
}

TEST(StringsSaveToFile, AFileThatCannotBeCreatedRaisesWithTheWindowsPath) {
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    TempDrives::MakeFolder(c + "/Kavru/Folder.log");

    struct Case {
        const char *path;
        std::string message;
    } cases[] = {
        // The data folder is missing.
        {"C:\\Missing\\Z1.log",
         "\xCC\xA7\xB2\xD9 C:\\Missing\\Z1.log "
         "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"},
        // A folder stands where the file would be.
        {"C:\\Kavru\\Folder.log",
         "\xCC\xA7\xB2\xD9 C:\\Kavru\\Folder.log "
         "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"},
        // No such drive.
        {"Q:\\Kavru\\Z1.log",
         "\xCC\xA7\xB2\xD9 Q:\\Kavru\\Z1.log "
         "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"},
    };
    for (const Case &k : cases) {
        try {
            ListOf({"a"}).SaveToFile(k.path);
            ADD_FAILURE() << k.path << " was saved";
        } catch (const EFCreateError &e) {
            EXPECT_EQ(e.Message.Bytes(), k.message);
        }
    }
    EXPECT_FALSE(Exists(c + "/Missing"));
}

// A file that cannot take the text, or a step that fails, leaves the older file of that
// name as it was and nothing beside it.
TEST(StringsSaveToFile, AFailedSaveLeavesTheOlderFileAsItWas) {
    struct Case {
        const char *what;
        PlatformTesting::FileStep step;
        int error;
        const std::string *message;
    } cases[] = {
        {"full disk", PlatformTesting::FileStep::Write, ENOSPC, &WriteError},
        {"disk that cannot flush", PlatformTesting::FileStep::Sync, EIO, &WriteError},
        {"no new file", PlatformTesting::FileStep::Create, EACCES, &CreateErrorZ1},
        {"no move", PlatformTesting::FileStep::Replace, EACCES, &CreateErrorZ1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TempDrives drives;
        std::string c = drives.AddDrive('C');
        TempDrives::MakeFile(c + "/Kavru/Z1.log", "older\r\n");
        support::FileSteps steps;
        steps.Fail(k.step, "Z1.log", k.error);
        try {
            ListOf({"a", "b"}).SaveToFile("C:\\Kavru\\Z1.log");
            ADD_FAILURE() << "the save reported success";
        } catch (const EStreamError &e) {
            EXPECT_EQ(e.Message.Bytes(), *k.message);
        }
        EXPECT_EQ(TempDrives::ReadBytes(c + "/Kavru/Z1.log"), "older\r\n");
        EXPECT_EQ(Entries(c + "/Kavru"), (std::vector<std::string>{"Z1.log"}));
    }
}

// A file size limit makes the kernel take part of the text and refuse the rest: the
// save fails, and no part of the text takes the older file's place.
TEST(StringsSaveToFile, AFileThatTakesOnlyPartIsNotPutInPlace) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a file size limit (RLIMIT_FSIZE)";
#else
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    TempDrives::MakeFile(c + "/Kavru/Z1.log", "older\r\n");

    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 7;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        ListOf({"abc", "def"}).SaveToFile("C:\\Kavru\\Z1.log");
    } catch (const EWriteError &) {
        failed = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(TempDrives::ReadBytes(c + "/Kavru/Z1.log"), "older\r\n");
    EXPECT_EQ(Entries(c + "/Kavru"), (std::vector<std::string>{"Z1.log"}));
#endif
}

// A read-only log file is not replaced, also when the program runs as root.
TEST(StringsSaveToFile, AReadOnlyFileIsNotReplaced) {
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    std::string log = TempDrives::MakeFile(c + "/Kavru/z1.LOG", "protected\r\n");
    TempDrives::MakeReadOnly(log);
    try {
        ListOf({"a"}).SaveToFile("C:\\Kavru\\Z1.log");
        ADD_FAILURE() << "the save reported success";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message.Bytes(), CreateErrorZ1);
    }
    EXPECT_EQ(TempDrives::ReadBytes(log), "protected\r\n");
    EXPECT_EQ(Entries(c + "/Kavru"), (std::vector<std::string>{"z1.LOG"}));
}

}  // namespace
