// The run-time's streams and directory calls on Windows paths: text line ends both ways,
// results and errno as the run-time gives them, a full disk seen at the flush, files
// that are not files on the disk or are read-only, and replacements.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/file.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/Stdio.hpp"
#include "platform/rtl/SysUtils.hpp"
#include "platform/rtl/Testing.hpp"
#ifdef _WIN32
#include "support/Win32Host.h"
#endif
#include "support/FileSteps.h"
#include "support/TempDrives.h"

namespace {

using PlatformTesting::FileStep;
using support::Entries;
using support::TempDrives;
using namespace std::string_literals;

// New files with a name from the start, as a file system without O_TMPFILE makes them
// and as Windows makes them: for the tests that look at the new file by its name.
struct NamedNewFiles {
    NamedNewFiles() : before(PlatformTesting::ForceNamedNewFiles(true)) {}
    ~NamedNewFiles() { PlatformTesting::ForceNamedNewFiles(before); }
    NamedNewFiles(const NamedNewFiles &) = delete;
    NamedNewFiles &operator=(const NamedNewFiles &) = delete;
    bool before;
};

class CrtStreams : public ::testing::Test {
protected:
    support::TempDrives drives;
    std::string c = drives.AddDrive('C');

    // Every line the stream gives with a buffer of `size` bytes, until fgets gives none.
    static std::vector<std::string> AllLines(Crt::FILE *f, int size) {
        std::vector<std::string> lines;
        char buffer[200];
        while (Crt::fgets(buffer, size, f) != nullptr) lines.emplace_back(buffer);
        return lines;
    }
};

TEST_F(CrtStreams, BinaryWriteAndTruncation) {
    support::TempDrives::MakeFile(c + "/f.bin", "old content that is longer");
    Crt::FILE *f = Crt::fopen("C:\\F.BIN", "wb");  // found without regard to case
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Crt::fprintf(f, "a\nb\r\n"), 5);
    EXPECT_EQ(Crt::fclose(f), 0);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/f.bin"), "a\nb\r\n");
}

// The text mode's lines as the platform's streams read them, and as the C run-time of
// Windows reads them (msvcrt's own fopen and fgets, under Wine), where the tests run on
// Windows: the reference. Two known differences, each the system's reading rule: every
// CR read is dropped, where msvcrt keeps a CR that no LF follows; and a 0x1A (Ctrl+Z) is
// a byte like any other, where msvcrt's text read ends at it.
TEST_F(CrtStreams, TextReadDropsCrAndSplitsAtLfAsTheWindowsRunTimeDoes) {
    struct Case {
        const char *what;
        std::string bytes;
        const char *mode;
        int size;
        std::vector<std::string> lines, msvcrtLines;
    } cases[] = {
        {"CR LF, LF, a lone CR, an empty line and a last line without an end",
         "ab\r\ncd\nx\ry\r\n\r\nlast",
         "r+t",
         100,
         {"ab\n", "cd\n", "xy\n", "\n", "last"},
         {"ab\n", "cd\n", "x\ry\n", "\n", "last"}},
        {"a short buffer: the line in pieces, the CR taking no room",
         "abcdefg\r\nhi\r\n",
         "rt",
         4,
         {"abc", "def", "g\n", "hi\n"},
         {"abc", "def", "g\n", "hi\n"}},
        {"binary: nothing dropped",
         "abcdefg\r\nhi\r\n",
         "rb",
         100,
         {"abcdefg\r\n", "hi\r\n"},
         {"abcdefg\r\n", "hi\r\n"}},
        {"only CRs", "\r\r\r", "rt", 100, {}, {"\r\r\r"}},
        {"a CR at the end", "a\r\nb\r", "rt", 100, {"a\n", "b"}, {"a\n", "b\r"}},
        {"Ctrl+Z",
         "ab\r\n\x1A"
         "cd\r\n",
         "rt",
         100,
         {"ab\n",
          "\x1A"
          "cd\n"},
         {"ab\n"}},
        {"Ctrl+Z in binary",
         "ab\x1A"
         "cd",
         "rb",
         100,
         {"ab\x1A"
          "cd"},
         {"ab\x1A"
          "cd"}},
        {"empty", "", "rt", 100, {}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        support::TempDrives::MakeFile(c + "/in.txt", k.bytes);
        Crt::FILE *f = Crt::fopen("C:\\in.txt", k.mode);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(AllLines(f, k.size), k.lines);
        EXPECT_EQ(Crt::feof(f), 1);
        EXPECT_EQ(Crt::ferror(f), 0);
        EXPECT_EQ(Crt::fclose(f), 0);
#ifdef _WIN32
        std::FILE *reference = std::fopen((c + "/in.txt").c_str(), k.mode);
        ASSERT_NE(reference, nullptr);
        std::vector<std::string> lines;
        char buffer[200];
        while (std::fgets(buffer, k.size, reference) != nullptr) lines.emplace_back(buffer);
        EXPECT_EQ(lines, k.msvcrtLines) << "msvcrt";
        EXPECT_NE(std::feof(reference), 0) << "msvcrt";
        std::fclose(reference);
#endif
    }
}

// Each LF written in text mode becomes CR LF, as msvcrt writes it (where the tests run
// on Windows, the reference), whatever comes before it; fprintf counts the bytes it
// formatted, before the CRs are added.
TEST_F(CrtStreams, TextWriteTurnsEachLfIntoCrLfAsTheWindowsRunTimeDoes) {
    const std::string written = "98/06/01\r\n 21:04:37\r\n\x95\x5C\x8E\xA6\r\n *\r\na\rb\r\r\n";
    Crt::FILE *f = Crt::fopen("C:\\snap.txt", "w+t");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Crt::fprintf(f, "%s\n %s\n", "98/06/01", "21:04:37"), 19);
    EXPECT_EQ(Crt::fprintf(f, "%s\n %s\n", "\x95\x5C\x8E\xA6", "*"), 8);
    EXPECT_EQ(Crt::fprintf(f, "a\rb\r\n"), 5);
    EXPECT_EQ(Crt::fclose(f), 0);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/snap.txt"), written);
#ifdef _WIN32
    std::FILE *reference = std::fopen((c + "/snap.txt").c_str(), "w+t");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(std::fprintf(reference, "%s\n %s\n", "98/06/01", "21:04:37"), 19);
    EXPECT_GE(std::fputs("\x95\x5C\x8E\xA6\n *\n", reference), 0);
    EXPECT_EQ(std::fprintf(reference, "a\rb\r\n"), 5);
    EXPECT_EQ(std::fclose(reference), 0);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/snap.txt"), written) << "msvcrt";
#endif
}

