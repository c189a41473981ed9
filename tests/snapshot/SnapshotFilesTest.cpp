// The snapshot file and its backup: the written bytes, the loading of the previous
// lists, files, folders and disks that fail without losing a snapshot, two instances at
// once, and Start's way forward past a snapshot file it cannot use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scan/RunState.h"
#include "snapshot/Snapshot.h"
#include "support/FileSteps.h"
#include "support/HostDifference.h"
#include "support/OrdinaryUser.h"
#include "support/RunStateReset.h"
#include "support/TempDrives.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using PlatformTesting::FileStep;
using support::TempDrives;
using namespace std::string_literals;

// The example snapshot: a directory and a file in the Windows folder, one file in System.
const Pairs ExampleScan = {
    {"C:\\Windows\\Sample<Dir>", "98/05/20 10:12:00"},
    {"C:\\Windows\\Sample1.dll", "97/11/03 9:00:00"},
    {"*", "*"},
    {"C:\\Windows\\System\\Sample2.dll", "98/05/31 23:59:58"},
    {"*", "*"},
};
const std::string ExampleBytes =
    "98/06/01\r\n"
    " 21:04:37\r\n"
    "C:\\Windows\\Sample<Dir>\r\n"
    " 98/05/20 10:12:00\r\n"
    "C:\\Windows\\Sample1.dll\r\n"
    " 97/11/03 9:00:00\r\n"
    "*\r\n"
    " *\r\n"
    "C:\\Windows\\System\\Sample2.dll\r\n"
    " 98/05/31 23:59:58\r\n"
    "*\r\n"
    " *\r\n";

// An older snapshot whose Windows section has no entries.
const Pairs OlderScan = {
    {"*", "*"},
    {"C:\\Windows\\System\\Kernel32.dll", "97/05/03 9:02:44"},
    {"*", "*"},
};
const std::string OlderBytes =
    "97/05/03\r\n"
    " 9:02:44\r\n"
    "*\r\n"
    " *\r\n"
    "C:\\Windows\\System\\Kernel32.dll\r\n"
    " 97/05/03 9:02:44\r\n"
    "*\r\n"
    " *\r\n";

const std::string BadFormMessage =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xCD\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF\xC4\x82\xCC"
    "\x8C\x60\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
const std::string OpenErrorMessage =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xF0\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
const std::string CreateTxtMessage =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
const std::string CreateBakMessage =
    "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.bak "
    "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
const std::string WriteErrorMessage =
    "\xBD\xC4\xD8\xB0\xD1\x82\xD6\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\xB4\xD7\xB0";

void Fill(DynamicArray<AnsiString> &names, DynamicArray<AnsiString> &stamps, const Pairs &pairs,
          int from = 0) {
    for (const auto &[name, stamp] : pairs) {
        names[from] = AnsiString::FromBytes(name);
        stamps[from] = AnsiString::FromBytes(stamp);
        ++from;
    }
}

Pairs Slots(const DynamicArray<AnsiString> &names, const DynamicArray<AnsiString> &stamps, int from,
            int count) {
    Pairs out;
    for (int i = from; i < from + count; ++i) out.emplace_back(names[i].Bytes(), stamps[i].Bytes());
    return out;
}

class SnapshotFiles : public ::testing::Test {
protected:
    RunStateReset reset;
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    std::string kavru = TempDrives::MakeFolder(c + "/Kavru");
    std::string txt = kavru + "/czenkai.txt";
    std::string bak = kavru + "/czenkai.bak";

    void SetUp() override { DriveText = "C:"; }

    void SetNow(const char *date, const char *time, const Pairs &pairs) {
        NowDate = date;
        NowTime = time;
        Fill(NowNames, NowStamps, pairs);
    }
    // The previous lists as a load leaves them.
    void SetPrev(const char *date, const char *time, const Pairs &pairs) {
        PrevDate = date;
        PrevTime = time;
        Fill(PrevNames, PrevStamps, pairs);
        PrevCount = static_cast<int>(pairs.size());
    }
    Pairs Prev(int count) const { return Slots(PrevNames, PrevStamps, 0, count); }

    std::vector<std::string> DataFolder() const {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(kavru))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SnapshotFiles, WriteStoresTheScanAndThePreviousSnapshotInTheirForm) {
    TempDrives::WriteBytes(txt, "old snapshot\r\n");
    TempDrives::WriteBytes(bak, "old backup\r\n");
    SetNow("98/06/01", "21:04:37", ExampleScan);
    SetPrev("97/05/03", "9:02:44", OlderScan);
    // Slots past the System end mark are never written.
    Fill(NowNames, NowStamps, {{"C:\\Windows\\Stale.dll", "90/01/01 1:00:00"}}, 5);
    Fill(PrevNames, PrevStamps, {{"C:\\Windows\\Stale.dll", "90/01/01 1:00:00"}}, 3);

    WriteSnapshots();

    EXPECT_EQ(TempDrives::ReadBytes(txt), ExampleBytes);
    EXPECT_EQ(TempDrives::ReadBytes(txt).substr(ExampleBytes.size() - 7),
              "\x2A\x0D\x0A\x20\x2A\x0D\x0A");
    EXPECT_EQ(TempDrives::ReadBytes(bak), OlderBytes);
    EXPECT_EQ(DataFolder(), (std::vector<std::string>{"czenkai.bak", "czenkai.txt"}));
    EXPECT_EQ(ListIndex, 0);
    EXPECT_EQ(SnapFile, nullptr);
    EXPECT_EQ(Prev(3), OlderScan);  // writing changes no list
}

