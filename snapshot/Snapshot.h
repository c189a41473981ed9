// The snapshot file czenkai.txt and the backup snapshot file czenkai.bak in the data
// folder Kavru at the root of the Windows drive.
#pragma once

#include "platform/rtl/System.hpp"

// The path of the data folder's file `name` (czenkai.txt): Kavru at the root of the
// Windows drive.
AnsiString DataPath(const char *name);
// The current scan to the snapshot file, then the previous snapshot to the backup file.
// Nothing is written where the scan did not list every folder (ScanStorable).
void WriteSnapshots();
// The snapshot file into PrevDate, PrevTime, PrevNames and PrevStamps. A file that cannot
// be opened, is not a file on the disk, cannot be read or is not in the written form is
// refused (EFOpenError, EReadError) and the previous snapshot stays as it was.
void ReadSnapshot();
// Why the data folder may not be used: it is reached through another user's link, which
// the platform does not follow. Empty where it may be used.
AnsiString DataFolderRefusal();
// Start's load: where the data folder may not be used, EFOpenError with its refusal, and
// nothing else is done. Otherwise the snapshot file as ReadSnapshot loads it. Where it is
// refused, the backup, which holds the snapshot before it, is loaded in its place. Where
// that is refused too, each of the two files that exists is kept under a name of its own
// (czenkai_1.txt, czenkai_1.bak) and the current scan becomes the previous snapshot and
// both files, as at a first start; where this scan did not list every folder, nothing is
// kept aside nor written, and the comparison is with this scan itself. SnapshotSource
// says which of these it was. Returns what the user is to be told: nothing when the
// snapshot file was loaded. Fails only where the files cannot be kept or written.
AnsiString ReadSnapshotOrBackup();
// The current scan becomes the previous snapshot (its date, time, names and stamps).
void CopyNowToPrev();
// At start-up: the data folder and both files from a scan, when neither file stands in
// it. Not where one does (a link included), whether or not it can be used: Start then
// takes the way for a snapshot that cannot be used. Nothing is written where the scan
// did not list every folder (ScanStorable). Returns what the user is to be told of the
// scan: nothing when it listed both folders whole.
AnsiString CreateFirstSnapshot();
