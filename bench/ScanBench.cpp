// The scan of the Windows and System folders, against find listing the same two folders
// with their modification times; once as the drive is made, with no extended attribute,
// and once with every entry holding the attributes a Windows program stored under Wine.
#include <benchmark/benchmark.h>

#include "Figures.h"
#include "scan/Scan.h"

namespace bench {

std::vector<Figure> RegisterScan(const BenchDrive &drive) {
    benchmark::RegisterBenchmark("scan/ScanFolders",
                                 [](benchmark::State &state) {
                                     for (auto _ : state) ScanFolders();
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "scan/find",
        [&drive](benchmark::State &state) {
            for (auto _ : state) {
                RunCommand({"find", drive.WindowsFolder(), drive.SystemFolder(), "-maxdepth", "1",
                            "-printf", "%p %TY-%Tm-%Td %TT\n"});
            }
        })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scan/ScanFolders_stored",
                                 [&drive](benchmark::State &state) {
                                     // The archive bit, which lists as without it; taken off again
                                     // for the benchmarks after this one.
                                     auto store = [&drive](std::vector<std::string> action) {
                                         std::vector<std::string> argv = {"find",
                                                                          drive.WindowsFolder(),
                                                                          drive.SystemFolder(),
                                                                          "-mindepth",
                                                                          "1",
                                                                          "-maxdepth",
                                                                          "1",
                                                                          "-exec",
                                                                          "setfattr"};
                                         argv.insert(argv.end(), action.begin(), action.end());
                                         argv.insert(argv.end(), {"{}", "+"});
                                         RunCommand(argv);
                                     };
                                     store({"-n", "user.DOSATTRIB", "-v", "0x20"});
                                     for (auto _ : state) ScanFolders();
                                     store({"-x", "user.DOSATTRIB"});
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return {{"ScanFolders, 4998 entries", "scan/ScanFolders", "scan/find"},
            {"ScanFolders, 4998 entries, each with a stored attribute", "scan/ScanFolders_stored",
             "scan/find"}};
}

}  // namespace bench