// A whole line at once is what the pieces of fgets give up to the LF, with CRs dropped
// wherever they fall (also across the stream's 4096-byte reads), NULs kept, and a line
// cut at `most` bytes going on in the next call.
TEST_F(CrtStreams, LineReadGivesThePiecesOfFgetsAtOnce) {
    const std::string x4095(4095, 'x'), x4096(4096, 'x');
    using Lines = std::vector<std::string>;
    // `msvcrt`: the pieces that msvcrt's own fgets gives in the same mode, where the tests
    // run on Windows (none where they hold a NUL, whose length fgets does not tell).
    struct Case {
        const char *what;
        std::string bytes;
        const char *mode;
        std::size_t most;
        Lines lines;
        std::optional<Lines> msvcrt;
    } cases[] = {
        {"text",
         "ab\r\ncd\nx\ry\r\n\r\nlast",
         "rt",
         100,
         {"ab\n", "cd\n", "xy\n", "\n", "last"},
         Lines{"ab\n", "cd\n", "x\ry\n", "\n", "last"}},
        {"binary",
         "ab\r\ncd\nx\ry\r\n\r\nlast",
         "rb",
         100,
         {"ab\r\n", "cd\n", "x\ry\r\n", "\r\n", "last"},
         Lines{"ab\r\n", "cd\n", "x\ry\r\n", "\r\n", "last"}},
        {"cut, a CR taking no room",
         "abcdefg\r\nhi\r\n",
         "rt",
         3,
         {"abc", "def", "g\n", "hi\n"},
         Lines{"abc", "def", "g\n", "hi\n"}},
        {"NUL kept", "a\0b\r\n\0\r\n"s, "rt", 100, {"a\0b\n"s, "\0\n"s}, std::nullopt},
        {"CR LF across two reads",
         x4095 + "\r\ny",
         "rt",
         10000,
         {x4095 + "\n", "y"},
         Lines{x4095 + "\n", "y"}},
        {"CR first in the next read",
         x4096 + "\r\nz\r\n",
         "rt",
         10000,
         {x4096 + "\n", "z\n"},
         Lines{x4096 + "\n", "z\n"}},
        {"only CRs", "\r\r\r", "rt", 100, {}, Lines{"\r\r\r"}},
        {"empty", "", "rt", 100, {}, Lines{}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        support::TempDrives::MakeFile(c + "/in.txt", k.bytes);
        Crt::FILE *f = Crt::fopen("C:\\in.txt", k.mode);
        ASSERT_NE(f, nullptr);
        Lines lines;
        std::string line = "untouched";
        while (Crt::fgetline(f, line, k.most)) lines.push_back(line);
        EXPECT_EQ(lines, k.lines);
        EXPECT_EQ(line, "");
        EXPECT_EQ(Crt::feof(f), 1);
        EXPECT_EQ(Crt::ferror(f), 0);
        Crt::fclose(f);
#ifdef _WIN32
        if (!k.msvcrt) continue;
        std::FILE *reference = std::fopen((c + "/in.txt").c_str(), k.mode);
        ASSERT_NE(reference, nullptr);
        std::vector<char> buffer(k.most + 1);
        Lines pieces;
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), reference) != nullptr)
            pieces.emplace_back(buffer.data());
        EXPECT_EQ(pieces, *k.msvcrt) << "msvcrt";
        std::fclose(reference);
#endif
    }

    // A stream that cannot be read gives nothing, as an error.
    Crt::FILE *f = Crt::fopen("C:\\out.txt", "wt");
    ASSERT_NE(f, nullptr);
    std::string line;
    EXPECT_FALSE(Crt::fgetline(f, line, 100));
    EXPECT_EQ(Crt::ferror(f), 1);
    Crt::fclose(f);
}

TEST_F(CrtStreams, EmptyFileGivesNoLine) {
    support::TempDrives::MakeFile(c + "/empty.txt");
    Crt::FILE *f = Crt::fopen("C:\\empty.txt", "r+t");
    ASSERT_NE(f, nullptr);
    char buffer[100] = "untouched";
    EXPECT_EQ(Crt::fgets(buffer, sizeof buffer, f), nullptr);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(Crt::feof(f), 1);
    Crt::fclose(f);
}

// A stream limited to its file's size reads what the file held then, even as the file
// grows; what was read ahead before the limit counts against it.
TEST_F(CrtStreams, AReadLimitEndsTheStreamAtTheSizeItHadThen) {
    support::TempDrives::MakeFile(c + "/grows.txt", "ab\r\ncd\r\n");
    Crt::FILE *f = Crt::fopen("C:\\grows.txt", "rt");
    ASSERT_NE(f, nullptr);
    char buffer[100];
    ASSERT_NE(Crt::fgets(buffer, sizeof buffer, f), nullptr);  // reads the whole file ahead
    EXPECT_STREQ(buffer, "ab\n");
    EXPECT_EQ(Crt::freadlimit(f), 8);
    support::TempDrives::WriteBytes(c + "/grows.txt", "ab\r\ncd\r\nef\r\n");
    EXPECT_EQ(AllLines(f, 100), (std::vector<std::string>{"cd\n"}));
    EXPECT_EQ(Crt::feof(f), 1);
    Crt::fclose(f);

    support::TempDrives::MakeFile(c + "/later.txt", "ab\r\n");
    f = Crt::fopen("C:\\later.txt", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Crt::freadlimit(f), 4);
    support::TempDrives::WriteBytes(c + "/later.txt", "ab\r\ncd\r\n");
    EXPECT_EQ(AllLines(f, 100), (std::vector<std::string>{"ab\n"}));
    Crt::fclose(f);

    support::TempDrives::MakeFile(c + "/empty.txt");
    f = Crt::fopen("C:\\empty.txt", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Crt::freadlimit(f), 0);
    support::TempDrives::WriteBytes(c + "/empty.txt", "x\r\n");
    EXPECT_EQ(Crt::fgets(buffer, sizeof buffer, f), nullptr);
    EXPECT_EQ(Crt::feof(f), 1);
    EXPECT_EQ(Crt::ferror(f), 0);
    Crt::fclose(f);
}

