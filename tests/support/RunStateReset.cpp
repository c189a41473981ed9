#include "support/RunStateReset.h"

#include <gtest/gtest.h>

#include "scan/RunState.h"

namespace {

// The run state as the process made it (scan/RunState.cpp holds the start values),
// taken once before the first test can change it.
struct StartValues {
    DynamicArray<AnsiString> nowNames = NowNames, nowStamps = NowStamps, prevNames = PrevNames,
                             prevStamps = PrevStamps;
    AnsiString nowDate = NowDate, nowTime = NowTime;
    TDateTime nowDateValue = NowDateValue, nowTimeValue = NowTimeValue;
    AnsiString prevDate = PrevDate, prevTime = PrevTime;
    AnsiString driveText = DriveText, winDirName = WinDirName, scanDir = ScanDir;
    int listIndex = ListIndex, prevStart = PrevStart, prevSystemStart = PrevSystemStart;
    int foundAny = FoundAny;
    Crt::FILE *snapFile = SnapFile;
    int prevCount = PrevCount;
    FolderOutcome windowsOutcome = WindowsOutcome, systemOutcome = SystemOutcome;
    bool windowsFolderFound = WindowsFolderFound;
    int snapshotSource = SnapshotSource;
    int firstStart = FirstStart, reportedEntries = ReportedEntries;
};

const StartValues &Start() {
    static const StartValues start;
    return start;
}

// Takes the start values when the test program's main runs, before any test.
class TakeStartValues : public testing::Environment {
    void SetUp() override { Start(); }
};
[[maybe_unused]] testing::Environment *const taken =
    testing::AddGlobalTestEnvironment(new TakeStartValues);

}  // namespace

void ResetRunState() {
    const StartValues &start = Start();
    NowNames = start.nowNames;
    NowStamps = start.nowStamps;
    PrevNames = start.prevNames;
    PrevStamps = start.prevStamps;
    NowDate = start.nowDate;
    NowTime = start.nowTime;
    NowDateValue = start.nowDateValue;
    NowTimeValue = start.nowTimeValue;
    PrevDate = start.prevDate;
    PrevTime = start.prevTime;
    DriveText = start.driveText;
    WinDirName = start.winDirName;
    ScanDir = start.scanDir;
    // Dropping the record's listing ends any search a test left open.
    SearchRec = TSearchRec();
    ListIndex = start.listIndex;
    PrevStart = start.prevStart;
    PrevSystemStart = start.prevSystemStart;
    FoundAny = start.foundAny;
    if (SnapFile != nullptr) Crt::fclose(SnapFile);
    SnapFile = start.snapFile;
    PrevCount = start.prevCount;
    WindowsOutcome = start.windowsOutcome;
    SystemOutcome = start.systemOutcome;
    WindowsFolderFound = start.windowsFolderFound;
    SnapshotSource = start.snapshotSource;
    FirstStart = start.firstStart;
    ReportedEntries = start.reportedEntries;
}
