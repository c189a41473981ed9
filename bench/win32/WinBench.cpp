// The Windows host's figures, each a time against its floor measured in the same run and
// given as a ratio: the median of several rounds, each round timing the subject and its
// floor one after the other, so that a busy moment of the machine falls on both.
//   quindral_bench_win32 [rounds]
// The drive is made beforehand (tools/bench-windows.sh): A:\Windows with 2000 entries and
// A:\Windows\System with 2998, "." and ".." included, Kernel32.dll among them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/win32/Testing.hpp"
#include "platform/rtl/Stdio.hpp"
#include "scan/RunState.h"
#include "scan/Scan.h"
#include "snapshot/Snapshot.h"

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
    return 0;
}