TEST_F(CrtStreams, OpenFailures) {
    support::TempDrives::MakeFolder(c + "/Folder");
    TempDrives::MakeFifo(c + "/fifo");
    TempDrives::MakeLink("/dev/null", c + "/device");
    TempDrives::MakeFile(c + "/ro.txt", "kept\r\n");
    TempDrives::MakeReadOnly(c + "/ro.txt");
    struct Case {
        const char *path;
        const char *mode;
        int error;
    } cases[] = {
        {"C:\\missing.txt", "r+t", ENOENT},
        {"C:\\missing.txt", "rt", ENOENT},
        {"C:\\NoFolder\\new.txt", "w+t", ENOENT},
        {"Q:\\new.txt", "w+t", ENOENT},  // no such drive
        {"C:\\Folder", "rt", EACCES},    // a folder is no file
        {"C:\\Folder", "w+t", EACCES},
        // Nor is a FIFO or a device: refused at once, without waiting for a writer.
        {"C:\\fifo", "rt", EACCES},
        {"C:\\fifo", "r+t", EACCES},
        {"C:\\fifo", "w+t", EACCES},
        {"C:\\device", "rt", EACCES},
        {"C:\\device", "w+t", EACCES},
        // A read-only file is not written, not even by root.
        {"C:\\ro.txt", "w+t", EACCES},
        {"C:\\RO.TXT", "wb", EACCES},
        {"C:\\ro.txt", "r+t", EACCES},
        {"C:\\ro.txt", "at", EACCES},
        {"C:\\new.txt", "x", EINVAL},
        {"C:\\new.txt", "wq", EINVAL},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.path) + " " + k.mode);
        errno = 0;
        EXPECT_EQ(Crt::fopen(k.path, k.mode), nullptr);
        EXPECT_EQ(errno, k.error);
    }
    EXPECT_FALSE(::access((c + "/new.txt").c_str(), F_OK) == 0);
    EXPECT_EQ(TempDrives::ReadBytes(c + "/ro.txt"), "kept\r\n");

    // Read alone, a read-only file opens.
    Crt::FILE *f = Crt::fopen("C:\\ro.txt", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(AllLines(f, 100), (std::vector<std::string>{"kept\n"}));
    Crt::fclose(f);
}

TEST_F(CrtStreams, FullDiskFailsAtFlushAndClose) {
    support::FileSteps steps;
    steps.Fail(FileStep::Write, "full.txt", ENOSPC);

    Crt::FILE *f = Crt::fopen("C:\\full.txt", "w+t");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Crt::fprintf(f, "%s\n", "line"), 5);  // still in the buffer
    EXPECT_EQ(Crt::ferror(f), 0);
    errno = 0;
    EXPECT_EQ(Crt::fflush(f), EOF);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(Crt::ferror(f), 1);
    Crt::fclose(f);

    f = Crt::fopen("C:\\full.txt", "w+t");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Crt::fprintf(f, "%s\n", "line"), 5);
    errno = 0;
    EXPECT_EQ(Crt::fclose(f), EOF);
    EXPECT_EQ(errno, ENOSPC);

    // More than the buffer holds goes out at once, and fprintf itself fails.
    f = Crt::fopen("C:\\full.txt", "w+t");
    ASSERT_NE(f, nullptr);
    std::string big(10000, 'x');
    EXPECT_LT(Crt::fprintf(f, "%s\n", big.c_str()), 0);
    EXPECT_EQ(Crt::ferror(f), 1);
    EXPECT_EQ(Crt::fwrite(big.data(), 1, big.size(), f), 0u);
    Crt::fclose(f);
    EXPECT_EQ(TempDrives::ReadBytes(c + "/full.txt"), "");
}

TEST_F(CrtStreams, ChangeDirAndMakeDirOnWindowsPaths) {
    support::TempDrives::MakeFolder(c + "/Sub");
    EXPECT_EQ(Crt::chdir("C:\\SUB"), 0);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), c + "/Sub"));

    // Relative names start at the current directory.
    EXPECT_EQ(Crt::mkdir("Kavru"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(c + "/Sub/Kavru"));
    Crt::FILE *f = Crt::fopen("Kavru\\rel.txt", "w+t");
    ASSERT_NE(f, nullptr);
    Crt::fprintf(f, "x\n");
    EXPECT_EQ(Crt::fclose(f), 0);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/Sub/Kavru/rel.txt"), "x\r\n");

    errno = 0;
    EXPECT_EQ(Crt::mkdir("C:\\Sub\\Kavru"), -1);
    EXPECT_EQ(errno, EEXIST);
    errno = 0;
    EXPECT_EQ(Crt::mkdir("C:\\None\\Kavru"), -1);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(Crt::chdir("C:\\None"), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(Crt::chdir("Q:\\"), -1);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), c + "/Sub"));
}

