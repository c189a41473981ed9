// Writing and reading the snapshot files of the scan, against cat of the same files; and
// the refusal of a snapshot file far beyond any Windows folder.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "Figures.h"
#include "platform/rtl/Stdio.hpp"
#include "scan/RunState.h"
#include "scan/Scan.h"
#include "snapshot/Snapshot.h"

namespace bench {

std::vector<Figure> RegisterSnapshot(const BenchDrive &drive) {
    // Both files of the scan, as the first start makes them, for every benchmark here.
    ScanFolders();
    CopyNowToPrev();
    Crt::mkdir((DriveText + "\\Kavru").c_str());
    WriteSnapshots();

    benchmark::RegisterBenchmark("snapshot/WriteSnapshots",
                                 [](benchmark::State &state) {
                                     for (auto _ : state) WriteSnapshots();
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    // The same bytes into two files, both flushed to the disk and their folder once: what
    // writing the pair so that it outlasts a power cut costs at the least.
    benchmark::RegisterBenchmark(
        "snapshot/cat-write",
        [&drive](benchmark::State &state) {
            std::string data = drive.DataFolder();
            for (auto _ : state) {
                RunCommand({"cat", data + "/czenkai.txt"}, data + "/copy.txt");
                RunCommand({"cat", data + "/czenkai.bak"}, data + "/copy.bak");
                RunCommand({"sync", data + "/copy.txt", data + "/copy.bak", data});
            }
        })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("snapshot/ReadSnapshot",
                                 [](benchmark::State &state) {
                                     for (auto _ : state) ReadSnapshot();
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("snapshot/cat-read",
                                 [&drive](benchmark::State &state) {
                                     std::string file = drive.DataFolder() + "/czenkai.txt";
                                     for (auto _ : state) RunCommand({"cat", file});
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    // 60 MB of 20 million short lines without an end mark, in place of the snapshot file
    // for this benchmark alone: how long the refusal takes, and the peak memory of the
    // run (run it alone, --benchmark_filter=snapshot/refused, for a peak of its own).
    benchmark::RegisterBenchmark(
        "snapshot/refused-20-million-lines",
        [&drive](benchmark::State &state) {
            std::string file = drive.DataFolder() + "/czenkai.txt";
            {
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                std::string block;
                for (int i = 0; i < 100000; ++i) block += "x\r\n";
                for (int i = 0; i < 200; ++i) out << block;
            }
            for (auto _ : state) {
                try {
                    ReadSnapshot();
                    state.SkipWithError("the file was loaded");
                } catch (const EReadError &) {
                }
            }
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
            WriteSnapshots();  // the snapshot file of the scan again
        })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return {{"WriteSnapshots, both files", "snapshot/WriteSnapshots", "snapshot/cat-write"},
            {"ReadSnapshot", "snapshot/ReadSnapshot", "snapshot/cat-read"}};
}

}  // namespace bench
