// What the tests and benchmarks of the Windows build need from Windows beyond the
// platform's own services, so that no other file of theirs includes Windows' headers.
// Paths here are UTF-8 and go to Windows as they are (no drive mapping). Built into
// win32_host_testing, never into a program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Win32Testing {

// ---- Drives of the tests' own -------------------------------------------------------
// Windows has one set of drive letters for every program, and Wine's C: holds Wine
// itself; so each temporary drive gets a free letter, and the platform is told which
// letter the test writes for it.

// From now on a path of the system on drive `written` ('A' to 'Z') goes to drive
// `actual`, and a path on `actual` that Windows gives back reads as on `written`;
// `actual` '\0' gives the written letter its own drive back (WinText::MapDriveLetter).
void MapDrive(char written, char actual);

// Claims a letter of `pool` that no other program (or claim) holds, until released or
// until the program ends: a lock file that Windows deletes with its last handle.
std::optional<char> ClaimDriveLetter(const char *pool);
void ReleaseDriveLetter(char letter);

// Makes drive `letter` the folder `folder` (through Wine's mount manager, which keeps it
// as the link `dosdevices/<letter>:`, in lower case); false where that fails (not under
// Wine). RemoveDrive takes the drive away again.
bool DefineDrive(char letter, const std::string &folder);
bool RemoveDrive(char letter);

// ---- The host under Wine ------------------------------------------------------------
// What a test makes on the host's side that a Windows program cannot make under Wine (a
// symbolic link, a folder without write bits, which Wine shows as read-only): Wine runs a
// program of the host when asked to run its file.

// The host's path of a Windows path (through Wine's drives); empty where there is none.
std::string HostPath(const std::string &windowsPath);
// Runs `script` with the host's /bin/sh and waits for it; false where it fails, or where
// there is no host to run it (not under Wine).
bool RunHostScript(const std::string &script);
// The same, giving what the script wrote to its standard output; none where it failed.
std::optional<std::string> HostScriptOutput(const std::string &script);

// ---- Files and folders --------------------------------------------------------------

// The user's temporary folder, with a trailing backslash.
std::string TempFolder();
// Makes a new folder of a name of its own in `parent`; its path.
std::string MakeUniqueFolder(const std::string &parent, const std::string &stem);
// Removes the folder and everything Windows sees in it, read-only entries included (under
// Wine a dangling link is not seen: RunHostScript removes what the host made).
void RemoveTree(const std::string &folder);

// Sets the last-write (and last-access) time of a file or folder to a local time of the
// process's time zone; false where it cannot.
bool SetLocalWriteTime(const std::string &path, int year, int month, int day, int hour, int minute,
                       int second, int nanosecond);
// The same local time as seconds since 1970 (UTC), for the host's tools; none where
// Windows cannot convert it.
std::optional<long long> UnixTime(int year, int month, int day, int hour, int minute, int second);
// Sets or clears FILE_ATTRIBUTE_READONLY.
bool SetReadOnly(const std::string &path, bool readOnly);
// The name of the entry at `path` as it stands in its folder (FindFirstFileW), which may
// differ from the path's in letter case; none when there is none.
std::optional<std::string> NameOnDisk(const std::string &path);
// True when the entry opens as a pipe (GetFileType): a FIFO of the host, under Wine.
bool IsPipe(const std::string &path);
// The attributes as Windows gives them, or none when the entry is not there.
std::optional<unsigned> Attributes(const std::string &path);

// The file's bytes, read with every sharing (a replacement's new file is held with
// leave to delete, which a reader must share); none where it cannot be read.
std::optional<std::string> ReadShared(const std::string &path);
// A writer's hold on a file, as a replacement's new file is held: DELETE access, no
// FILE_SHARE_DELETE. -1 where it cannot be opened. ReleaseFile closes it.
std::intptr_t HoldAsWriter(const std::string &path);
void ReleaseFile(std::intptr_t held);
// True when the file opens for deletion (DELETE access, every sharing): no writer holds
// it. The open is closed again at once.
bool OpensForDeletion(const std::string &path);
// Runs this very program with `arguments` (such as "--gtest_filter=A.B"), the variable
// QUINDRAL_CHILD set to `value` (UTF-8) for it, and waits for it; its exit code, or -1.
int RunThisProgramAsChild(const std::string &arguments, const std::string &value);

std::string CurrentDirectory();
bool ChangeDirectory(const std::string &path);

// The process's time zone's bias in minutes (UTC = local + bias), -540 for Japan.
long TimeZoneBias();

// ---- Measuring ------------------------------------------------------------------------

// The performance counter, in seconds.
double Seconds();
// A bare listing of `pattern` (such as "A:\\Windows\\*.*"): FindFirstFileW, FindNextFileW
// and FindClose and nothing else; the count of entries.
int BareListing(const std::string &pattern);
// A bare copy of the file's bytes to `to`: read whole, written whole; false on failure.
bool BareCopy(const std::string &from, const std::string &to);
// A bare read of the file's bytes, whole; their count, or -1 on failure.
long long BareRead(const std::string &path);

}  // namespace Win32Testing