// As the run-time's rename, which never replaces: a name that is taken, in any letter
// case, is refused and both entries stay.
TEST_F(CrtStreams, RenameNeverReplacesAndRemoveTakesFilesOnly) {
    support::TempDrives::MakeFile(c + "/new.tmp", "new");
    support::TempDrives::MakeFile(c + "/OLD.TXT", "old");
    support::TempDrives::MakeFolder(c + "/Folder");

    for (const char *taken : {"C:\\OLD.TXT", "C:\\old.txt", "C:\\Folder"}) {
        SCOPED_TRACE(taken);
        errno = 0;
        EXPECT_EQ(Crt::rename("C:\\new.tmp", taken), -1);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"Folder", "OLD.TXT", "new.tmp"}));
    EXPECT_EQ(TempDrives::ReadBytes(c + "/OLD.TXT"), "old");
    EXPECT_EQ(TempDrives::ReadBytes(c + "/new.tmp"), "new");

    EXPECT_EQ(Crt::rename("C:\\new.tmp", "C:\\Folder\\kept.txt"), 0);
    EXPECT_EQ(TempDrives::ReadBytes(c + "/Folder/kept.txt"), "new");
    errno = 0;
    EXPECT_EQ(Crt::rename("C:\\new.tmp", "C:\\other.txt"), -1);
    EXPECT_EQ(errno, ENOENT);

    EXPECT_EQ(Crt::remove("C:\\OLD.TXT"), 0);
    EXPECT_NE(::access((c + "/OLD.TXT").c_str(), F_OK), 0);
    EXPECT_EQ(Crt::remove("C:\\OLD.TXT"), -1);
    errno = 0;
    EXPECT_EQ(Crt::remove("C:\\Folder"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(::access((c + "/Folder").c_str(), F_OK), 0);
    // A read-only file stays, whoever the program runs as, as on Windows.
    support::TempDrives::MakeFile(c + "/ro.txt", "kept");
    support::TempDrives::MakeReadOnly(c + "/ro.txt");
    errno = 0;
    EXPECT_EQ(Crt::remove("C:\\ro.txt"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/ro.txt"), "kept");
}

// ---- Replacements ---------------------------------------------------------------------

// The old bytes stay at the target until freplace; the new file is the only other entry
// meanwhile, and the target's own entry (found in any letter case) takes the new bytes.
TEST_F(CrtStreams, AReplacementTakesTheTargetsPlaceOnlyWhenPut) {
    NamedNewFiles named;
    std::string kavru = TempDrives::MakeFolder(c + "/KAVRU");
    TempDrives::MakeFile(kavru + "/CZENKAI.TXT", "old\r\n");

    Crt::FILE *f = Crt::fopenreplacement("C:\\Kavru\\czenkai.txt", "w+t");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Crt::fprintf(f, "%s\n %s\n", "98/06/01", "21:04:37"), 19);
    ASSERT_EQ(Crt::fsync(f), 0);
    std::vector<std::string> during = Entries(kavru);
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0], "CZENKAI.TXT");
    // The target's name, ".", eight random lower-case letters or digits, ".tmp".
    ASSERT_EQ(during[1].size(), std::string("CZENKAI.TXT.12345678.tmp").size());
    EXPECT_EQ(during[1].substr(0, 12), "CZENKAI.TXT.");
    EXPECT_TRUE(std::all_of(during[1].begin() + 12, during[1].begin() + 20, [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    }));
    EXPECT_EQ(during[1].substr(20), ".tmp");
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/" + during[1]), "98/06/01\r\n 21:04:37\r\n");
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/CZENKAI.TXT"), "old\r\n");

    ASSERT_EQ(Crt::freplace(f), 0);
    EXPECT_EQ(Entries(kavru), (std::vector<std::string>{"CZENKAI.TXT"}));
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/CZENKAI.TXT"), "98/06/01\r\n 21:04:37\r\n");

    // Dropped before it is put: no trace of it, and the target as it was.
    f = Crt::fopenreplacement("C:\\Kavru\\czenkai.txt", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Crt::fwrite("x\0y", 1, 3, f), 3u);
    EXPECT_EQ(Crt::fdiscard(f), 0);
    EXPECT_EQ(Entries(kavru), (std::vector<std::string>{"CZENKAI.TXT"}));

    // A new target, binary bytes with a NUL.
    f = Crt::fopenreplacement("C:\\Kavru\\Z1.log", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Crt::fwrite("a\r\n\0b\n", 1, 6, f), 6u);
    ASSERT_EQ(Crt::freplace(f), 0);
    EXPECT_EQ(TempDrives::ReadBytes(kavru + "/Z1.log"), std::string("a\r\n\0b\n", 6));
}

// Each step finds the one before it done: the bytes are all in the new file before it
// is flushed, on the disk before it replaces the target, and in place before the folder
// is flushed.
TEST_F(CrtStreams, AReplacementWritesSyncsReplacesThenSyncsTheFolder) {
    NamedNewFiles named;
    TempDrives::MakeFile(c + "/a.txt", "old");
    support::FileSteps steps;
    std::vector<std::string> seen;
    steps.OnStep = [&](FileStep step, const std::string &) {
        std::string target = TempDrives::ReadBytes(c + "/a.txt");
        std::string fresh;
        for (const std::string &name : Entries(c))
            if (name != "a.txt") fresh += TempDrives::ReadBytes(c + "/" + name);
        seen.push_back(std::to_string(static_cast<int>(step)) + " " + target + "|" + fresh);
    };
    Crt::FILE *f = Crt::fopenreplacement("C:\\a.txt", "wt");
    ASSERT_NE(f, nullptr);
    Crt::fprintf(f, "new\n");
    ASSERT_EQ(Crt::freplace(f), 0);
    EXPECT_EQ(steps.Taken(),
              (std::vector<std::string>{"Create C:\\a.txt", "Write C:\\a.txt", "Sync C:\\a.txt",
                                        "Replace C:\\a.txt", "SyncFolder C:\\a.txt"}));
    // Create 0, Write 1, Sync 2, Replace 3, SyncFolder 4: the target, then the new file.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 old|", "1 old|", "2 old|new\r\n", "3 old|new\r\n",
                                              "4 new\r\n|"}));
}