TEST_F(SnapshotFiles, ReadLoadsEveryPairAtItsIndex) {
    struct Case {
        const char *what;
        std::string bytes;
        const char *date;
        const char *time;
        Pairs pairs;
    } cases[] = {
        {"CR LF", ExampleBytes, "98/06/01", "21:04:37", ExampleScan},
        {"LF alone",
         "98/06/01\n 21:04:37\nC:\\Windows\\Sample<Dir>\n 98/05/20 "
         "10:12:00\nC:\\Windows\\Sample1.dll\n"
         " 97/11/03 9:00:00\n*\n *\nC:\\Windows\\System\\Sample2.dll\n 98/05/31 23:59:58\n*\n *\n",
         "98/06/01", "21:04:37", ExampleScan},
        {"empty Windows section", OlderBytes, "97/05/03", "9:02:44", OlderScan},
        // Control bytes and bytes of 0x80 and up inside a text are kept, not taken for NULs.
        {"control and high bytes inside a name",
         "98/06/01\n 0:00:00\nC:\\Windows\\\x01\x81\x80\xFF\x01\x01\x81\x40\x7F\x01.dll\n 1\n*\n "
         "*\n*\n *\n",
         "98/06/01",
         "0:00:00",
         {{"C:\\Windows\\\x01\x81\x80\xFF\x01\x01\x81\x40\x7F\x01.dll", "1"},
          {"*", "*"},
          {"*", "*"}}},
        {"both sections empty",
         "98/06/01\r\n 0:00:00\r\n*\r\n *\r\n*\r\n *\r\n",
         "98/06/01",
         "0:00:00",
         {{"*", "*"}, {"*", "*"}}},
        {"last line without its line end", OlderBytes.substr(0, OlderBytes.size() - 2), "97/05/03",
         "9:02:44", OlderScan},
        // The reader stops at the System end mark: what follows is never read.
        {"blank line after the System end mark", OlderBytes + "\r\n", "97/05/03", "9:02:44",
         OlderScan},
        {"entry after the System end mark", OlderBytes + "C:\\Windows\\b.dll\r\n 1\r\n", "97/05/03",
         "9:02:44", OlderScan},
        {"anything after the System end mark", OlderBytes + "\0\x81" + std::string(70000, 'x'),
         "97/05/03", "9:02:44", OlderScan},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ResetRunState();
        DriveText = "C:";
        Fill(PrevNames, PrevStamps, {{"C:\\Windows\\Tail.dll", "90/01/01 1:00:00"}}, 6);
        TempDrives::WriteBytes(txt, k.bytes);

        ReadSnapshot();

        EXPECT_EQ(PrevDate.Bytes(), k.date);
        EXPECT_EQ(PrevTime.Bytes(), k.time);
        int count = static_cast<int>(k.pairs.size());
        EXPECT_EQ(Prev(count), k.pairs);
        EXPECT_EQ(PrevCount, count);
        EXPECT_EQ(ListIndex, 0);
        EXPECT_EQ(SnapFile, nullptr);
        // Slots past the pairs loaded keep what they held.
        EXPECT_EQ(Slots(PrevNames, PrevStamps, 6, 1),
                  (Pairs{{"C:\\Windows\\Tail.dll", "90/01/01 1:00:00"}}));
        EXPECT_EQ(TempDrives::ReadBytes(txt), k.bytes);  // read, never written
    }
}

TEST_F(SnapshotFiles, RoundTripKeepsEveryTextByteForByte) {
    const Pairs scan = {
        {"C:\\Windows\\.<Dir>", "98/06/01 8:00:00"},
        {"C:\\Windows\\..<Dir>", "98/06/01 8:00:00"},
        {"C:\\Windows\\\x95\x5C\x8E\xA6.dll", "97/01/01"},  // 表示.dll, stamped at midnight
        {"C:\\Windows\\two  words.txt", "98/12/31 23:59:58"},
        {"*", "*"},
        {"*", "*"},
    };
    SetNow("98/06/01", "8:15:02", scan);
    SetPrev("98/06/01", "8:15:02", scan);
    WriteSnapshots();
    EXPECT_EQ(TempDrives::ReadBytes(txt),
              "98/06/01\r\n 8:15:02\r\n"
              "C:\\Windows\\.<Dir>\r\n 98/06/01 8:00:00\r\n"
              "C:\\Windows\\..<Dir>\r\n 98/06/01 8:00:00\r\n"
              "C:\\Windows\\\x95\x5C\x8E\xA6.dll\r\n 97/01/01\r\n"
              "C:\\Windows\\two  words.txt\r\n 98/12/31 23:59:58\r\n"
              "*\r\n *\r\n*\r\n *\r\n");
    EXPECT_EQ(TempDrives::ReadBytes(bak), TempDrives::ReadBytes(txt));

    ResetRunState();
    DriveText = "C:";
    ReadSnapshot();
    EXPECT_EQ(PrevDate.Bytes(), "98/06/01");
    EXPECT_EQ(PrevTime.Bytes(), "8:15:02");
    EXPECT_EQ(Prev(6), scan);
}

// An update after a Start: the backup is the file that Start loaded, and the next Start
// loads the whole new file, shorter or longer than the last.
TEST_F(SnapshotFiles, UpdateAfterStartMakesTheLoadedFileTheBackup) {
    TempDrives::WriteBytes(txt, OlderBytes);
    TempDrives::WriteBytes(bak, "older still\r\n");
    SetNow("98/06/01", "21:04:37", ExampleScan);
    ReadSnapshot();
    WriteSnapshots();
    EXPECT_EQ(TempDrives::ReadBytes(txt), ExampleBytes);
    EXPECT_EQ(TempDrives::ReadBytes(bak), OlderBytes);

    ReadSnapshot();
    EXPECT_EQ(PrevDate.Bytes(), "98/06/01");
    EXPECT_EQ(Prev(5), ExampleScan);
    EXPECT_EQ(PrevCount, 5);

    SetNow("98/06/02", "7:00:00", OlderScan);
    WriteSnapshots();
    EXPECT_EQ(TempDrives::ReadBytes(bak), ExampleBytes);
    ReadSnapshot();
    EXPECT_EQ(Prev(3), OlderScan);
    EXPECT_EQ(PrevCount, 3);
    // What the longer file left behind stays, past the pairs loaded.
    EXPECT_EQ(Slots(PrevNames, PrevStamps, 3, 2), (Pairs{ExampleScan[3], ExampleScan[4]}));
}

