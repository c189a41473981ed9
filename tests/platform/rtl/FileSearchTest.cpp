#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <cmath>
#include <iterator>
#include <map>

#include "platform/rtl/SysUtils.hpp"
#include "platform/rtl/Testing.hpp"
#include "support/HostDifference.h"
#include "support/TempDrives.h"

namespace {

using support::TempDrives;

struct Found {
    std::string name;
    int attr;
    bool operator==(const Found &o) const { return name == o.name && attr == o.attr; }
};

std::ostream &operator<<(std::ostream &os, const Found &f) {
    return os << "{" << f.name << ", 0x" << std::hex << f.attr << std::dec << "}";
}

// Every entry a search reports, closing it at the end.
std::vector<Found> List(const AnsiString &pattern, int attr = faAnyFile) {
    std::vector<Found> out;
    TSearchRec rec;
    if (SearchFirst(pattern, attr, rec) == 0) {
        do {
            out.push_back({std::string(rec.Name.Bytes()), rec.Attr});
        } while (SearchNext(rec) == 0);
    }
    SearchClose(rec);
    EXPECT_EQ(rec.FindHandle, nullptr);
    return out;
}

class FileSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        c = drives.AddDrive('C');
        win = c + "/Windows";
        drives.MakeFile(win + "/b.dll");
        drives.MakeFile(win + "/a.DLL");
        drives.MakeFile(win + "/A.dll");
        drives.MakeFile(win + "/_under");
        drives.MakeFile(win + "/Zed");
        drives.MakeFile(win + "/表示.dll");
        drives.MakeFile(win + "/a*b.txt");
        drives.MakeFile(win + "/.profile");
        drives.MakeFolder(win + "/Sample");
        drives.MakeFolder(win + "/.Cache");
        drives.MakeFolder(win + "/Locked");
        drives.MakeFile(win + "/ReadOnly.ini");
        drives.MakeReadOnly(win + "/ReadOnly.ini");
        drives.MakeReadOnly(win + "/Locked");
        drives.MakeLink("b.dll", win + "/link.dll");
        drives.MakeLink("Sample", win + "/LinkDir");
        drives.MakeLink("nowhere", win + "/broken.dll");
    }

    TempDrives drives;
    std::string c;
    std::string win;
};

TEST_F(FileSearchTest, FolderListsDotsFirstThenSortedWithoutCaseAndAttributes) {
    std::vector<Found> expected = {
        {".", 0x10},
        {"..", 0x10},
        {".Cache", 0x12},  // a directory that is hidden too
        {".profile", 0x22},
        {"A_B~~Y0Z.TXT", 0x20},  // a*b.txt, which Windows cannot hold, in a*b.txt's place
        {"A.dll", 0x20},         // equal without case: ordered by units
        {"a.DLL", 0x20},
        {"b.dll", 0x20},
        {"link.dll", 0x20},  // links followed; the broken one is left out
        {"LinkDir", 0x410},  // a link to a folder is a reparse point
        {"Locked", 0x11},    // no write bit: read-only, directories too
        {"ReadOnly.ini", 0x21},
        {"Sample", 0x10},
        {"Zed", 0x20},
        {"_under", 0x20},                // letters fold upward, so "_" comes after them
        {"\x95\x5C\x8E\xA6.dll", 0x20},  // 表示.dll
    };
    EXPECT_EQ(List("C:\\Windows\\*.*"), expected);
    EXPECT_EQ(List("c:\\WINDOWS\\*.*"), expected);
}

TEST_F(FileSearchTest, DriveRootHasNoDotEntries) {
    EXPECT_EQ(List("C:\\*.*"), (std::vector<Found>{{"Windows", 0x10}}));
    drives.MakeFolder(c + "/Empty");
    EXPECT_EQ(List("C:\\Empty\\*.*"), (std::vector<Found>{{".", 0x10}, {"..", 0x10}}));
}

