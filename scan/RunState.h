// The run state: all working data of the system, one process-wide instance of each item.
// The operations take no arguments and return no results; they hand data and positions
// to each other through these items.
#pragma once

#include "platform/rtl/Stdio.hpp"
#include "platform/rtl/SysUtils.hpp"
#include "platform/rtl/System.hpp"

// Slots each entry list starts with. The lists grow by as many again when a scan or a
// load needs more, so that no entry is dropped and nothing is written past their end.
constexpr int ListSlots = 5000;

// The current scan and the previous snapshot: slot i of a name list and slot i of the
// stamp list beside it form one entry. Each pair holds the Windows section and then the
// System section, each closed by the end mark, the entry whose name and stamp are "*".
extern DynamicArray<AnsiString> NowNames;
extern DynamicArray<AnsiString> NowStamps;
extern DynamicArray<AnsiString> PrevNames;
extern DynamicArray<AnsiString> PrevStamps;

extern AnsiString NowDate;  // date text of the current scan
extern AnsiString NowTime;  // time text of the current scan
// The date and time of the current scan as values, which the log file's name is made of:
// its digits then do not depend on the locale's forms.
extern TDateTime NowDateValue;
extern TDateTime NowTimeValue;
extern AnsiString PrevDate;    // date text of the previous snapshot
extern AnsiString PrevTime;    // time text of the previous snapshot
extern AnsiString DriveText;   // drive of the Windows folder, such as "C:"
extern AnsiString WinDirName;  // "Windows" or "Win95"
extern AnsiString ScanDir;     // the folder being listed, with its trailing backslash

extern TSearchRec SearchRec;  // the one file-search record
extern int ListIndex;         // the shared index of the walks over the lists
extern int PrevStart;         // first slot of the previous section compared; the gate
extern int PrevSystemStart;   // first slot of the previous System section
extern int FoundAny;          // 1 when the detection pass just run wrote a line
extern Crt::FILE *SnapFile;   // the snapshot file while it is written or read

// Slots of the previous lists that the last load or copy filled: no walk over the
// previous lists goes past them, whatever they hold.
extern int PrevCount;

// ---- What the last look gave, for whoever reads the report's worth ----
//
// The report is only as good as the look behind it. These items say, after start-up, a
// Start and a Compare, where the look fell short; the window says the same in its boxes
// and at the end of the report. A program over the system reads them to tell a report
// that holds from one that does not.

// How a scan listed one folder.
enum FolderListing {
    FolderListed = 0,      // listed whole (an empty folder too)
    FolderMissing = 1,     // not there: its section is empty, and is stored so
    FolderUnreadable = 2,  // there, but could not be listed: its section is empty and is
                           // never stored
    FolderCutShort = 3,    // its listing broke off: its section holds what came before the
                           // break, and is never stored
};

// One folder of the last scan: its path (such as "C:\Windows\System"), how it was
// listed, and the error code of the search where it was not listed whole (else 0).
struct FolderOutcome {
    AnsiString Path;
    int Listing = FolderListed;
    int Error = 0;
};
extern FolderOutcome WindowsOutcome;  // the Windows folder, by the last scan
extern FolderOutcome SystemOutcome;   // its System folder, by the last scan

// False when the Windows folder that start-up settled on does not exist: the system then
// makes no data folder, writes nothing and scans nothing, and every command says so.
extern bool WindowsFolderFound;

// Where the previous snapshot of the last Start came from.
enum SnapshotOrigin {
    NoSnapshotLoaded = 0,  // no Start yet (or it failed before loading one)
    FromSnapshotFile = 1,  // czenkai.txt, as usual
    FromBackup = 2,        // czenkai.txt could not be used: czenkai.bak, the one before it
    FromNewSnapshot = 3,   // neither could be used: this scan, stored as the new snapshot;
                           // nothing was compared with an older one
    FromUnstoredScan = 4,  // neither could be used, and this scan could not be stored
                           // (a folder was not listed whole): nothing was compared
};
extern int SnapshotSource;

// What start-up did about a first snapshot.
enum FirstStartOutcome {
    NoFirstStart = 0,            // a snapshot file or backup stood there, or start-up
                                 // stopped before it looked
    FirstSnapshotStored = 1,     // neither stood: this scan became both files
    FirstSnapshotNotStored = 2,  // neither stood, and this scan, which did not list every
                                 // folder, was not stored: there is still no snapshot
};
extern int FirstStart;

// Entries the last comparison reported, as rewritten or as added: 0 where it found no
// change (or there was no comparison).
extern int ReportedEntries;

// Makes sure slot `index` exists in both lists of a pair, growing them by ListSlots
// at a time.
void MakeRoom(DynamicArray<AnsiString> &names, DynamicArray<AnsiString> &stamps, int index);
