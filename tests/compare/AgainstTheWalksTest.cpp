// The comparison against the walks it replaced (ReferenceWalks), on generated lists:
// random names and stamps with many duplicates, names that differ only in their last
// byte or in case, one name many times, sections of very different sizes, and previous
// lists that lack end marks or hold stale slots past the loaded ones. Each run must give
// the same report bytes and leave the same run state. No window exists here: the
// comparison writes only into the report it is handed.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "ReferenceWalks.h"
#include "compare/Compare.h"
#include "scan/RunState.h"
#include "support/RunStateReset.h"

namespace {

using Lines = std::vector<std::string>;

struct Outcome {
    Lines report;
    int listIndex, prevStart, prevSystemStart, foundAny;
};

bool operator==(const Outcome &a, const Outcome &b) {
    return a.report == b.report && a.listIndex == b.listIndex && a.prevStart == b.prevStart &&
           a.prevSystemStart == b.prevSystemStart && a.foundAny == b.foundAny;
}

std::ostream &operator<<(std::ostream &out, const Outcome &o) {
    out << "ListIndex " << o.listIndex << ", PrevStart " << o.prevStart << ", PrevSystemStart "
        << o.prevSystemStart << ", FoundAny " << o.foundAny << ", report:\n";
    for (const std::string &line : o.report) out << "  [" << line << "]\n";
    return out;
}

// Runs one comparison or pass from the given indexes, into a report that already holds
// a line (the report is appended to, never cleared).
Outcome Run(void (*run)(TStrings *), int listIndex, int prevStart) {
    ListIndex = listIndex;
    PrevStart = prevStart;
    PrevSystemStart = 77;
    FoundAny = 7;
    TStringList report;
    report.Add("earlier");
    run(&report);
    Outcome o{{}, ListIndex, PrevStart, PrevSystemStart, FoundAny};
    for (int i = 0; i < report.Count(); ++i) o.report.push_back(std::string(report.Get(i).Bytes()));
    return o;
}

struct Entry {
    std::string name, stamp;
};

// Lists of one generated case. The previous lists are as a load leaves them, damage
// included; the current ones as a scan leaves them, both sections closed.
struct Case {
    std::vector<Entry> prevWindows, prevSystem, nowWindows, nowSystem;
    bool windowsMark = true, systemMark = true;  // the previous end marks
    int cut = -1;                                // PrevCount below the slots filled; -1: none
    std::vector<Entry> stale;                    // slots after the previous lists
};

void Load(const Case &k) {
    ResetRunState();
    DriveText = "C:";
    WinDirName = "Windows";
    int at = 0;
    auto put = [](DynamicArray<AnsiString> &names, DynamicArray<AnsiString> &stamps, int &slot,
                  const Entry &e) {
        MakeRoom(names, stamps, slot);
        names[slot] = AnsiString::FromBytes(e.name);
        stamps[slot] = AnsiString::FromBytes(e.stamp);
        ++slot;
    };
    for (const Entry &e : k.prevWindows) put(PrevNames, PrevStamps, at, e);
    if (k.windowsMark) put(PrevNames, PrevStamps, at, {"*", "*"});
    for (const Entry &e : k.prevSystem) put(PrevNames, PrevStamps, at, e);
    if (k.systemMark) put(PrevNames, PrevStamps, at, {"*", "*"});
    PrevCount = k.cut >= 0 && k.cut < at ? k.cut : at;
    for (const Entry &e : k.stale) put(PrevNames, PrevStamps, at, e);
    at = 0;
    for (const Entry &e : k.nowWindows) put(NowNames, NowStamps, at, e);
    put(NowNames, NowStamps, at, {"*", "*"});
    for (const Entry &e : k.nowSystem) put(NowNames, NowStamps, at, e);
    put(NowNames, NowStamps, at, {"*", "*"});
}

// The whole comparison, then each pass alone from both current sections against
// previous sections that begin anywhere, the loaded slots' end and past it included.
void ExpectAsTheWalks(const Case &k, std::mt19937 &random) {
    Load(k);
    ASSERT_EQ(Run(CompareAndReport, 3, 5), Run(reference::CompareAndReport, 3, 5));
    const int nowSystem = static_cast<int>(k.nowWindows.size()) + 1;
    std::uniform_int_distribution<int> start(0, PrevCount + 2);
    for (int listIndex : {0, nowSystem}) {
        for (int prevStart : {0, start(random), start(random)}) {
            SCOPED_TRACE("ListIndex " + std::to_string(listIndex) + ", PrevStart " +
                         std::to_string(prevStart));
            ASSERT_EQ(Run(FindRewritten, listIndex, prevStart),
                      Run(reference::FindRewritten, listIndex, prevStart));
            ASSERT_EQ(Run(FindAdded, listIndex, prevStart),
                      Run(reference::FindAdded, listIndex, prevStart));
        }
    }
}

// Names from a small pool, so that they repeat and nearly repeat: each base name comes
// with its last byte changed, its last byte dropped, its case changed and a blank added.
// Double-byte characters (their second byte a backslash, as 表 is), names of 35 bytes
// and more, an empty name and one that is a lone "*" (which ends a section wherever it
// stands) are among them.
class Generator {
public:
    explicit Generator(unsigned seed) : random(seed) {}
    std::mt19937 random;

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    std::vector<std::string> NamePool(const std::string &folder) {
        static const char *const stems[] = {"Alpha1.dll",
                                            "\x95\\\x8E\xA6.dll",
                                            "a",
                                            "",
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.DLL",
                                            "Sample.dll",
                                            "Kernel32.dll",
                                            "Beta0"};
        std::vector<std::string> pool;
        const int bases = Uniform(1, 6);
        for (int b = 0; b < bases; ++b) {
            std::string name = folder + stems[Uniform(0, 7)] + std::to_string(Uniform(0, 3));
            pool.push_back(name);
            std::string other = name;
            other.back() = static_cast<char>(other.back() + 1);
            pool.push_back(other);
            pool.push_back(name.substr(0, name.size() - 1));
            std::string upper = name;
            for (char &ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            pool.push_back(upper);
            pool.push_back(name + " ");
        }
        if (Uniform(0, 9) == 0) pool.push_back("");
        if (Uniform(0, 19) == 0) pool.push_back("*");
        return pool;
    }

    std::vector<Entry> Section(const std::vector<std::string> &names, int count, int stampCount) {
        static const char *const stamps[] = {"97/05/03 9:02:44", "97/05/01 8:00:00",
                                             "97/05/03 09:02:44", "", "*"};
        std::vector<Entry> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back(
                {names[static_cast<std::size_t>(Uniform(0, static_cast<int>(names.size()) - 1))],
                 stamps[Uniform(0, stampCount - 1)]});
        return entries;
    }
};

TEST(AgainstTheWalks, RandomListsWithDuplicatesAndNearNames) {
    RunStateReset reset;
    Generator g(20261213);
    for (int n = 0; n < 1500; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        const std::vector<std::string> windows = g.NamePool("C:\\Windows\\");
        std::vector<std::string> system = g.NamePool("C:\\Windows\\System\\");
        // Now and then a name of the other folder, which only its own section may match.
        if (g.Uniform(0, 3) == 0) system.push_back(windows.front());
        const int stamps = g.Uniform(1, 5);
        const int size = g.Uniform(0, 3) == 0 ? 40 : 8;
        Case k;
        k.prevWindows = g.Section(windows, g.Uniform(0, size), stamps);
        k.prevSystem = g.Section(system, g.Uniform(0, size), stamps);
        k.nowWindows = g.Section(windows, g.Uniform(0, size), stamps);
        k.nowSystem = g.Section(system, g.Uniform(0, size), stamps);
        switch (g.Uniform(0, 7)) {
            case 0:
                k.windowsMark = false;
                break;
            case 1:
                k.systemMark = false;
                break;
            case 2:
                k.windowsMark = k.systemMark = false;
                break;
            case 3:
                k.cut =
                    g.Uniform(0, static_cast<int>(k.prevWindows.size() + k.prevSystem.size()) + 1);
                break;
            default:
                break;
        }
        // What an older, longer load left behind the loaded slots.
        if (g.Uniform(0, 1) == 0) k.stale = g.Section(windows, g.Uniform(1, 4), stamps);
        ExpectAsTheWalks(k, g.random);
        if (HasFatalFailure()) return;
    }
}

// One name many times over with one stamp, but for a single slot (first, last, or none)
// with another: a walk that stopped at the first equal stamp would miss the rewrite.
TEST(AgainstTheWalks, OneNameManyTimesOverWithOneOtherStamp) {
    RunStateReset reset;
    std::mt19937 random(5);
    const std::string name = "C:\\Windows\\Alpha1.dll";
    const char *const same = "97/05/01 8:00:00";
    const char *const other = "97/05/02 8:00:00";
    for (int odd : {-1, 0, 299}) {
        for (const char *now : {same, other, "97/05/03 9:02:44"}) {
            SCOPED_TRACE(std::to_string(odd) + " " + now);
            Case k;
            for (int i = 0; i < 300; ++i) k.prevWindows.push_back({name, i == odd ? other : same});
            k.nowWindows = {{name, now}, {name + "x", now}};
            ExpectAsTheWalks(k, random);
        }
    }
}

// Sections of very different sizes, each way round, with one half of the names shared.
TEST(AgainstTheWalks, SectionsOfVeryDifferentSizes) {
    RunStateReset reset;
    Generator g(77);
    auto names = [](const std::string &folder, int count, int from) {
        std::vector<Entry> entries;
        for (int i = from; i < from + count; ++i)
            entries.push_back({folder + "Module" + std::to_string(i) + ".dll",
                               i % 3 == 0 ? "97/05/03 9:02:44" : "97/05/01 8:00:00"});
        return entries;
    };
    const struct {
        int prev, now;
    } sizes[] = {{2000, 1}, {1, 2000}, {0, 1500}, {1500, 0}, {1200, 1200}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(std::to_string(s.prev) + " previous, " + std::to_string(s.now) + " current");
        Case k;
        k.prevWindows = names("C:\\Windows\\", s.prev, 0);
        k.nowWindows = names("C:\\Windows\\", s.now, s.now / 2);
        k.prevSystem = names("C:\\Windows\\System\\", s.now, 0);
        k.nowSystem = names("C:\\Windows\\System\\", s.prev, 1);
        ExpectAsTheWalks(k, g.random);
        if (HasFatalFailure()) return;
    }
}

// A folder listed again in much the same order, the way scans list it: the previous
// section with a few entries added, removed, moved, restamped, or standing twice, in
// either list. The comparison reads the two lists side by side as long as they agree,
// and must find each name all the same once they part.
TEST(AgainstTheWalks, SameOrderWithFewEdits) {
    RunStateReset reset;
    Generator g(1213);
    auto listing = [](const std::string &folder, int count) {
        std::vector<Entry> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back({folder + "Module" + std::to_string(i) + ".dll",
                               i % 3 == 0 ? "97/05/03 9:02:44" : "97/05/01 8:00:00"});
        return entries;
    };
    auto edit = [&g](std::vector<Entry> entries) {
        for (int n = g.Uniform(0, 6); n > 0 && !entries.empty(); --n) {
            const auto at = entries.begin() + g.Uniform(0, static_cast<int>(entries.size()) - 1);
            switch (g.Uniform(0, 4)) {
                case 0:
                    entries.insert(at,
                                   {"C:\\Windows\\New" + std::to_string(n), "98/01/01 1:00:00"});
                    break;
                case 1:
                    entries.erase(at);
                    break;
                case 2:
                    at->stamp = "98/02/02 2:00:00";
                    break;
                case 3:
                    entries.insert(entries.begin() + g.Uniform(0, static_cast<int>(entries.size())),
                                   *at);  // the same name again, elsewhere
                    break;
                default:
                    std::swap(*at, entries.back());
                    break;
            }
        }
        return entries;
    };
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        const std::vector<Entry> windows = listing("C:\\Windows\\", g.Uniform(0, 60));
        const std::vector<Entry> system = listing("C:\\Windows\\System\\", g.Uniform(0, 60));
        Case k;
        k.prevWindows = edit(windows);
        k.prevSystem = edit(system);
        k.nowWindows = edit(windows);
        k.nowSystem = edit(system);
        ExpectAsTheWalks(k, g.random);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