// Lines of any length are loaded whole, each name with its own stamp, and written back
// unshortened.
TEST_F(SnapshotFiles, LongLinesStayWholeAndPaired) {
    // Up to 65537 bytes: with its LF, the line fills the run-time's 99-byte pieces up to
    // the first piece past 65536 bytes.
    for (std::size_t length : {98u, 99u, 100u, 300u, 65536u, 65537u}) {
        SCOPED_TRACE(length);
        ResetRunState();
        DriveText = "C:";
        std::string name = "C:\\Windows\\" + std::string(length - 15, 'n') + ".dll";
        ASSERT_EQ(name.size(), length);
        std::string bytes =
            "98/06/01\r\n 21:04:37\r\n" + name + "\r\n 98/05/20 10:12:00\r\n*\r\n *\r\n*\r\n *\r\n";
        TempDrives::WriteBytes(txt, bytes);
        SetNow("98/06/01", "21:04:37", ExampleScan);

        ReadSnapshot();
        EXPECT_EQ(Prev(3), (Pairs{{name, "98/05/20 10:12:00"}, {"*", "*"}, {"*", "*"}}));
        EXPECT_EQ(PrevCount, 3);

        WriteSnapshots();
        EXPECT_EQ(TempDrives::ReadBytes(bak), bytes);
    }
}

TEST_F(SnapshotFiles, ReadTrimsBlanksAndControlBytesAtBothEnds) {
    TempDrives::WriteBytes(txt,
                           "  98/06/01\t\r\n"
                           "   21:04:37  \r\n"
                           "  C:\\Windows\\two  words.dll \x01\r\n"
                           "\t 98/05/20 10:12:00 \x00\r\n"
                           " * \r\n"
                           " *\r\n"
                           "*\r\n"
                           " *\r\n"s);
    ReadSnapshot();
    EXPECT_EQ(PrevDate.Bytes(), "98/06/01");
    EXPECT_EQ(PrevTime.Bytes(), "21:04:37");
    EXPECT_EQ(
        Prev(3),
        (Pairs{{"C:\\Windows\\two  words.dll", "98/05/20 10:12:00"}, {"*", "*"}, {"*", "*"}}));
}

// A file not in the written form is refused, naming the file, and the previous
// snapshot stays as it was.
TEST_F(SnapshotFiles, DamagedFilesAreRefusedAndChangeNothing) {
    const std::string head = "98/06/01\r\n 21:04:37\r\n";
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"date alone", "98/06/01\r\n"},
        {"date and time alone", head},
        {"Windows section alone", head + "C:\\Windows\\a.dll\r\n 98/05/20 10:12:00\r\n*\r\n *\r\n"},
        {"no end marks", head + "C:\\Windows\\a.dll\r\n 98/05/20 10:12:00\r\n"},
        {"name without its stamp", ExampleBytes.substr(0, ExampleBytes.size() - 4)},
        {"NUL inside a name", head + "C:\\Win\0dows\\a.dll\r\n 1\r\n*\r\n *\r\n*\r\n *\r\n"s},
        // A NUL is looked for eight bytes at a time: in a later piece, and in the bytes
        // after the last whole piece.
        {"NUL in a stamp's second piece", head + "C:\\Windows\\a.dll\r\n 98/05/20 10:1\0"
                                                 "2:00\r\n*\r\n *\r\n*\r\n *\r\n"s},
        {"NUL after a name's last piece",
         head + "C:\\Windows\\ab.dl\0l\r\n 1\r\n*\r\n *\r\n*\r\n *\r\n"s},
        {"a line longer than any path",
         head + std::string(70000, 'a') + "\r\n 1\r\n*\r\n *\r\n*\r\n *\r\n"},
        {"a line one byte past the longest",
         head + std::string(65538, 'a') + "\r\n 1\r\n*\r\n *\r\n*\r\n *\r\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ResetRunState();
        DriveText = "C:";
        SetPrev("97/05/03", "9:02:44", OlderScan);
        Fill(PrevNames, PrevStamps, {{"C:\\Windows\\Tail.dll", "90/01/01 1:00:00"}}, 3);
        TempDrives::WriteBytes(txt, k.bytes);

        try {
            ReadSnapshot();
            ADD_FAILURE() << "loaded";
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Message.Bytes(), BadFormMessage);
        }
        EXPECT_EQ(PrevDate.Bytes(), "97/05/03");
        EXPECT_EQ(PrevTime.Bytes(), "9:02:44");
        EXPECT_EQ(Prev(4), (Pairs{OlderScan[0],
                                  OlderScan[1],
                                  OlderScan[2],
                                  {"C:\\Windows\\Tail.dll", "90/01/01 1:00:00"}}));
        EXPECT_EQ(PrevCount, 3);
        EXPECT_EQ(ListIndex, 0);
        EXPECT_EQ(SnapFile, nullptr);
    }
}

