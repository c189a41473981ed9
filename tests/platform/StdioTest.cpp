// The run-time's streams and directory calls on Windows paths: text line ends both ways,
// results and errno as the run-time gives them, and a full disk seen at the flush.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/rtl/Stdio.hpp"
#include "support/TempDrives.h"

namespace {

// Each test gets its own fixture, so `drives` is new for every test. `c` is the host folder behind
// C:. The Crt calls are given Windows paths, and the results are checked through host paths under
// `c`.
class CrtStreams : public ::testing::Test {
protected:
    support::TempDrives drives;
    // This relies on declaration order: `drives` is declared first, so it is built before AddDrive
    // is called on it. Swapping the two members would call AddDrive on an object not yet
    // constructed.
    std::string c = drives.AddDrive('C');

    // Every line the stream gives with a buffer of `size` bytes, until fgets gives none.
    static std::vector<std::string> AllLines(Crt::FILE *f, int size) {
        std::vector<std::string> lines;
        // `size` must not exceed these 200 bytes; the callers pass 4 and 100.
        char buffer[200];
        while (Crt::fgets(buffer, size, f) != nullptr) lines.emplace_back(buffer);
        return lines;
    }
};

TEST_F(CrtStreams, TextWriteTurnsEachLfIntoCrLf) {
    Crt::FILE *f = Crt::fopen("C:\\snap.txt", "w+t");
    ASSERT_NE(f, nullptr);
    // The count is that of the formatted bytes, before the CRs are added.
    EXPECT_EQ(Crt::fprintf(f, "%s\n %s\n", "98/06/01", "21:04:37"), 19);
    // The 0x5C byte inside the first string passes through text mode untouched; only LF gains a
    // CR. The count is 4 + 1 + 1 + 1 + 1 = 8, just as the 19 above is 8 + 1 + 1 + 8 + 1.
    EXPECT_EQ(Crt::fprintf(f, "%s\n %s\n", "\x95\x5C\x8E\xA6", "*"), 8);
    EXPECT_EQ(Crt::fclose(f), 0);
    // Both fprintf calls together make four lines, each of them ending in CR LF on disk.
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/snap.txt"),
              "98/06/01\r\n 21:04:37\r\n\x95\x5C\x8E\xA6\r\n *\r\n");
}

TEST_F(CrtStreams, BinaryWriteAndTruncation) {
    // The old content is longer than what gets written, so any tail of it left behind would show
    // in the bytes read back.
    support::TempDrives::MakeFile(c + "/f.bin", "old content that is longer");
    Crt::FILE *f = Crt::fopen("C:\\F.BIN", "wb");  // found without regard to case
    ASSERT_NE(f, nullptr);
    // In binary mode the 5 bytes go out unchanged: the lone LF gains no CR, and the CR LF stays a
    // single pair.
    EXPECT_EQ(Crt::fprintf(f, "a\nb\r\n"), 5);
    EXPECT_EQ(Crt::fclose(f), 0);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/f.bin"), "a\nb\r\n");
}

TEST_F(CrtStreams, TextReadDropsCrAndSplitsAtLf) {
    // Traced through the reads: "ab\r\n" gives "ab\n", "cd\n" stays as it is, the lone CR in
    // "x\ry\r\n" is dropped to give "xy\n", "\r\n" gives "\n", and "last" ends at end of file with
    // no LF.
    support::TempDrives::MakeFile(c + "/in.txt", "ab\r\ncd\nx\ry\r\n\r\nlast");
    Crt::FILE *f = Crt::fopen("C:\\in.txt", "r+t");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(AllLines(f, 100), (std::vector<std::string>{"ab\n", "cd\n", "xy\n", "\n", "last"}));
    // Running out of data sets only the end-of-file flag, not the error flag.
    EXPECT_EQ(Crt::feof(f), 1);
    EXPECT_EQ(Crt::ferror(f), 0);
    EXPECT_EQ(Crt::fclose(f), 0);
}

TEST_F(CrtStreams, ShortBufferGivesALineInPiecesAndCrDoesNotCount) {
    support::TempDrives::MakeFile(c + "/in.txt", "abcdefg\r\nhi\r\n");
    Crt::FILE *f = Crt::fopen("C:\\in.txt", "rt");
    ASSERT_NE(f, nullptr);
    // A size of 4 takes at most 3 bytes per call: "abc", then "def", then "g\r\n" becomes "g\n",
    // because the dropped CR takes up no room.
    EXPECT_EQ(AllLines(f, 4), (std::vector<std::string>{"abc", "def", "g\n", "hi\n"}));
    Crt::fclose(f);

    // Reopened in binary mode, each line keeps its CR.
    f = Crt::fopen("C:\\in.txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(AllLines(f, 100), (std::vector<std::string>{"abcdefg\r\n", "hi\r\n"}));
    Crt::fclose(f);
}

TEST_F(CrtStreams, EmptyFileGivesNoLine) {
    support::TempDrives::MakeFile(c + "/empty.txt");
    Crt::FILE *f = Crt::fopen("C:\\empty.txt", "r+t");
    ASSERT_NE(f, nullptr);
    // The buffer is filled beforehand to show that an fgets returning nullptr at once writes
    // nothing into it.
    char buffer[100] = "untouched";
    EXPECT_EQ(Crt::fgets(buffer, sizeof buffer, f), nullptr);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(Crt::feof(f), 1);
    Crt::fclose(f);
}

TEST_F(CrtStreams, OpenFailures) {
    support::TempDrives::MakeFolder(c + "/Folder");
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
        {"C:\\new.txt", "x", EINVAL},
        {"C:\\new.txt", "wq", EINVAL},
    };
    // errno is cleared before each call so that a value left by an earlier case cannot satisfy the
    // check.
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.path) + " " + k.mode);
        errno = 0;
        EXPECT_EQ(Crt::fopen(k.path, k.mode), nullptr);
        EXPECT_EQ(errno, k.error);
    }
    // No failed open, including those with the rejected modes "x" and "wq" on this path, may leave
    // a file behind.
    EXPECT_FALSE(::access((c + "/new.txt").c_str(), F_OK) == 0);
}