// Whatever stands at the target is replaced as an entry: what a link or a hard link
// leads to is never written.
TEST_F(CrtStreams, AReplacementReplacesLinksAndNeverWritesThroughThem) {
    std::string victim = TempDrives::MakeFile(drives.Temp() + "/victim", "victim\n");
    struct Case {
        const char *what;
        const char *name;
        void (*plant)(const std::string &victim, const std::string &at);
    } cases[] = {
        {"symbolic link", "czenkai.txt",
         [](const std::string &v, const std::string &at) { TempDrives::MakeLink(v, at); }},
        {"symbolic link, other case", "CZENKAI.TXT",
         [](const std::string &v, const std::string &at) { TempDrives::MakeLink(v, at); }},
        {"dangling link", "czenkai.txt",
         [](const std::string &v, const std::string &at) {
             TempDrives::MakeLink(v + ".none", at);
         }},
        {"hard link", "czenkai.txt",
         [](const std::string &v, const std::string &at) { TempDrives::MakeHardLink(v, at); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        std::string kavru = c + "/Kavru";
        std::filesystem::remove_all(kavru);
        TempDrives::MakeFolder(kavru);
        k.plant(victim, kavru + "/" + k.name);

        Crt::FILE *f = Crt::fopenreplacement("C:\\Kavru\\czenkai.txt", "w+t");
        ASSERT_NE(f, nullptr);
        Crt::fprintf(f, "new\n");
        ASSERT_EQ(Crt::freplace(f), 0);
        EXPECT_EQ(Entries(kavru), (std::vector<std::string>{k.name}));
        EXPECT_FALSE(std::filesystem::is_symlink(kavru + "/" + k.name));
        EXPECT_EQ(TempDrives::ReadBytes(kavru + "/" + k.name), "new\r\n");
        EXPECT_EQ(TempDrives::ReadBytes(victim), "victim\n");
    }
    EXPECT_FALSE(std::filesystem::exists(victim + ".none"));
}

// Refusals: nothing is made, and the target stays as it was.
TEST_F(CrtStreams, AReplacementIsRefusedWhereItMayNotBeMade) {
    std::string elsewhere = TempDrives::MakeFolder(drives.Temp() + "/elsewhere");
    TempDrives::MakeFile(c + "/ro.txt", "kept");
    TempDrives::MakeReadOnly(c + "/ro.txt");
    TempDrives::MakeFolder(c + "/Folder.log");
    TempDrives::MakeLink(elsewhere, c + "/Mine");
    TempDrives::MakeLink(elsewhere, c + "/Theirs");
    // Another user's link, where the test can make one (as root). (Under Wine every file
    // is the user's own to a Windows program, whoever owns it on the host.)
#ifdef _WIN32
    bool theirs = false;
#else
    bool theirs = ::lchown((c + "/Theirs").c_str(), ::geteuid() + 4242, ::getegid()) == 0;
#endif
    struct Case {
        const char *path;
        const char *mode;
        int error;
    } cases[] = {
        {"C:\\ro.txt", "w+t", EACCES},        // read-only, for root too
        {"C:\\RO.TXT", "wb", EACCES},         // in any letter case
        {"C:\\Folder.log", "wb", EACCES},     // a folder
        {"C:\\None\\a.txt", "wb", ENOENT},    // no folder
        {"Q:\\a.txt", "wb", ENOENT},          // no drive
        {"C:\\Theirs\\a.txt", "wb", EACCES},  // a folder through another user's link
        {"C:\\a.txt", "rt", EINVAL},         {"C:\\a.txt", "at", EINVAL},
        {"C:\\a.txt", "w+x", EINVAL},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.path) + " " + k.mode);
        if (!theirs && std::string(k.path).find("Theirs") != std::string::npos) continue;
        errno = 0;
        EXPECT_EQ(Crt::fopenreplacement(k.path, k.mode), nullptr);
        EXPECT_EQ(errno, k.error);
    }
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"Folder.log", "Mine", "Theirs", "ro.txt"}));
    EXPECT_EQ(TempDrives::ReadBytes(c + "/ro.txt"), "kept");
    EXPECT_TRUE(Entries(elsewhere).empty());

    // The user's own link to a folder is followed.
    Crt::FILE *f = Crt::fopenreplacement("C:\\Mine\\a.txt", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(Crt::freplace(f), 0);
    EXPECT_EQ(Entries(elsewhere), (std::vector<std::string>{"a.txt"}));
}

// A target made read-only, or a step failing, after the open: freplace replaces nothing
// and tells a write failure (ferror) from a refusal; fdiscard then leaves no trace.
TEST_F(CrtStreams, AReplacementThatFailsLeavesTheTargetAsItWas) {
    NamedNewFiles named;
    struct Case {
        const char *what;
        FileStep step;  // the step that fails, or Create for none
        bool readOnly;  // the target is made read-only after the open
        bool writeError;
        int error;
    } cases[] = {
        {"target made read-only", FileStep::Create, true, false, EACCES},
        {"bytes not written", FileStep::Write, false, true, ENOSPC},
        {"bytes not flushed to the disk", FileStep::Sync, false, true, EIO},
        {"move refused", FileStep::Replace, false, false, EBUSY},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TempDrives::RemoveAll(c + "/Kavru");
        std::string target = TempDrives::MakeFile(c + "/Kavru/a.txt", "old");
        support::FileSteps steps;
        if (!k.readOnly) steps.Fail(k.step, "a.txt", k.error);

        Crt::FILE *f = Crt::fopenreplacement("C:\\Kavru\\a.txt", "w+t");
        ASSERT_NE(f, nullptr);
        Crt::fprintf(f, "new\n");
        if (k.readOnly) TempDrives::MakeReadOnly(target);
        errno = 0;
        EXPECT_EQ(Crt::freplace(f), EOF);
        EXPECT_EQ(errno, k.error);
        EXPECT_EQ(Crt::ferror(f), k.writeError ? 1 : 0);
        EXPECT_EQ(Entries(c + "/Kavru").size(), 2u);
        EXPECT_EQ(Crt::fdiscard(f), 0);
        EXPECT_EQ(Entries(c + "/Kavru"), (std::vector<std::string>{"a.txt"}));
        EXPECT_EQ(TempDrives::ReadBytes(target), "old");
    }

    // The folder that cannot be flushed after the move: the target is new, and no fault.
    support::FileSteps steps;
    steps.Fail(FileStep::SyncFolder, "a.txt", EIO);
    ::chmod((c + "/Kavru/a.txt").c_str(), 0644);
    Crt::FILE *f = Crt::fopenreplacement("C:\\Kavru\\a.txt", "w+t");
    ASSERT_NE(f, nullptr);
    Crt::fprintf(f, "new\n");
    EXPECT_EQ(Crt::freplace(f), 0);
    EXPECT_EQ(TempDrives::ReadBytes(c + "/Kavru/a.txt"), "new\r\n");
}