// Beyond any Windows folder: more entries, or more bytes, than the bounds let through
// are refused before the memory fills; up to the bounds a file loads.
TEST_F(SnapshotFiles, FilesBeyondAnyWindowsFolderAreRefused) {
    const std::string head = "98/06/01\r\n 21:04:37\r\n";
    // `pairs` entries in all, both end marks included, each line `width` bytes.
    auto file = [&](std::size_t pairs, std::size_t width) {
        std::string name = "C:\\" + std::string(width - 3, 'n') + "\n";
        std::string stamp = " " + std::string(width - 1, 's') + "\n";
        std::string bytes = head;
        bytes.reserve(head.size() + pairs * (name.size() + stamp.size()));
        for (std::size_t i = 2; i < pairs; ++i) bytes += name + stamp;
        return bytes + "*\n *\n*\n *\n";
    };
    struct Case {
        const char *what;
        std::size_t pairs;
        std::size_t width;
        bool loads;
    } cases[] = {
        {"a million entries", 1000000, 4, true},
        {"one entry more", 1000001, 4, false},
        // 2 x 2100 lines of 64000 bytes, some 269 MB: more than 256 MiB.
        {"more bytes than 256 MiB", 2100, 64000, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ResetRunState();
        DriveText = "C:";
        SetPrev("97/05/03", "9:02:44", OlderScan);
        TempDrives::WriteBytes(txt, file(k.pairs, k.width));
        if (k.loads) {
            ReadSnapshot();
            EXPECT_EQ(PrevCount, static_cast<int>(k.pairs));
            EXPECT_EQ(Slots(PrevNames, PrevStamps, static_cast<int>(k.pairs) - 2, 2),
                      (Pairs{{"*", "*"}, {"*", "*"}}));
            continue;
        }
        try {
            ReadSnapshot();
            ADD_FAILURE() << "loaded";
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Message.Bytes(), BadFormMessage);
        }
        EXPECT_EQ(PrevCount, 3);
        EXPECT_EQ(Prev(3), OlderScan);
        EXPECT_EQ(SnapFile, nullptr);
    }
}