TEST_F(FileSearchTest, UnaskedSpecialBitsAreLeftOut) {
    struct Case {
        int attr;
        std::vector<std::string> names;
    } cases[] = {
        {0,
         {"A_B~~Y0Z.TXT", "A.dll", "a.DLL", "b.dll", "link.dll", "ReadOnly.ini", "Zed", "_under",
          "\x95\x5C\x8E\xA6.dll"}},
        {faReadOnly | faArchive,  // not special: the same as 0
         {"A_B~~Y0Z.TXT", "A.dll", "a.DLL", "b.dll", "link.dll", "ReadOnly.ini", "Zed", "_under",
          "\x95\x5C\x8E\xA6.dll"}},
        {faDirectory,
         {".", "..", "A_B~~Y0Z.TXT", "A.dll", "a.DLL", "b.dll", "link.dll", "LinkDir", "Locked",
          "ReadOnly.ini", "Sample", "Zed", "_under", "\x95\x5C\x8E\xA6.dll"}},
        {faHidden,
         {".profile", "A_B~~Y0Z.TXT", "A.dll", "a.DLL", "b.dll", "link.dll", "ReadOnly.ini", "Zed",
          "_under", "\x95\x5C\x8E\xA6.dll"}},
    };
    for (const Case &k : cases) {
        std::vector<std::string> names;
        for (const Found &f : List("C:\\Windows\\*.*", k.attr)) names.push_back(f.name);
        EXPECT_EQ(names, k.names) << "attr " << k.attr;
    }
}

TEST_F(FileSearchTest, OneNameFindsThatEntryAsItIsOnDisk) {
    drives.MakeFile(win + "/SYSTEM/KERNEL32.DLL", "MZ");
    TSearchRec rec;
    ASSERT_EQ(SearchFirst("C:\\Windows\\System\\Kernel32.dll", faAnyFile, rec), 0);
    EXPECT_EQ(rec.Name.Bytes(), "KERNEL32.DLL");
    EXPECT_EQ(rec.Attr, 0x20);
    EXPECT_EQ(rec.Size, 2);
    EXPECT_NE(SearchNext(rec), 0);
    EXPECT_NE(rec.FindHandle, nullptr);  // still open until closed
    SearchClose(rec);
    EXPECT_EQ(rec.FindHandle, nullptr);
    SearchClose(rec);  // nothing open: nothing happens
    EXPECT_NE(SearchNext(rec), 0);

    EXPECT_EQ(List("C:\\Windows\\\x95\x5C\x8E\xA6.dll"),
              (std::vector<Found>{{"\x95\x5C\x8E\xA6.dll", 0x20}}));
    EXPECT_EQ(List("C:\\Windows\\Sample", 0), std::vector<Found>{});  // a folder not asked for
    EXPECT_EQ(List("C:\\Windows\\Sample"), (std::vector<Found>{{"Sample", 0x10}}));
}

TEST_F(FileSearchTest, NothingFoundLeavesNoSearchOpen) {
    const char *patterns[] = {
        "C:\\Windows\\Kernel32.dll",  // no such file
        "C:\\Windows\\broken.dll",    // a link to nothing
        "C:\\Nowhere\\*.*",           // no such folder
        "C:\\Nowhere\\Kernel32.dll",
        "Q:\\Windows\\*.*",    // no such drive
        "C:\\Windows\\*.exe",  // nothing matches
        "C:\\Windows\\*\x81",  // no text of the code page: not "*"
        "C:\\Windows\\",       // no name
    };
    for (const char *p : patterns) {
        TSearchRec rec;
        EXPECT_NE(SearchFirst(p, faAnyFile, rec), 0) << p;
        EXPECT_EQ(rec.FindHandle, nullptr) << p;
    }
}