// Names taken by earlier runs, or by another instance at the same moment, never stop a
// replacement: each makes a new file of its own.
TEST_F(CrtStreams, ReplacementsAtOnceEachHaveTheirOwnFile) {
    NamedNewFiles named;
    TempDrives::MakeFolder(c + "/a.txt.tmp");
    TempDrives::MakeFile(c + "/A.TXT.TMP.tmp", "stale");
    Crt::FILE *first = Crt::fopenreplacement("C:\\a.txt", "wt");
    Crt::FILE *second = Crt::fopenreplacement("C:\\a.txt", "wt");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Crt::fprintf(first, "first\n");
    Crt::fprintf(second, "second\n");
    EXPECT_EQ(Entries(c).size(), 4u);
    ASSERT_EQ(Crt::freplace(second), 0);
    EXPECT_EQ(TempDrives::ReadBytes(c + "/a.txt"), "second\r\n");
    ASSERT_EQ(Crt::freplace(first), 0);
    EXPECT_EQ(TempDrives::ReadBytes(c + "/a.txt"), "first\r\n");
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"A.TXT.TMP.tmp", "a.txt", "a.txt.tmp"}));
}

TEST_F(CrtStreams, InvalidArgumentsAreRefused) {
    errno = 0;
    EXPECT_EQ(Crt::fclose(nullptr), EOF);
    EXPECT_EQ(errno, EINVAL);
    char buffer[10];
    EXPECT_EQ(Crt::fgets(buffer, 10, nullptr), nullptr);
    EXPECT_LT(Crt::fprintf(nullptr, "x"), 0);
    EXPECT_EQ(Crt::feof(nullptr), 0);
    EXPECT_EQ(Crt::ferror(nullptr), 0);

    // A stream opened for one direction refuses the other.
    support::TempDrives::MakeFile(c + "/in.txt", "x\n");
    Crt::FILE *f = Crt::fopen("C:\\in.txt", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_LT(Crt::fprintf(f, "y"), 0);
    EXPECT_EQ(Crt::ferror(f), 1);
    Crt::fclose(f);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/in.txt"), "x\n");
}

#ifndef _WIN32

// Where the file system makes files without a name, the new file has none until it is
// put in place: a writer that dies before then leaves nothing in the folder.
TEST_F(CrtStreams, ANewFileHasNoNameUntilItIsPut) {
    TempDrives::MakeFile(c + "/a.txt", "old");
    Crt::FILE *f = Crt::fopenreplacement("C:\\a.txt", "wt");
    ASSERT_NE(f, nullptr);
    Crt::fprintf(f, "new\n");
    ASSERT_EQ(Crt::fsync(f), 0);
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"a.txt"}));
    ASSERT_EQ(Crt::freplace(f), 0);
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(TempDrives::ReadBytes(c + "/a.txt"), "new\r\n");

    f = Crt::fopenreplacement("C:\\b.txt", "wt");
    ASSERT_NE(f, nullptr);
    Crt::fprintf(f, "dropped\n");
    EXPECT_EQ(Crt::fdiscard(f), 0);
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"a.txt"}));
}

// A named new file is locked for its writer from the moment it has a name, so that
// another writer's removal of stale files passes it over.
TEST_F(CrtStreams, ANamedNewFileIsLockedWhileItIsWritten) {
    NamedNewFiles named;
    Crt::FILE *f = Crt::fopenreplacement("C:\\a.txt", "wt");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> during = Entries(c);
    ASSERT_EQ(during.size(), 1u);
    int other = ::open((c + "/" + during[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    errno = 0;
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);

    // A second writer leaves it alone.
    Crt::FILE *second = Crt::fopenreplacement("C:\\a.txt", "wt");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Entries(c).size(), 2u);
    ASSERT_EQ(Crt::freplace(second), 0);
    EXPECT_TRUE(std::filesystem::exists(c + "/" + during[0]));
    ASSERT_EQ(Crt::freplace(f), 0);
    ::close(other);
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"a.txt"}));
}

