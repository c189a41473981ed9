// The Windows host's figures, each a time against its floor measured in the same run and
// given as a ratio: the median of several rounds, each round timing the subject and its
// floor one after the other, so that a busy moment of the machine falls on both.
//   quindral_bench_win32 [rounds] [sizes]
// Then the snapshot file's read and the whole comparison (its report into a list of
// lines, as into the memo's) at each of `sizes` entries (default 4998,20000,200000,
// 999998), no change and every entry added, against a bare read of both listings; the
// walks the comparison replaced up to 20000 entries.
// The drive is made beforehand (tools/bench-windows.sh): A:\Windows with 2000 entries and
// A:\Windows\System with 2998, "." and ".." included, Kernel32.dll among them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "compare/Compare.h"
#include "platform/rtl/Stdio.hpp"
#include "scan/RunState.h"
#include "scan/Scan.h"
#include "snapshot/Snapshot.h"
#include "support/Win32Host.h"
#include "tests/compare/ReferenceWalks.h"

namespace {

[[noreturn]] void Fail(const char *what) {
    std::fprintf(stderr, "quindral_bench_win32: %s\n", what);
    std::exit(2);
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Figure {
    const char *label;
    const char *floorLabel;
    std::function<void()> subject;
    std::function<void()> floor;
};

double Time(const std::function<void()> &work) {
    double start = Win32Testing::Seconds();
    work();
    return Win32Testing::Seconds() - start;
}

// The current lists as bench/ReadCompareBench.cpp fills them: both sections, 40 of
// each 100 entries in the Windows folder, named from `stem`.
void FillNow(int entries, const char *stem) {
    static const char *const extensions[] = {".dll", ".DLL", ".exe", ".ini", ".txt", ".drv"};
    const int windows = entries * 2 / 5;
    int slot = 0;
    auto section = [&](const char *folder, int count) {
        MakeRoom(NowNames, NowStamps, slot + count);
        for (int i = 0; i < count; ++i, ++slot) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%s%0*d%s", folder, stem, 3 + i % 5, i,
                          extensions[i % 6]);
            NowNames[slot] = name;
            NowStamps[slot] = AnsiString::FromBytes("97/05/0" + std::to_string(1 + i % 3) + " 9:0" +
                                                    std::to_string(i % 10) + ":44");
        }
        NowNames[slot] = "*";
        NowStamps[slot] = "*";
        ++slot;
    };
    section("A:\\Windows\\", windows);
    section("A:\\Windows\\System\\", entries - windows);
}

void ReadCompareTable(int rounds, const std::string &sizes, const std::string &data) {
    std::printf(
        "\nReadSnapshot + CompareAndReport (report into a list of lines, no log file)"
        " against a bare read of both listings, median of %d rounds, [fastest,"
        " slowest], ms\n",
        rounds);
    std::printf("%-9s %-10s %9s %9s %26s %26s %24s\n", "entries", "change", "read", "compare",
                "read + compare", "read + walks", "bare read of both");
    auto cell = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        char text[64];
        std::snprintf(text, sizeof text, "%9.1f [%6.1f, %6.1f]", v[v.size() / 2] * 1000,
                      v.front() * 1000, v.back() * 1000);
        return std::string(text);
    };
    std::istringstream list(sizes);
    for (std::string size; std::getline(list, size, ',');) {
        const int entries = std::atoi(size.c_str());
        if (entries <= 0) continue;
        for (bool added : {false, true}) {
            FillNow(entries, added ? "Other" : "Module");
            WriteSnapshots();
            if (!Win32Testing::BareCopy(data + "czenkai.txt", data + "previous.txt")) Fail("copy");
            FillNow(entries, "Module");
            WriteSnapshots();
            if (!Win32Testing::BareCopy(data + "czenkai.txt", data + "current.txt") ||
                !Win32Testing::BareCopy(data + "previous.txt", data + "czenkai.txt"))
                Fail("copy");
            const bool walks = entries <= 20000;
            std::vector<double> read, compare, total, walk, bare;
            for (int r = 0; r <= rounds; ++r) {  // round 0 warms the caches, not counted
                TStringList report;
                double rd = Time([] { ReadSnapshot(); });
                double c = Time([&] { CompareAndReport(&report); });
                double w = 0;
                if (walks) {
                    TStringList old;
                    w = Time([&] {
                        ReadSnapshot();
                        reference::CompareAndReport(&old);
                    });
                    if (old.Count() != report.Count()) Fail("the walks gave another report");
                }
                double b = Time([&] {
                    if (Win32Testing::BareRead(data + "previous.txt") <= 0 ||
                        Win32Testing::BareRead(data + "current.txt") <= 0)
                        Fail("read");
                });
                if (r == 0) continue;
                read.push_back(rd);
                compare.push_back(c);
                total.push_back(rd + c);
                walk.push_back(w);
                bare.push_back(b);
            }
            std::printf("%-9d %-10s %9.1f %9.1f %26s %26s %24s\n", entries,
                        added ? "all added" : "no change", Median(read) * 1000,
                        Median(compare) * 1000, cell(total).c_str(),
                        walks ? cell(walk).c_str() : "-", cell(bare).c_str());
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    if (rounds < 1) rounds = 1;

    LocateWindowsFolder();
    if (DriveText != AnsiString("A:")) Fail("no A:\\Windows\\System\\Kernel32.dll");
    std::string windows = "A:\\Windows\\*.*";
    std::string system = "A:\\Windows\\System\\*.*";
    std::string data = "A:\\Kavru\\";

    // Both files of a scan, as the first start makes them.
    ScanFolders();
    CopyNowToPrev();
    Crt::mkdir((DriveText + "\\Kavru").c_str());
    WriteSnapshots();
    int entries = Win32Testing::BareListing(windows) + Win32Testing::BareListing(system);
    if (entries != 4998) Fail("the drive does not hold 4998 entries");

    std::vector<Figure> figures = {
        {"ScanFolders, 4998 entries", "FindFirstFileW loop over both folders",
         [] { ScanFolders(); },
         [&] {
             if (Win32Testing::BareListing(windows) + Win32Testing::BareListing(system) != entries)
                 Fail("listing");
         }},
        {"WriteSnapshots, both files", "copy of both files' bytes", [] { WriteSnapshots(); },
         [&] {
             if (!Win32Testing::BareCopy(data + "czenkai.txt", data + "copy.txt") ||
                 !Win32Testing::BareCopy(data + "czenkai.bak", data + "copy.bak"))
                 Fail("copy");
         }},
        {"ReadSnapshot", "read of the snapshot file's bytes", [] { ReadSnapshot(); },
         [&] {
             if (Win32Testing::BareRead(data + "czenkai.txt") <= 0) Fail("read");
         }},
    };

    std::printf("Windows host under Wine, median of %d rounds, 4998 entries\n", rounds);
    std::printf("%-28s %10s  %-40s %10s %7s\n", "figure", "time (ms)", "floor", "floor (ms)",
                "ratio");
    for (const Figure &f : figures) {
        // One round first to warm the caches, not counted.
        f.subject();
        f.floor();
        std::vector<double> subject, floor;
        for (int r = 0; r < rounds; ++r) {
            subject.push_back(Time(f.subject));
            floor.push_back(Time(f.floor));
        }
        double s = Median(subject) * 1000;
        double fl = Median(floor) * 1000;
        std::printf("%-28s %10.2f  %-40s %10.2f %7.2f\n", f.label, s, f.floorLabel, fl, s / fl);
    }
    ReadCompareTable(rounds, argc > 2 ? argv[2] : "4998,20000,200000,999998", data);
    return 0;
}