TEST(FileSearchTimes, LocalTimeFlooredToTwoSecondsAndAValueForEveryYear) {
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    struct Case {
        const char *mtime;
        unsigned packed;
        double value;  // days since 1899-12-30, with the time of day
    } cases[] = {
        {"1997-05-03 09:02:44", 0x22A34856u, 35553 + 32564 / 86400.0},
        {"1997-05-03 09:02:44.999", 0x22A34856u, 35553 + 32564 / 86400.0},
        {"1997-05-03 09:02:45", 0x22A34856u, 35553 + 32564 / 86400.0},
        {"1997-05-03 09:02:45.999", 0x22A34856u, 35553 + 32564 / 86400.0},
        {"1997-05-03 09:02:46", 0x22A34857u, 35553 + 32566 / 86400.0},
        {"1997-05-03 00:00:00", 0x22A30000u, 35553},
        {"1997-05-03 00:00:01", 0x22A30000u, 35553},
        {"1980-01-01 00:00:00", 0x00210000u, 29221},
        {"2107-12-31 23:59:59", 0xFF9FBF7Du, 75971 + 86398 / 86400.0},
        // Out of the packed form's range: no packed time, but the value still holds it.
        {"1979-12-31 23:59:59", 0, 29220 + 86398 / 86400.0},
        {"2108-01-01 00:00:00", 0, 75972},
    };
    for (const Case &k : cases) {
        std::string f = drives.MakeFile(c + "/f.dll");
        drives.SetMTime(f, k.mtime);
        TSearchRec rec;
        ASSERT_EQ(SearchFirst("C:\\f.dll", faAnyFile, rec), 0) << k.mtime;
        EXPECT_EQ(static_cast<unsigned>(rec.Time), k.packed) << k.mtime;
        EXPECT_NEAR(rec.TimeStamp, k.value, 1e-9) << k.mtime;
        if (k.packed != 0) {
            EXPECT_EQ(FileDateToDateTime(rec.Time), rec.TimeStamp) << k.mtime;
        }
        SearchClose(rec);
    }

#ifndef _WIN32  // Windows' time zone is the program's for its whole life
    // The same moment in another time zone is another local time.
    std::string f = drives.MakeFile(c + "/f.dll");
    drives.SetMTime(f, "1997-05-03 09:02:44");  // in JST
    support::FixedTimeZone utc("UTC0");
    TSearchRec rec;
    ASSERT_EQ(SearchFirst("C:\\f.dll", faAnyFile, rec), 0);
    EXPECT_EQ(static_cast<unsigned>(rec.Time), 0x22A30056u);  // 0:02:44
    SearchClose(rec);
#endif
}