// Files of more pairs than the lists' first room, whose later lines are longer or
// shorter than their first ones or followed by much that is never read: every pair at
// its index, the lists as long as MakeRoom makes them, a longer list's tail kept.
TEST_F(SnapshotFiles, LargeFilesLoadWholeWhateverTheLengthOfTheirLines) {
    // Pair i of `pairs` (both end marks included): its name `width(i)` bytes or more.
    auto name = [](int i, std::size_t width) {
        std::string text = "C:\\Windows\\F" + std::to_string(i);
        return text + std::string(width > text.size() ? width - text.size() : 0, 'x');
    };
    struct Case {
        const char *what;
        int pairs;
        std::size_t early, late;  // name widths of the first ListSlots pairs and after
        std::size_t after;        // bytes after the System end mark
        int slotsBefore;          // the previous lists' slots before the load
        int slotsAfter;
    } cases[] = {
        {"later names longer", 12001, 14, 300, 0, ListSlots, 15000},
        {"later names shorter", 12001, 300, 14, 0, ListSlots, 15000},
        {"a long tail never read", 6000, 20, 20, 3000000, ListSlots, 10000},
        {"just the first room", ListSlots, 20, 20, 0, ListSlots, ListSlots},
        {"one pair past it", ListSlots + 1, 20, 20, 0, ListSlots, 10000},
        {"previous lists longer", 6000, 20, 20, 0, 20000, 20000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ResetRunState();
        DriveText = "C:";
        MakeRoom(PrevNames, PrevStamps, k.slotsBefore - 1);
        PrevNames[k.slotsBefore - 1] = "C:\\Windows\\Left.dll";
        PrevStamps[k.slotsBefore - 1] = "90/01/01 1:00:00";
        std::string bytes = "98/06/01\r\n 21:04:37\r\n";
        Pairs pairs;
        for (int i = 0; i + 2 < k.pairs; ++i) {
            pairs.emplace_back(name(i, i < ListSlots ? k.early : k.late),
                               "97/11/03 9:00:" + std::to_string(10 + i % 50));
            if (i == k.pairs / 3) pairs.emplace_back("*", "*");
        }
        pairs.emplace_back("*", "*");
        for (const auto &[n, t] : pairs) bytes += n + "\r\n " + t + "\r\n";
        bytes += std::string(k.after, 'z');
        TempDrives::WriteBytes(txt, bytes);

        ReadSnapshot();

        ASSERT_EQ(PrevCount, k.pairs);
        EXPECT_TRUE(Prev(k.pairs) == pairs);
        EXPECT_EQ(PrevNames.Length(), k.slotsAfter);
        EXPECT_EQ(PrevStamps.Length(), k.slotsAfter);
        if (k.slotsBefore > k.pairs) {
            EXPECT_EQ(Slots(PrevNames, PrevStamps, k.slotsBefore - 1, 1),
                      (Pairs{{"C:\\Windows\\Left.dll", "90/01/01 1:00:00"}}));
        }
    }
}

TEST_F(SnapshotFiles, SnapshotFileThatCannotBeOpenedRaisesTheOpenError) {
    struct Case {
        const char *what;
        void (*arrange)(const std::string &kavru);
    } cases[] = {
        {"no snapshot file", [](const std::string &) {}},
        {"a folder in its place",
         [](const std::string &k) { TempDrives::MakeFolder(k + "/czenkai.txt"); }},
        {"no data folder", [](const std::string &k) { TempDrives::RemoveAll(k); }},
        // Not a file on the disk: refused at once, where reading would wait for a writer
        // for good, or never come to an end.
        {"a FIFO in its place",
         [](const std::string &k) { TempDrives::MakeFifo(k + "/czenkai.txt"); }},
        {"a link to a device in its place",
         [](const std::string &k) { TempDrives::MakeLink("/dev/zero", k + "/czenkai.txt"); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ResetRunState();
        DriveText = "C:";
        TempDrives::RemoveAll(kavru);
        TempDrives::MakeFolder(kavru);
        k.arrange(kavru);
        SetPrev("97/05/03", "9:02:44", OlderScan);

        try {
            ReadSnapshot();
            ADD_FAILURE() << "loaded";
        } catch (const EFOpenError &e) {
            EXPECT_EQ(e.Message.Bytes(), OpenErrorMessage);
        }
        EXPECT_EQ(PrevDate.Bytes(), "97/05/03");
        EXPECT_EQ(Prev(3), OlderScan);
        EXPECT_EQ(SnapFile, nullptr);
    }
}

// Switches to an unprivileged user while it lives, where the tests run as root, so
// that a folder's missing write permission stops the writes.
class Unprivileged {
public:
#ifdef _WIN32
    explicit Unprivileged(const std::string &) {}
#else
    explicit Unprivileged(const std::string &tree) {
        if (::geteuid() != 0) return;
        // The drives must stay reachable for that user.
        for (const auto &e : std::filesystem::recursive_directory_iterator(tree))
            if (e.is_directory() && !e.is_symlink()) ::chmod(e.path().c_str(), 0755);
        ::chmod(tree.c_str(), 0755);
        switched_ = ::seteuid(65534) == 0;
    }
#endif
    ~Unprivileged() {
#ifndef _WIN32
        if (switched_) (void)::seteuid(0);
#endif
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

private:
    bool switched_ = false;
};

// A file that cannot be written or put in place leaves both old files byte for byte as
// they were and leaves nothing else behind: the bytes of both new files are on the disk
// before either replaces its old one, and a read-only file is not replaced, whoever
// the program runs as.
TEST_F(SnapshotFiles, FailedWritesLeaveTheOldFiles) {
    struct Case {
        const char *what;
        PlatformTesting::FileStep step;  // the step that fails
        const char *on;                  // for which file; none: no step fails
        int error;
        const char *readOnly;  // a file made read-only, or the data folder (""), or none
        bool noDataFolder;
        const std::string *message;
    } cases[] = {
        {"full disk under the snapshot file", FileStep::Write, "czenkai.txt", ENOSPC, nullptr,
         false, &WriteErrorMessage},
        {"full disk under the backup file", FileStep::Write, "czenkai.bak", ENOSPC, nullptr, false,
         &WriteErrorMessage},
        {"the backup's bytes not flushed to the disk", FileStep::Sync, "czenkai.bak", EIO, nullptr,
         false, &WriteErrorMessage},
        {"the backup not put in place", FileStep::Replace, "czenkai.bak", EBUSY, nullptr, false,
         &CreateBakMessage},
        {"read-only snapshot file", FileStep::Create, nullptr, 0, "czenkai.txt", false,
         &CreateTxtMessage},
        {"read-only backup file", FileStep::Create, nullptr, 0, "czenkai.bak", false,
         &CreateBakMessage},
        {"read-only data folder", FileStep::Create, nullptr, 0, "", false, &CreateTxtMessage},
        {"no data folder", FileStep::Create, nullptr, 0, nullptr, true, &CreateTxtMessage},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Windows takes no read-only attribute of a folder as a refusal to make files in
        // it; only the POSIX host's user without write permission shows this case.
        if (support::WindowsHost && k.readOnly != nullptr && *k.readOnly == '\0') continue;
        TempDrives::RemoveAll(kavru);
        TempDrives::MakeFolder(kavru);
        TempDrives::WriteBytes(txt, OlderBytes);
        TempDrives::WriteBytes(bak, "older still\r\n");
        if (k.noDataFolder) TempDrives::RemoveAll(kavru);
        if (k.readOnly != nullptr && *k.readOnly != '\0')
            TempDrives::MakeReadOnly(kavru + "/" + k.readOnly);
        SetNow("98/06/01", "21:04:37", ExampleScan);
        SetPrev("97/05/03", "9:02:44", OlderScan);
        support::FileSteps steps;
        if (k.on != nullptr) steps.Fail(k.step, k.on, k.error);

        try {
            if (k.readOnly != nullptr && *k.readOnly == '\0') {
                ::chmod(kavru.c_str(), 0555);
                Unprivileged user(drives.Temp());
                WriteSnapshots();
            } else {
                WriteSnapshots();
            }
            ADD_FAILURE() << "written";
        } catch (const EStreamError &e) {
            EXPECT_EQ(e.Message.Bytes(), *k.message);
        }
        ::chmod(kavru.c_str(), 0755);
        EXPECT_EQ(SnapFile, nullptr);
        if (k.noDataFolder) {
            EXPECT_FALSE(std::filesystem::exists(kavru));
            continue;
        }
        EXPECT_EQ(TempDrives::ReadBytes(txt), OlderBytes);
        EXPECT_EQ(TempDrives::ReadBytes(bak), "older still\r\n");
        EXPECT_EQ(DataFolder(), (std::vector<std::string>{"czenkai.bak", "czenkai.txt"}));
        if (k.readOnly != nullptr && *k.readOnly != '\0') {
            struct stat st {};
            ::stat((kavru + "/" + k.readOnly).c_str(), &st);
            EXPECT_EQ(st.st_mode & 0777, 0444u);
        }
    }
}

// Where no load or copy has put a whole previous snapshot in the lists, there is none
// to back up: the snapshot file is replaced and the old backup stays.
TEST_F(SnapshotFiles, BackupIsWrittenOnlyFromASnapshotInThePreviousLists) {
    for (int loaded : {0, 2}) {
        SCOPED_TRACE(loaded);
        TempDrives::WriteBytes(txt, "old snapshot\r\n");
        TempDrives::WriteBytes(bak, OlderBytes);
        SetNow("98/06/01", "21:04:37", ExampleScan);
        // End marks beyond the slots loaded do not count.
        Fill(PrevNames, PrevStamps, OlderScan);
        PrevCount = loaded;

        WriteSnapshots();
        EXPECT_EQ(TempDrives::ReadBytes(txt), ExampleBytes);
        EXPECT_EQ(TempDrives::ReadBytes(bak), OlderBytes);
        EXPECT_EQ(DataFolder(), (std::vector<std::string>{"czenkai.bak", "czenkai.txt"}));
    }
}

// Two instances pressing Update file at the same moment: each writes files of its own,
// so whatever either reads meanwhile, and both files at the end, are one instance's
// whole bytes.
TEST_F(SnapshotFiles, TwoInstancesUpdatingAtOnceLeaveBothFilesWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the two instances are forked";
#else
    // Each instance's scan: some thousands of entries, so that a file takes many writes.
    auto scan = [](const char *folder) {
        Pairs pairs;
        for (int i = 0; i < 3000; ++i)
            pairs.emplace_back(
                std::string("C:\\Windows\\") + folder + "\\f" + std::to_string(i) + ".dll",
                "98/05/20 10:12:00");
        pairs.emplace_back("*", "*");
        pairs.emplace_back("*", "*");
        return pairs;
    };
    auto bytes = [](const char *date, const Pairs &pairs) {
        std::string out = std::string(date) + "\r\n 1:00:00\r\n";
        for (const auto &[name, stamp] : pairs) out += name + "\r\n " + stamp + "\r\n";
        return out;
    };
    const Pairs scanA = scan("A");
    const Pairs scanB = scan("B");
    const std::string nowA = bytes("98/06/01", scanA), prevA = bytes("98/05/01", scanA);
    const std::string nowB = bytes("98/06/02", scanB), prevB = bytes("98/05/02", scanB);
    TempDrives::WriteBytes(txt, nowA);
    TempDrives::WriteBytes(bak, prevA);

    std::vector<pid_t> instances;
    for (const Pairs *pairs : {&scanA, &scanB}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool a = pairs == &scanA;
            SetNow(a ? "98/06/01" : "98/06/02", "1:00:00", *pairs);
            SetPrev(a ? "98/05/01" : "98/05/02", "1:00:00", *pairs);
            int failed = 0;
            for (int i = 0; i < 20; ++i) {
                try {
                    WriteSnapshots();
                } catch (...) {
                    ++failed;
                }
            }
            ::_exit(failed);
        }
        instances.push_back(pid);
    }
    int torn = 0;
    auto whole = [&] {
        std::string now = TempDrives::ReadBytes(txt);
        std::string prev = TempDrives::ReadBytes(bak);
        if (now != nowA && now != nowB) ++torn;
        if (prev != prevA && prev != prevB) ++torn;
    };
    for (pid_t pid : instances) {
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) whole();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an update failed";
    }
    whole();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(DataFolder(), (std::vector<std::string>{"czenkai.bak", "czenkai.txt"}));
#endif
}

// Start's load: the backup where the snapshot file cannot be used, and a new snapshot
// where neither can, with the unusable files kept. What the user is told, byte for byte.
TEST_F(SnapshotFiles, StartFallsBackOnTheBackupThenOnANewSnapshot) {
    const std::string backupBytes =
        "97/04/30\r\n 8:00:00\r\n*\r\n *\r\n"
        "C:\\Windows\\System\\Kernel32.dll\r\n 96/08/24 11:11:00\r\n"
        "*\r\n *\r\n";
    const Pairs backupScan = {
        {"*", "*"}, {"C:\\Windows\\System\\Kernel32.dll", "96/08/24 11:11:00"}, {"*", "*"}};
    const std::string damaged = "98/06/01\r\n 21:04:37\r\nC:\\Windows\\a.dll\r\n";
    // "ﾌｧｲﾙ C:\Kavru\czenkai.txt はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。", a line end.
    const std::string txtNotInForm =
        "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xCD\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF\xC4\x82"
        "\xCC\x8C`\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\x0A";
    // "ﾌｧｲﾙ C:\Kavru\czenkai.txt を開けません。", a line end.
    const std::string txtNotOpened =
        "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xF0\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1"
        "\x81\x42\x0A";
    // "代わりにﾊﾞｯｸｱｯﾌﾟ C:\Kavru\czenkai.bak (97/04/30 8:00:00) と比較します。"
    const std::string backupUsed =
        "\x91\xE3\x82\xED\x82\xE8\x82\xC9\xCA\xDE\xAF\xB8\xB1\xAF\xCC\xDF C:\\Kavru\\czenkai.bak "
        "(97/04/30 8:00:00) \x82\xC6\x94\xE4\x8Ar\x82\xB5\x82\xDC\x82\xB7\x81\x42";
    // "ﾌｧｲﾙ C:\Kavru\czenkai.bak はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。", a line end.
    const std::string bakNotInForm =
        "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.bak \x82\xCD\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF\xC4\x82"
        "\xCC\x8C`\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\x0A";
    // "ﾌｧｲﾙ C:\Kavru\czenkai.bak を開けません。", a line end.
    const std::string bakNotOpened =
        "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.bak \x82\xF0\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1"
        "\x81\x42\x0A";
    // "C:\Kavru\czenkai.txt を C:\Kavru\czenkai_<n>.txt として残しました。", a line end.
    auto kept = [](const char *from, const char *to) {
        return std::string("C:\\Kavru\\") + from + " \x82\xF0 C:\\Kavru\\" + to +
               " \x82\xC6\x82\xB5\x82\xC4\x8E\x63\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\x0A";
    };
    // "今回の状態を新しいｽﾅｯﾌﾟｼｮｯﾄにしました。"
    const std::string newSnapshot =
        "\x8D\xA1\x89\xF1\x82\xCC\x8F\xF3\x91\xD4\x82\xF0\x90V\x82\xB5\x82\xA2\xBD\xC5\xAF\xCC\xDF"
        "\xBC\xAE\xAF\xC4\x82\xC9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";

    // "今回の状態も全部は読めなかったので、ｽﾅｯﾌﾟｼｮｯﾄは作成していません。何も比較して
    // いません。"
    const std::string scanNotStored =
        "\x8D\xA1\x89\xF1\x82\xCC\x8F\xF3\x91\xD4\x82\xE0\x91S\x95\x94\x82\xCD\x93\xC7\x82\xDF"
        "\x82\xC8\x82\xA9\x82\xC1\x82\xBD\x82\xCC\x82\xC5\x81\x41\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF"
        "\xC4\x82\xCD\x8D\xEC\x90\xAC\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42\x89"
        "\xBD\x82\xE0\x94\xE4\x8Ar\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42";

    using Folder = std::map<std::string, std::string>;  // name: bytes, or "FIFO"
    struct Case {
        const char *what;
        Folder before;
        std::string notice;
        const char *date;  // the snapshot loaded
        Pairs pairs;
        Folder after;
        int source;
        int systemListing = FolderListed;  // how this scan listed the System folder
    } cases[] = {
        {"snapshot file sound",
         {{"czenkai.txt", OlderBytes}, {"czenkai.bak", backupBytes}},
         "",
         "97/05/03",
         OlderScan,
         {{"czenkai.txt", OlderBytes}, {"czenkai.bak", backupBytes}},
         FromSnapshotFile},
        {"snapshot file damaged",
         {{"czenkai.txt", damaged}, {"czenkai.bak", backupBytes}},
         txtNotInForm + backupUsed,
         "97/04/30",
         backupScan,
         {{"czenkai.txt", damaged}, {"czenkai.bak", backupBytes}},
         FromBackup},
        {"snapshot file a FIFO",
         {{"czenkai.txt", "FIFO"}, {"czenkai.bak", backupBytes}},
         txtNotOpened + backupUsed,
         "97/04/30",
         backupScan,
         {{"czenkai.txt", "FIFO"}, {"czenkai.bak", backupBytes}},
         FromBackup},
        {"snapshot file gone",
         {{"czenkai.bak", backupBytes}},
         txtNotOpened + backupUsed,
         "97/04/30",
         backupScan,
         {{"czenkai.bak", backupBytes}},
         FromBackup},
        {"both damaged",
         {{"czenkai.txt", damaged}, {"czenkai.bak", "98/06/01\r\n"}},
         txtNotInForm + bakNotInForm + kept("czenkai.txt", "czenkai_1.txt") +
             kept("czenkai.bak", "czenkai_1.bak") + newSnapshot,
         "98/06/01",
         ExampleScan,
         {{"czenkai.txt", ExampleBytes},
          {"czenkai.bak", ExampleBytes},
          {"czenkai_1.txt", damaged},
          {"czenkai_1.bak", "98/06/01\r\n"}},
         FromNewSnapshot},
        {"damaged, no backup, a name of an earlier one taken",
         {{"czenkai.txt", "FIFO"}, {"CZENKAI_1.TXT", "kept before"}},
         txtNotOpened + bakNotOpened + kept("czenkai.txt", "czenkai_2.txt") + newSnapshot,
         "98/06/01",
         ExampleScan,
         {{"czenkai.txt", ExampleBytes},
          {"czenkai.bak", ExampleBytes},
          {"CZENKAI_1.TXT", "kept before"},
          {"czenkai_2.txt", "FIFO"}},
         FromNewSnapshot},
        {"neither there",
         {},
         txtNotOpened + bakNotOpened + newSnapshot,
         "98/06/01",
         ExampleScan,
         {{"czenkai.txt", ExampleBytes}, {"czenkai.bak", ExampleBytes}},
         FromNewSnapshot},
    };
    const Case more[] = {
        // A file of size 0 holds not even a date.
        {"snapshot file empty",
         {{"czenkai.txt", ""}, {"czenkai.bak", backupBytes}},
         txtNotInForm + backupUsed,
         "97/04/30",
         backupScan,
         {{"czenkai.txt", ""}, {"czenkai.bak", backupBytes}},
         FromBackup},
        // This scan could not read a folder: it cannot stand in as the snapshot, so both
        // files stay where and as they are, and nothing is compared.
        {"both damaged, and this scan could not read the System folder",
         {{"czenkai.txt", damaged}, {"czenkai.bak", "98/06/01\r\n"}},
         txtNotInForm + bakNotInForm + scanNotStored,
         "98/06/01",
         ExampleScan,
         {{"czenkai.txt", damaged}, {"czenkai.bak", "98/06/01\r\n"}},
         FromUnstoredScan,
         FolderUnreadable},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(more), std::end(more));
    auto contents = [&] {
        Folder folder;
        for (const auto &e : std::filesystem::directory_iterator(kavru)) {
            std::string name = e.path().filename().string();
            folder[name] = TempDrives::IsFifo(e.path().string())
                               ? "FIFO"
                               : TempDrives::ReadBytes(e.path().string());
        }
        return folder;
    };
    for (const Case &k : all) {
        SCOPED_TRACE(k.what);
        // A known difference: Wine moves no FIFO (MoveFileExW fails with error 87) and
        // replaces none (error 5), so under Wine a FIFO cannot be kept aside; Windows has
        // no FIFOs.
        if (support::WindowsHost && k.after.count("czenkai_2.txt") != 0) continue;
        ResetRunState();
        DriveText = "C:";
        TempDrives::RemoveAll(kavru);
        TempDrives::MakeFolder(kavru);
        for (const auto &[name, content] : k.before) {
            if (content == "FIFO")
                TempDrives::MakeFifo(kavru + "/" + name);
            else
                TempDrives::WriteBytes(kavru + "/" + name, content);
        }
        SetNow("98/06/01", "21:04:37", ExampleScan);
        SystemOutcome.Listing = k.systemListing;

        EXPECT_EQ(ReadSnapshotOrBackup().Bytes(), k.notice);
        EXPECT_EQ(SnapshotSource, k.source);
        EXPECT_EQ(PrevDate.Bytes(), k.date);
        EXPECT_EQ(Prev(static_cast<int>(k.pairs.size())), k.pairs);
        EXPECT_EQ(PrevCount, static_cast<int>(k.pairs.size()));
        EXPECT_EQ(ListIndex, 0);
        EXPECT_EQ(SnapFile, nullptr);
        EXPECT_EQ(contents(), k.after);
    }
}

TEST_F(SnapshotFiles, CopyNowToPrevTakesBothSectionsWithTheirEndMarks) {
    SetNow("98/06/01", "21:04:37", ExampleScan);
    Fill(NowNames, NowStamps, {{"C:\\Windows\\NowTail.dll", "1"}}, 5);
    Fill(PrevNames, PrevStamps,
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}});

    CopyNowToPrev();
    EXPECT_EQ(PrevDate.Bytes(), "98/06/01");
    EXPECT_EQ(PrevTime.Bytes(), "21:04:37");
    EXPECT_EQ(Prev(5), ExampleScan);
    EXPECT_EQ(Slots(PrevNames, PrevStamps, 5, 1), (Pairs{{"f", "6"}}));
    EXPECT_EQ(PrevCount, 5);
    EXPECT_EQ(ListIndex, 5);

    SetNow("98/06/02", "1:00:00", {{"*", "*"}, {"*", "*"}});
    CopyNowToPrev();
    EXPECT_EQ(Prev(3), (Pairs{{"*", "*"}, {"*", "*"}, ExampleScan[2]}));
    EXPECT_EQ(PrevCount, 2);
    EXPECT_EQ(ListIndex, 2);
}