// Each replacement removes the stale new files that crashed writers left in its folder,
// whichever target they were for, and nothing else: not a live writer's, not a link nor
// what it leads to, not a folder, not another user's, not a name of another pattern.
TEST_F(CrtStreams, AReplacementRemovesStaleNewFilesAndNothingElse) {
    for (bool namedFiles : {false, true}) {
        SCOPED_TRACE(namedFiles ? "named new files" : "new files without a name");
        bool before = PlatformTesting::ForceNamedNewFiles(namedFiles);
        std::string kavru = c + "/Kavru";
        std::filesystem::remove_all(kavru);
        TempDrives::MakeFolder(kavru);
        std::string victim = TempDrives::MakeFile(drives.Temp() + "/victim", "victim");
        struct Entry {
            const char *name;
            void (*make)(const std::string &at, const std::string &victim);
            bool kept;
        } entries[] = {
            {"czenkai.txt.k3v9q0zt.tmp", [](auto &at, auto &) { TempDrives::MakeFile(at, "x"); },
             false},
            {"czenkai.bak.00000000.tmp", [](auto &at, auto &) { TempDrives::MakeFile(at, "x"); },
             false},
            {"Z97050390503.log.zzzzzzzz.tmp",
             [](auto &at, auto &) { TempDrives::MakeFile(at, "x"); }, false},
            {"czenkai.txt.linkedaa.tmp", [](auto &at, auto &v) { TempDrives::MakeLink(v, at); },
             true},
            {"czenkai.txt.folderaa.tmp", [](auto &at, auto &) { TempDrives::MakeFolder(at); },
             true},
            {"czenkai.txt.K3V9Q0ZT.tmp", [](auto &at, auto &) { TempDrives::MakeFile(at, "x"); },
             true},
            {"czenkai.txt.k3v9q0z.tmp", [](auto &at, auto &) { TempDrives::MakeFile(at, "x"); },
             true},
            {"czenkai.txt.k3v9q0zt.tmp.old",
             [](auto &at, auto &) { TempDrives::MakeFile(at, "x"); }, true},
            {".k3v9q0zt.tmp", [](auto &at, auto &) { TempDrives::MakeFile(at, "x"); }, true},
            {"czenkai.txt", [](auto &at, auto &) { TempDrives::MakeFile(at, "old"); }, true},
        };
        std::vector<std::string> kept;
        for (const Entry &e : entries) {
            e.make(kavru + "/" + e.name, victim);
            if (e.kept) kept.push_back(e.name);
        }
        // A live writer's file: locked by another open of its own.
        TempDrives::MakeFile(kavru + "/czenkai.txt.livefile.tmp", "live");
        int live = ::open((kavru + "/czenkai.txt.livefile.tmp").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
        kept.push_back("czenkai.txt.livefile.tmp");
        // Another user's, where the test can make one (as root).
        TempDrives::MakeFile(kavru + "/czenkai.txt.theirsaa.tmp", "theirs");
        if (::chown((kavru + "/czenkai.txt.theirsaa.tmp").c_str(), ::geteuid() + 4242,
                    ::getegid()) == 0) {
            kept.push_back("czenkai.txt.theirsaa.tmp");
        }

        Crt::FILE *f = Crt::fopenreplacement("C:\\Kavru\\czenkai.txt", "wt");
        ASSERT_NE(f, nullptr);
        Crt::fprintf(f, "new\n");
        ASSERT_EQ(Crt::freplace(f), 0);
        ::close(live);

        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(Entries(kavru), kept);
        EXPECT_EQ(TempDrives::ReadBytes(kavru + "/czenkai.txt"), "new\r\n");
        EXPECT_EQ(TempDrives::ReadBytes(victim), "victim");
        PlatformTesting::ForceNamedNewFiles(before);
    }
}

// Every call on a file or folder follows a link on the way, or at the entry itself, only
// where it is the user's own: another user's gives EACCES, and nothing behind it is
// read, renamed, removed or made. (Another user's link can be made as root only.)
TEST_F(CrtStreams, AnotherUsersLinkIsFollowedByNoCall) {
    std::string theirs = TempDrives::MakeFolder(drives.Temp() + "/theirs");
    TempDrives::MakeFile(theirs + "/czenkai.txt", "their baseline");
    std::string mine = TempDrives::MakeFolder(drives.Temp() + "/mine");
    TempDrives::MakeFile(mine + "/czenkai.txt", "my baseline");
    TempDrives::MakeLink(theirs, c + "/Theirs");
    TempDrives::MakeLink(theirs + "/czenkai.txt", c + "/TheirFile.txt");
    TempDrives::MakeLink(mine, c + "/Mine");
    TempDrives::MakeLink(mine + "/czenkai.txt", c + "/MyFile.txt");
    TempDrives::MakeFolder(c + "/Plain");
    uid_t other = ::geteuid() + 4242;
    if (::lchown((c + "/Theirs").c_str(), other, ::getegid()) != 0 ||
        ::lchown((c + "/TheirFile.txt").c_str(), other, ::getegid()) != 0) {
        GTEST_SKIP() << "another user's link needs root";
    }

    struct Reach {
        const char *path;
        bool foreign;
    } reaches[] = {
        {"C:\\Theirs", true},       {"C:\\THEIRS\\czenkai.txt", true},
        {"C:\\Theirs\\none", true}, {"C:\\TheirFile.txt", true},
        {"C:\\Mine", false},        {"C:\\Mine\\czenkai.txt", false},
        {"C:\\MyFile.txt", false},  {"C:\\Plain", false},
        {"C:\\None\\x", false},     {"Q:\\x", false},
    };
    for (const Reach &k : reaches) {
        SCOPED_TRACE(k.path);
        EXPECT_EQ(ReachedThroughForeignLink(k.path), k.foreign);
    }

    struct Call {
        const char *what;
        int (*call)();
    } calls[] = {
        {"fopen through a folder link",
         [] { return Crt::fopen("C:\\Theirs\\czenkai.txt", "rt") != nullptr ? 0 : -1; }},
        {"fopen of a file link",
         [] { return Crt::fopen("C:\\TheirFile.txt", "rt") != nullptr ? 0 : -1; }},
        {"fopen to write through a folder link",
         [] { return Crt::fopen("C:\\Theirs\\new.txt", "wt") != nullptr ? 0 : -1; }},
        {"rename from there",
         [] { return Crt::rename("C:\\Theirs\\czenkai.txt", "C:\\Theirs\\czenkai_1.txt"); }},
        {"rename to there", [] { return Crt::rename("C:\\Plain", "C:\\Theirs\\Plain"); }},
        {"remove", [] { return Crt::remove("C:\\Theirs\\czenkai.txt"); }},
        {"mkdir", [] { return Crt::mkdir("C:\\Theirs\\Sub"); }},
        {"chdir", [] { return Crt::chdir("C:\\Theirs"); }},
        {"replacement",
         [] { return Crt::fopenreplacement("C:\\Theirs\\czenkai.txt", "wt") != nullptr ? 0 : -1; }},
    };
    for (const Call &k : calls) {
        SCOPED_TRACE(k.what);
        errno = 0;
        EXPECT_EQ(k.call(), -1);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_EQ(Entries(theirs), (std::vector<std::string>{"czenkai.txt"}));
    EXPECT_EQ(TempDrives::ReadBytes(theirs + "/czenkai.txt"), "their baseline");
    EXPECT_TRUE(std::filesystem::is_directory(c + "/Plain"));

    // The user's own links are followed.
    Crt::FILE *f = Crt::fopen("C:\\Mine\\czenkai.txt", "rt");
    ASSERT_NE(f, nullptr);
    Crt::fclose(f);
    f = Crt::fopen("C:\\MyFile.txt", "rt");
    ASSERT_NE(f, nullptr);
    Crt::fclose(f);
    EXPECT_EQ(Crt::rename("C:\\Mine\\czenkai.txt", "C:\\Mine\\czenkai_1.txt"), 0);
    EXPECT_EQ(Entries(mine), (std::vector<std::string>{"czenkai_1.txt"}));
}

#endif

#ifdef _WIN32

// The new file is held for its writer alone (no share-delete) and marked for deletion
// until it is put: a writer that ends before the move, as a killed one does, leaves
// nothing; another writer removes a stale one no one holds, and leaves a held one.
// The writer that ends: this program run again, writing to the target that
// QUINDRAL_CHILD names, and ending without a close or a move, as a killed one would.
TEST(Win32NewFiles, WriterThatEndsBeforeTheMove) {
    const char *target = std::getenv("QUINDRAL_CHILD");
    if (target == nullptr) GTEST_SKIP() << "run by ANewFileGoesWithAWriterThatEndsBeforeTheMove";
    Crt::FILE *f = Crt::fopenreplacement(target, "wt");
    if (f == nullptr || Crt::fprintf(f, "never put\n") < 0 || Crt::fsync(f) != 0) std::_Exit(3);
    std::_Exit(7);
}

TEST_F(CrtStreams, ANewFileGoesWithAWriterThatEndsBeforeTheMove) {
    TempDrives::MakeFile(c + "/a.txt", "old");
    EXPECT_EQ(Win32Testing::RunThisProgramAsChild(
                  "--gtest_filter=Win32NewFiles.WriterThatEndsBeforeTheMove", c + "/a.txt"),
              7);
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(TempDrives::ReadBytes(c + "/a.txt"), "old");

    // While a writer writes, its file refuses an open for deletion.
    Crt::FILE *f = Crt::fopenreplacement("C:\\a.txt", "wt");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> during = Entries(c);
    ASSERT_EQ(during.size(), 2u);
    EXPECT_FALSE(Win32Testing::OpensForDeletion(c + "/" + during[1]));
    ASSERT_EQ(Crt::freplace(f), 0);
    EXPECT_EQ(Entries(c), (std::vector<std::string>{"a.txt"}));

    // A power cut's leftover, no one's: removed; one a writer holds: kept.
    TempDrives::MakeFile(c + "/a.txt.k3v9q0zt.tmp", "stale");
    TempDrives::MakeFile(c + "/a.txt.livefile.tmp", "live");
    TempDrives::MakeFile(c + "/a.txt.K3V9Q0ZT.tmp", "another pattern");
    std::intptr_t live = Win32Testing::HoldAsWriter(c + "/a.txt.livefile.tmp");
    ASSERT_NE(live, -1);
    f = Crt::fopenreplacement("C:\\a.txt", "wt");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(Crt::freplace(f), 0);
    Win32Testing::ReleaseFile(live);
    std::vector<std::string> left = Entries(c);
    std::vector<std::string> expected = {"a.txt", "a.txt.K3V9Q0ZT.tmp", "a.txt.livefile.tmp"};
    // Wine keeps the names' case but compares without it, as Windows does.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// Under Wine, where the host runs the tests as root: a link of another uid's to that
// uid's folder is refused by every call. Wine gives a reparse point opened as itself the
// owner of what it leads to (measured), and another uid's entries the owner Anonymous,
// so what is tried here is a link to another user's folder: whose the link itself is,
// Wine cannot show (Win32LinkOwners tries the decision on such owners).
TEST_F(CrtStreams, AnotherUsersLinkIsFollowedByNoCallUnderWine) {
    std::string host = Win32Testing::HostPath(c);
    if (host.empty()) GTEST_SKIP() << "no host under this Windows";
    std::string theirs = host + "/../theirs";
    std::string mine = host + "/../mine";
    bool made = Win32Testing::RunHostScript(
        "set -e; mkdir -p '" + theirs + "' '" + mine + "'; printf 'their baseline' > '" + theirs +
        "/czenkai.txt'; printf 'my baseline' > '" + mine + "/czenkai.txt'; ln -s '" + theirs +
        "' '" + host + "/Theirs'; ln -s '" + mine + "' '" + host + "/Mine'; chown -h 4242 '" +
        host + "/Theirs'; chown -R 4242 '" + theirs + "'");
    if (!made) GTEST_SKIP() << "another uid's files need root on the host";

    EXPECT_TRUE(ReachedThroughForeignLink("C:\\Theirs"));
    EXPECT_TRUE(ReachedThroughForeignLink("C:\\Theirs\\czenkai.txt"));
    EXPECT_FALSE(ReachedThroughForeignLink("C:\\Mine\\czenkai.txt"));
    struct Call {
        const char *what;
        int (*call)();
    } calls[] = {
        {"fopen", [] { return Crt::fopen("C:\\Theirs\\czenkai.txt", "rt") != nullptr ? 0 : -1; }},
        {"rename",
         [] { return Crt::rename("C:\\Theirs\\czenkai.txt", "C:\\Theirs\\czenkai_1.txt"); }},
        {"remove", [] { return Crt::remove("C:\\Theirs\\czenkai.txt"); }},
        {"mkdir", [] { return Crt::mkdir("C:\\Theirs\\Sub"); }},
        {"replacement",
         [] { return Crt::fopenreplacement("C:\\Theirs\\czenkai.txt", "wt") != nullptr ? 0 : -1; }},
    };
    for (const Call &k : calls) {
        SCOPED_TRACE(k.what);
        errno = 0;
        EXPECT_EQ(k.call(), -1);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_EQ(
        Win32Testing::HostScriptOutput("ls '" + theirs + "'; cat '" + theirs + "/czenkai.txt'"),
        std::optional<std::string>("czenkai.txt\ntheir baseline"));
    Crt::FILE *f = Crt::fopen("C:\\Mine\\czenkai.txt", "rt");
    ASSERT_NE(f, nullptr);
    Crt::fclose(f);
    Win32Testing::RunHostScript("rm -rf '" + theirs + "' '" + mine + "' '" + host + "/Theirs' '" +
                                host + "/Mine'");
}

#endif

}  // namespace