// A Windows program under Wine stores attributes as text in user.DOSATTRIB; Wine 8 lists
// the attributes it derives (kind, mode, a leading dot, a link to a folder) with the hidden
// and system bits of a stored text it accepts, and nothing else of it.
TEST(FileSearchWineStore, StoredHiddenAndSystemBitsJoinWhatWineDerives) {
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    std::string w = c + "/W";
    struct Case {
        const char *name;
        bool folder;
        std::string stored;
        int listed;
    } cases[] = {
        {"d2", true, "0x2", 0x12},
        {"d4", true, "0x4", 0x14},
        {"d6", true, "0x6", 0x16},
        {"d12", true, "0x12", 0x12},  // the folder bit is Wine's own
        {"dRo", true, "0x1", 0x10},   // read-only comes from the mode alone
        {"dArc", true, "0x20", 0x10},
        {"dNotIdx", true, "0x2000", 0x10},
        {"dNul", true, std::string("0x2\0", 4), 0x12},  // read up to the first NUL
        {"dNulMore", true, std::string("0x2\0junk", 8), 0x12},
        {"dUpperX", true, "0X2", 0x10},  // not Wine's form: nothing stored
        {"dBare", true, "2", 0x10},
        {"dBlank", true, " 0x2", 0x10},
        {"dSign", true, "0x-2", 0x10},
        {"dLf", true, "0x2\n", 0x10},
        {"dNone", true, "0x", 0x10},
        {"d64", true, "0x" + std::string(61, '0') + "2", 0x12},    // 64 bytes: read
        {"d65", true, "0x" + std::string(62, '0') + "2", 0x10},    // 65 bytes: not read
        {"dWide", true, "0x100000002", 0x12},                      // the low 32 bits
        {"dHuge", true, "0x" + std::string(16, 'f') + "2", 0x16},  // saturates: every bit
        {".dot0", true, "0x0", 0x12},                              // a dot name stays hidden
        {"f1", false, "0x1", 0x20},
        {"f80", false, "0x80", 0x20},
        {"f2006", false, "0x2006", 0x26},
    };
    for (const Case &k : cases) {
        std::string path = w + "/" + k.name;
        if (k.folder) {
            drives.MakeFolder(path);
        } else {
            drives.MakeFile(path);
        }
        drives.StoreWineAttributes(path, k.stored);
    }
    drives.MakeFolder(w + "/dLocked");  // no write bit: read-only, with the system bit stored
    drives.StoreWineAttributes(w + "/dLocked", "0x4");
    drives.MakeReadOnly(w + "/dLocked");
    drives.MakeLink("d2", w + "/LinkHid");  // a link: its target's stored bits
    drives.MakeLink("f2006", w + "/linkSys");
    drives.StoreWineAttributes(w, "0x4");

    std::map<std::string, int> listed;
    for (const Found &f : List("C:\\W\\*.*")) listed[f.name] = f.attr;
    auto check = [&](const std::string &name, int attr) {
        EXPECT_EQ(listed[name], attr) << name << " in the listing";
        EXPECT_EQ(List(AnsiString("C:\\W\\") + name.c_str()), (std::vector<Found>{{name, attr}}))
            << name << " by its name";
    };
    for (const Case &k : cases) check(k.name, k.listed);
    check("dLocked", 0x15);
    check("LinkHid", 0x412);
    check("linkSys", 0x26);
    // "." is the folder, ".." its parent, each with its own stored bits.
    EXPECT_EQ(List("C:\\W\\d2\\*.*"), (std::vector<Found>{{".", 0x12}, {"..", 0x14}}));
    EXPECT_EQ(List("C:\\*.*"), (std::vector<Found>{{"W", 0x14}}));
}

// A known difference: Wine shows a Windows program a name's bytes that are no UTF-8 as
// U+FFFD only, so two names that differ in those bytes alone read alike there.
const char *const NotUtf8 = "bytes that are no UTF-8 read as U+FFFD under Wine";

