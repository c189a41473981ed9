// Locating the Windows folder, scanning it and its System folder into the current lists,
// and the date and time texts.
#pragma once

#include "platform/rtl/System.hpp"
#include "scan/RunState.h"

// Sets DriveText and WinDirName from the four probes for Kernel32.dll, else the drive
// of the current directory; WindowsFolderFound says whether that names a folder.
void LocateWindowsFolder();
// What the user is told where no Windows folder was found: where it was looked for, each
// place with the folder of this machine it stands for, and how to give the program one.
AnsiString NoWindowsFolderNotice();
// Lists the Windows folder and then its System folder into NowNames and NowStamps,
// each section closed by its end mark, with NowDate and NowTime.
void ScanFolders();
// Lists the folder ScanDir into the current lists from ListIndex on. ScanFolders records
// how (WindowsOutcome, SystemOutcome).
void ListFolder();
// True when the last scan may be stored as a snapshot: the Windows folder was listed
// whole, and its System folder too or is not there. A section that could not be read is
// never stored, or the next comparison would report its every entry as added.
bool ScanStorable();
// What the user is told of one folder of the last scan that was not listed whole, one
// sentence; empty for a folder listed whole.
AnsiString FolderSentence(const FolderOutcome &outcome);
// The sentences of both folders of the last scan, one line each ("\n" between them);
// empty when both were listed whole.
AnsiString ScanNotice();
// The text of a date-time value: a time text below 1.0, a date text for a whole
// number, else the date text, one blank and the time text.
AnsiString DateTimeText(TDateTime value);
