#include "scan/Scan.h"

#include "platform/rtl/SysUtils.hpp"
#include "scan/RunState.h"

namespace {

// How ListFolder listed the folder ScanDir, for ScanFolders to record.
FolderOutcome Listed;

// The folder ScanDir names, without its trailing backslash, as the user knows it.
AnsiString FolderPath() { return ScanDir.SubString(1, ScanDir.Length() - 1); }

// Windows' error codes of a search that finds no folder to list.
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int NoMoreFiles = 18;

// Writes one entry at ListIndex, growing the lists where the slots run out, so that a
// folder larger than the lists is still listed whole.
void WriteEntry(const AnsiString &name, const AnsiString &stamp) {
    MakeRoom(NowNames, NowStamps, ListIndex);
    NowStamps[ListIndex] = stamp;
    NowNames[ListIndex] = name;
}

struct Probe {
    const char *file;
    const char *drive;
    const char *winDir;
};
const Probe Probes[] = {
    {"C:\\Windows\\System\\Kernel32.dll", "C:", "Windows"},
    {"A:\\Windows\\System\\Kernel32.dll", "A:", "Windows"},
    {"C:\\Win95\\System\\Kernel32.dll", "C:", "Win95"},
    {"A:\\Win95\\System\\Kernel32.dll", "A:", "Win95"},
};

// The Windows path with the folder of this machine it stands for (where that is another
// path), or that no drive holds it.
AnsiString WithHostPath(const AnsiString &path) {
    AnsiString host = HostPathOf(path);
    if (host.IsEmpty()) return path + u8" (ﾄﾞﾗｲﾌﾞがありません)";
    return host == path ? path : path + " (" + host + ")";
}

}  // namespace

void LocateWindowsFolder() {
    WinDirName = "Windows";
    WindowsFolderFound = true;
    for (const Probe &probe : Probes) {
        if (SearchFirst(probe.file, faAnyFile, SearchRec) == 0) {
            DriveText = probe.drive;
            WinDirName = probe.winDir;
            SearchClose(SearchRec);
            return;
        }
    }
    DriveText = GetCurrentDir().SubString(1, 2);
    // The fall-back is only a guess: where it names no folder (the current directory on
    // no drive, or a drive without a Windows folder), or the drives are not the ones the
    // user set up, there is nothing to watch, and nothing may be made in its name.
    bool folder = false;
    if (DriveText.Length() == 2 &&
        SearchFirst(DriveText + "\\" + WinDirName, faAnyFile, SearchRec) == 0) {
        folder = (SearchRec.Attr & faDirectory) != 0;
        SearchClose(SearchRec);
    }
    WindowsFolderFound = folder && DrivesFault().IsEmpty();
}

AnsiString NoWindowsFolderNotice() {
    AnsiString notice = u8"Windows ﾌｫﾙﾀﾞが見つかりません。次の場所を探しました。\n";
    for (const Probe &probe : Probes) notice += "  " + WithHostPath(probe.file) + "\n";
    AnsiString fallBack = DriveText.Length() == 2 ? DriveText + "\\Windows" : AnsiString();
    if (fallBack.IsEmpty())
        notice += u8"  現在のﾌｫﾙﾀﾞのﾄﾞﾗｲﾌﾞの Windows (現在のﾌｫﾙﾀﾞはどのﾄﾞﾗｲﾌﾞにもありません)\n";
    else
        notice += "  " + WithHostPath(fallBack) + "\n";
    AnsiString fault = DrivesFault();
    if (!fault.IsEmpty()) notice += fault + "\n";
    return notice + DrivesHint();
}

void ScanFolders() {
    ScanDir = DriveText + "\\" + WinDirName + "\\";
    ListIndex = 0;
    NowDateValue = Date();
    NowDate = DateTimeText(NowDateValue);
    NowTimeValue = Time();
    NowTime = DateTimeText(NowTimeValue);
    ListFolder();
    WindowsOutcome = Listed;
    WriteEntry("*", "*");  // the Windows end mark
    ListIndex = ListIndex + 1;
    SearchClose(SearchRec);

    ScanDir = DriveText + "\\" + WinDirName + "\\System\\";
    ListFolder();
    SystemOutcome = Listed;
    WriteEntry("*", "*");  // the System end mark
    SearchClose(SearchRec);
    ListIndex = 0;
}

void ListFolder() {
    int found = SearchFirst(ScanDir + "*.*", faAnyFile, SearchRec);
    PrevStart = 1;
    Listed = FolderOutcome{FolderPath(), FolderListed, 0};
    // A folder with nothing in it is listed whole; one that is not there, or that could
    // not be read, is not: its empty section must not pass for "unchanged".
    if (found == FileNotFound) return;
    if (found != 0) {
        Listed.Listing = found == PathNotFound ? FolderMissing : FolderUnreadable;
        Listed.Error = found;
        return;
    }
    int next = 0;
    do {
        // The stamp comes from the entry's local time as a value, which a year the
        // packed form cannot hold still has.
        AnsiString name = ScanDir + SearchRec.Name;
        if (SearchRec.Attr == faDirectory) name += "<Dir>";
        WriteEntry(name, DateTimeText(SearchRec.TimeStamp));
        ListIndex = ListIndex + 1;
        next = SearchNext(SearchRec);
    } while (next == 0);
    if (next != NoMoreFiles) {
        Listed.Listing = FolderCutShort;
        Listed.Error = next;
    }
}

bool ScanStorable() {
    return WindowsOutcome.Listing == FolderListed &&
           (SystemOutcome.Listing == FolderListed || SystemOutcome.Listing == FolderMissing);
}

AnsiString FolderSentence(const FolderOutcome &outcome) {
    switch (outcome.Listing) {
        case FolderMissing:
            return Format(u8"ﾌｫﾙﾀﾞ %s がありません。中身のないﾌｫﾙﾀﾞとして扱います。",
                          {outcome.Path});
        case FolderUnreadable:
            return Format(u8"ﾌｫﾙﾀﾞ %s を読めません。このﾌｫﾙﾀﾞは比較していません。", {outcome.Path});
        case FolderCutShort:
            return Format(u8"ﾌｫﾙﾀﾞ %s は途中までしか読めませんでした。残りは比較していません。",
                          {outcome.Path});
        default:
            return AnsiString();
    }
}

AnsiString ScanNotice() {
    AnsiString notice;
    for (const FolderOutcome *outcome : {&WindowsOutcome, &SystemOutcome}) {
        AnsiString sentence = FolderSentence(*outcome);
        if (sentence.IsEmpty()) continue;
        if (!notice.IsEmpty()) notice += "\n";
        notice += sentence;
    }
    return notice;
}

AnsiString DateTimeText(TDateTime value) {
    if (value < 1.0) return TimeToStr(value);
    double whole = static_cast<double>(static_cast<long long>(value));
    if (value == whole) return DateToStr(value);
    return DateToStr(whole) + " " + TimeToStr(value - whole);
}