// Names a code-page-932 program can use: an entry's own name where the code page holds it
// exactly, else its short name; never two alike; the same from listing to listing; and each
// finds its own entry again.
TEST(FileSearchNames, EachEntryHasANameOfItsOwnThatFindsIt) {
    TempDrives drives;
    std::string c = drives.AddDrive('C');
    struct Case {
        const char *host;
        const char *listed;
    } cases[] = {
        // In listing order. The first two once both listed as "bad?txt", the next two as
        // "caf?.dll", the two after those as "minus\x81\x7C.txt".
        {"bad\xE3\x81.txt", support::HostDifference("BAD_~CJX.TXT", "BAD_~33A.TXT", NotUtf8)},
        {"bad\xE3\x82.txt", support::HostDifference("BAD_~OJW.TXT", "BAD_~33B.TXT", NotUtf8)},
        {"cafè.dll", "CAF_~XTK.DLL"},
        {"café.dll", "CAF_~TTK.DLL"},
        {"minus−.txt", "MINU~201.TXT"},
        {"minus－.txt", "minus\x81\x7C.txt"},
        {"Ā.txt", "_~~~~RDR.TXT"},
        {"ā.txt", "_~~~~RDS.TXT"},  // Wine lists it as _~~~~RDR.TXT too
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        drives.MakeFile(c + "/" + cases[i].host, std::string(i + 1, 'x'));  // sizes tell apart
    }
    std::vector<Found> expected;
    for (const Case &k : cases) expected.push_back({k.listed, 0x20});
    EXPECT_EQ(List("C:\\*.*"), expected);
    EXPECT_EQ(List("C:\\*.*"), expected);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TSearchRec rec;
        ASSERT_EQ(SearchFirst(AnsiString("C:\\") + cases[i].listed, faAnyFile, rec), 0) << i;
        if (support::WindowsHost && i < 2) {
            // Both read alike under Wine (NotUtf8): Windows finds one of the two.
            EXPECT_TRUE(rec.Name.Bytes() == cases[0].listed || rec.Name.Bytes() == cases[1].listed);
        } else {
            EXPECT_EQ(rec.Name.Bytes(), cases[i].listed);
            EXPECT_EQ(rec.Size, static_cast<int>(i + 1));
        }
        SearchClose(rec);
    }

    // A pattern matches an entry by its long name or by its short name.
    auto names = [](const std::vector<Found> &found) {
        std::vector<std::string> out;
        for (const Found &f : found) out.push_back(f.name);
        return out;
    };
    const std::vector<std::string> cafes = {"CAF_~XTK.DLL", "CAF_~TTK.DLL"};
    EXPECT_EQ(names(List("C:\\CAF_~*")), cafes);
    EXPECT_EQ(names(List("C:\\caf?.DLL")), cafes);
    EXPECT_EQ(names(List("C:\\minus*")),
              (std::vector<std::string>{"MINU~201.TXT", "minus\x81\x7C.txt"}));
}

// "." and ".." keep the time the folder was made, as FAT writes them once: its birth time
// where the file system keeps one, else its last-write time; never the parent's time.
TEST(FileSearchDots, BothCarryTheTimeTheFolderWasMade) {
    TempDrives drives;  // takes last-write times for birth times
    std::string c = drives.AddDrive('C');
    std::string win = c + "/Windows";
    drives.MakeFile(win + "/a.dll");
    drives.SetMTime(win, "1997-05-02 08:00:00");
    drives.SetMTime(c, "1997-05-01 07:00:00");
    auto dotTimes = [] {
        std::vector<TDateTime> times;
        TSearchRec rec;
        for (int r = SearchFirst("C:\\Windows\\*.*", faAnyFile, rec);
             r == 0 && rec.Name.Bytes()[0] == '.'; r = SearchNext(rec)) {
            times.push_back(rec.TimeStamp);
        }
        SearchClose(rec);
        return times;
    };
    const TDateTime written = 35552 + 8 / 24.0;  // 97/05/02 8:00:00
    std::vector<TDateTime> times = dotTimes();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], written, 1e-9);
    EXPECT_NEAR(times[1], written, 1e-9);

    bool old = PlatformTesting::UseBirthTimes(true);
#ifdef _WIN32
    // A known difference: Wine 8 keeps no creation time and gives the last-write time for
    // it, as a file system that keeps none (a Windows of its own gives the time the folder
    // was made, as the POSIX host gives its birth time).
    EXPECT_EQ(dotTimes(), times);
#else
    struct statx sx {};
    ASSERT_EQ(::statx(AT_FDCWD, win.c_str(), 0, STATX_BTIME, &sx), 0);
    if ((sx.stx_mask & STATX_BTIME) == 0) {
        EXPECT_EQ(dotTimes(), times);  // a file system that keeps none
    } else {
        // Made a moment ago; a later change of the folder leaves them alone.
        times = dotTimes();
        ASSERT_EQ(times.size(), 2u);
        EXPECT_EQ(times[0], times[1]);
        EXPECT_LT(std::fabs(times[0] - (Date() + Time())), 1 / 24.0);
        drives.MakeFile(win + "/b.dll");
        drives.SetMTime(win, "1998-01-01 00:00:00");
        EXPECT_EQ(dotTimes(), times);
    }
#endif
    PlatformTesting::UseBirthTimes(old);
}

}  // namespace