TEST_F(CrtStreams, FullDiskFailsAtFlushAndClose) {
    // The open succeeds, but every write to /dev/full fails with ENOSPC, so the failure only shows
    // once data leaves the stream's buffer.
    ASSERT_EQ(::symlink("/dev/full", (c + "/full.txt").c_str()), 0);

    Crt::FILE *f = Crt::fopen("C:\\full.txt", "w+t");
    ASSERT_NE(f, nullptr);
    // The count of 5 is "line" plus LF, counted before the CR is added.
    EXPECT_EQ(Crt::fprintf(f, "%s\n", "line"), 5);  // still in the buffer
    EXPECT_EQ(Crt::ferror(f), 0);
    errno = 0;
    // An explicit flush returns EOF, sets errno, and sets the error flag on the stream.
    EXPECT_EQ(Crt::fflush(f), EOF);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(Crt::ferror(f), 1);
    Crt::fclose(f);

    // This time there is no fflush, so fclose does the flush itself and must report its failure.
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
    // fprintf returns a negative value here, not the byte count.
    EXPECT_LT(Crt::fprintf(f, "%s\n", big.c_str()), 0);
    EXPECT_EQ(Crt::ferror(f), 1);
    Crt::fclose(f);
}

TEST_F(CrtStreams, ChangeDirAndMakeDirOnWindowsPaths) {
    support::TempDrives::MakeFolder(c + "/Sub");
    // "SUB" matches the folder "Sub" without regard to case, and the host working directory takes
    // the folder's real spelling.
    EXPECT_EQ(Crt::chdir("C:\\SUB"), 0);
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), c + "/Sub");

    // Relative names start at the current directory.
    EXPECT_EQ(Crt::mkdir("Kavru"), 0);
    struct stat st {};
    EXPECT_EQ(::stat((c + "/Sub/Kavru").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // This Windows relative path, with its backslash, resolves from the host working directory
    // c/Sub.
    Crt::FILE *f = Crt::fopen("Kavru\\rel.txt", "w+t");
    ASSERT_NE(f, nullptr);
    Crt::fprintf(f, "x\n");
    EXPECT_EQ(Crt::fclose(f), 0);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/Sub/Kavru/rel.txt"), "x\r\n");

    errno = 0;
    // A folder that already exists gives EEXIST; a missing parent folder gives ENOENT.
    EXPECT_EQ(Crt::mkdir("C:\\Sub\\Kavru"), -1);
    EXPECT_EQ(errno, EEXIST);
    errno = 0;
    EXPECT_EQ(Crt::mkdir("C:\\None\\Kavru"), -1);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(Crt::chdir("C:\\None"), -1);
    EXPECT_EQ(errno, ENOENT);
    // Neither failed chdir moves the working directory; errno is not checked for the unknown
    // drive.
    EXPECT_EQ(Crt::chdir("Q:\\"), -1);
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), c + "/Sub");
}

TEST_F(CrtStreams, RenameReplacesAndRemoveTakesFilesOnly) {
    support::TempDrives::MakeFile(c + "/new.tmp", "new");
    support::TempDrives::MakeFile(c + "/old.txt", "old");
    support::TempDrives::MakeFolder(c + "/Folder");

    // Renaming onto an existing file replaces that file.
    EXPECT_EQ(Crt::rename("C:\\new.tmp", "C:\\old.txt"), 0);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/old.txt"), "new");
    EXPECT_NE(::access((c + "/new.tmp").c_str(), F_OK), 0);
    errno = 0;
    EXPECT_EQ(Crt::rename("C:\\new.tmp", "C:\\old.txt"), -1);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    // Renaming onto a folder is refused, and the source file keeps its content.
    EXPECT_EQ(Crt::rename("C:\\old.txt", "C:\\Folder"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/old.txt"), "new");

    EXPECT_EQ(Crt::remove("C:\\old.txt"), 0);
    EXPECT_NE(::access((c + "/old.txt").c_str(), F_OK), 0);
    // A second remove of the same file fails; errno is not checked here.
    EXPECT_EQ(Crt::remove("C:\\old.txt"), -1);
    errno = 0;
    EXPECT_EQ(Crt::remove("C:\\Folder"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(::access((c + "/Folder").c_str(), F_OK), 0);
}

TEST_F(CrtStreams, InvalidArgumentsAreRefused) {
    errno = 0;
    // A null stream is turned away: fclose and fprintf report failure, and feof and ferror give 0.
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
    // Writing to a stream opened only for reading fails and sets the error flag; the file's bytes
    // are left unchanged.
    EXPECT_LT(Crt::fprintf(f, "y"), 0);
    EXPECT_EQ(Crt::ferror(f), 1);
    Crt::fclose(f);
    EXPECT_EQ(support::TempDrives::ReadBytes(c + "/in.txt"), "x\n");
}

}  // namespace