// Ends the process where the test is still running after `seconds`: a read that never
// ends must fail the test, not hang it.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : thread_([this, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return over_; })) {
                  std::fputs("watchdog: the test still runs, ended\n", stderr);
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    std::thread thread_;
};

// /proc/kmsg is a file of size 0 whose reads wait for the kernel's next message, and take
// it: the snapshot file linked there (which only root can open) is read no further than
// its size, which holds no snapshot, and Start compares with the backup. Nothing of the
// kernel's log is consumed.
TEST_F(SnapshotFiles, AFileWhoseReadsNeverEndIsNoSnapshot) {
#ifndef _WIN32
    if (std::FILE *kmsg = std::fopen("/proc/kmsg", "r")) {
        std::fclose(kmsg);
    } else {
        GTEST_SKIP() << "/proc/kmsg does not open here (root only)";
    }
#endif
    const std::string backupBytes = "97/04/30\r\n 8:00:00\r\n*\r\n *\r\n*\r\n *\r\n";
    TempDrives::MakeLink("/proc/kmsg", txt);
    TempDrives::WriteBytes(bak, backupBytes);
    SetNow("98/06/01", "21:04:37", ExampleScan);
    std::string notice;
    {
        Watchdog watchdog(10);
        notice = ReadSnapshotOrBackup().Bytes();
    }
    // "ﾌｧｲﾙ C:\Kavru\czenkai.txt はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません。" (Under Wine run by
    // an ordinary user, "を開けません。" instead.) Then "代わりにﾊﾞｯｸｱｯﾌﾟ
    // C:\Kavru\czenkai.bak (97/04/30 8:00:00) と比較します。"
    const std::string backupUsed =
        "\n\x91\xE3\x82\xED\x82\xE8\x82\xC9\xCA\xDE\xAF\xB8\xB1\xAF\xCC\xDF C:\\Kavru\\czenkai.bak "
        "(97/04/30 8:00:00) \x82\xC6\x94\xE4\x8Ar\x82\xB5\x82\xDC\x82\xB7\x81\x42";
    const std::string notInForm =
        "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xCD\xBD\xC5\xAF\xCC\xDF\xBC\xAE\xAF\xC4\x82"
        "\xCC\x8C`\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42";
    const std::string notOpened =
        "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xF0\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1"
        "\x81\x42";
    if (support::WindowsHost && notice == notOpened + backupUsed) {
        GTEST_SKIP() << "Wine runs as an ordinary user here, who cannot open /proc/kmsg";
    }
    EXPECT_EQ(notice, notInForm + backupUsed);
    EXPECT_EQ(SnapshotSource, FromBackup);
    EXPECT_EQ(PrevDate.Bytes(), "97/04/30");
    EXPECT_EQ(SnapFile, nullptr);
    EXPECT_EQ(TempDrives::LinkTarget(txt), std::optional<std::string>("/proc/kmsg"));
}

