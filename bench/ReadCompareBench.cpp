// What the user waits for after Start has scanned: the snapshot file read, then the whole
// comparison with its report into the window's text (headless, no log file), against
// diff of the same two listings as snapshot files (the previous one and this scan's),
// process start included, its output to /dev/null. No change and every entry added, from
// a Windows folder's size up to a million entries; the walks the comparison replaced up
// to 20000 entries. The two (or three) take turns, run by run, so that a busy moment of
// the machine falls on each alike; the table gives the median and the spread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ReadCompare.h"
#include "app/Unit1.h"
#include "compare/Compare.h"
#include "scan/RunState.h"
#include "snapshot/Snapshot.h"
#include "tests/compare/ReferenceWalks.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// One run's milliseconds.
double Time(const std::function<void()> &run) {
    auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Spread {
    double median, low, high;
};

Spread Of(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

// Fills the current lists with both sections, 40 of each 100 entries in the Windows
// folder, named from `stem`, with the stamps a scan of the benchmark's drive gives.
void FillNow(int entries, const char *stem) {
    const int windows = entries * 2 / 5;
    int slot = 0;
    auto section = [&](const char *folder, int count) {
        MakeRoom(NowNames, NowStamps, slot + count);
        for (int i = 0; i < count; ++i, ++slot) {
            NowNames[slot] = AnsiString::FromBytes(folder + EntryName(stem, i));
            NowStamps[slot] = AnsiString::FromBytes("97/05/0" + std::to_string(1 + i % 3) + " 9:0" +
                                                    std::to_string(i % 10) + ":44");
        }
        NowNames[slot] = "*";
        NowStamps[slot] = "*";
        ++slot;
    };
    section("C:\\Windows\\", windows);
    section("C:\\Windows\\System\\", entries - windows);
}

}  // namespace

void PrintReadCompareTable(const BenchDrive &drive, const std::vector<int> &sizes, int runs) {
    const std::string data = drive.DataFolder();
    const std::string previousListing = drive.Temp() + "/previous.txt";
    const std::string currentListing = drive.Temp() + "/current.txt";
    std::printf(
        "\nReadSnapshot + CompareAndReport (report into the memo, no log file) against\n"
        "diff of the two snapshot files (process start included), median of %d runs"
        " taking turns, [fastest, slowest], ms\n",
        runs);
    std::printf("%-9s %-10s %9s %9s %26s %26s %26s %7s\n", "entries", "change", "read", "compare",
                "read + compare", "read + walks", "diff (floor)", "ratio");
    for (int entries : sizes) {
        for (bool added : {false, true}) {
            // The previous snapshot as the program writes it, then this scan's listing
            // in the same form; the snapshot file is the previous one again.
            FillNow(entries, added ? "Other" : "Module");
            WriteSnapshots();
            fs::copy_file(data + "/czenkai.txt", previousListing,
                          fs::copy_options::overwrite_existing);
            FillNow(entries, "Module");
            WriteSnapshots();
            fs::copy_file(data + "/czenkai.txt", currentListing,
                          fs::copy_options::overwrite_existing);
            fs::copy_file(previousListing, data + "/czenkai.txt",
                          fs::copy_options::overwrite_existing);

            const bool walks = entries <= 20000;
            std::vector<double> read, compare, index, walk, diff;
            int lines = 0;
            for (int run = 0; run <= runs; ++run) {  // run 0 warms the caches, not counted
                Form1->Memo1->Clear();
                double r = Time([] { ReadSnapshot(); });
                double c = Time([] { CompareAndReport(Form1->Memo1->Lines); });
                double t = r + c;
                lines = Form1->Memo1->Lines->Count();
                double w = 0;
                if (walks) {
                    Form1->Memo1->Clear();
                    w = Time([] {
                        ReadSnapshot();
                        reference::CompareAndReport(Form1->Memo1->Lines);
                    });
                    if (Form1->Memo1->Lines->Count() != lines) {
                        std::fprintf(stderr, "bench: the walks gave another report\n");
                        std::exit(2);
                    }
                }
                double d = Time([&] {
                    RunCommand({"diff", previousListing, currentListing}, "/dev/null", 1);
                });
                if (run == 0) continue;
                read.push_back(r);
                compare.push_back(c);
                index.push_back(t);
                walk.push_back(w);
                diff.push_back(d);
            }
            auto cell = [](const Spread &s) {
                char text[64];
                std::snprintf(text, sizeof text, "%9.1f [%6.1f, %6.1f]", s.median, s.low, s.high);
                return std::string(text);
            };
            const Spread i = Of(index), d = Of(diff);
            std::printf("%-9d %-10s %9.1f %9.1f %26s %26s %26s %7.2f\n", entries,
                        added ? "all added" : "no change", Of(read).median, Of(compare).median,
                        cell(i).c_str(), walks ? cell(Of(walk)).c_str() : "-", cell(d).c_str(),
                        i.median / d.median);
            std::fflush(stdout);
            if (lines < 18) std::exit(2);
        }
    }
}

}  // namespace bench