// Where neither file can be used and the data folder may not be written, the keep-aside
// stops at the first name it is refused for any reason but being taken, and says which
// file, which name and why; both files stay as they were.
TEST_F(SnapshotFiles, TheKeepAsideStopsAtTheFirstRefusalThatIsNotATakenName) {
    const std::string damaged = "98/06/01\r\n";
    TempDrives::WriteBytes(txt, damaged);
    TempDrives::WriteBytes(bak, damaged);
    TempDrives::WriteBytes(kavru + "/CZENKAI_1.TXT", "kept before");
    TempDrives::SetMode(kavru, 0555);
    SetNow("98/06/01", "21:04:37", ExampleScan);
    std::string message;
    {
        support::OrdinaryUser user;
        if (!user.Holds()) {
            TempDrives::SetMode(kavru, 0755);
            GTEST_SKIP() << "folder modes do not bind: the tests run as root (under Wine: Wine "
                            "runs as root)";
        }
        try {
            ReadSnapshotOrBackup();
            ADD_FAILURE() << "kept aside";
        } catch (const EFCreateError &e) {
            message = e.Message.Bytes();
        }
    }
    TempDrives::SetMode(kavru, 0755);
    // "ﾌｧｲﾙ C:\Kavru\czenkai.txt を C:\Kavru\czenkai_2.txt として残せません
    // （ﾌｫﾙﾀﾞに書き込めません）": czenkai_1.txt is taken, czenkai_2.txt is refused.
    EXPECT_EQ(
        message,
        "\xCC\xA7\xB2\xD9 C:\\Kavru\\czenkai.txt \x82\xF0 C:\\Kavru\\czenkai_2.txt \x82\xC6"
        "\x82\xB5\x82\xC4\x8E\x63\x82\xB9\x82\xDC\x82\xB9\x82\xF1\x81i\xCC\xAB\xD9\xC0\xDE\x82"
        "\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81j");
    EXPECT_EQ(DataFolder(),
              (std::vector<std::string>{"CZENKAI_1.TXT", "czenkai.bak", "czenkai.txt"}));
    EXPECT_EQ(TempDrives::ReadBytes(txt), damaged);
    EXPECT_EQ(TempDrives::ReadBytes(bak), damaged);
}

}  // namespace
