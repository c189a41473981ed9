// Hooks through which tests fix what the platform otherwise takes from its host: the
// clock, the system's default locale, the time of a folder's "." and "..", and the
// outcome of each step of writing a file. Only tests set them; the run-time and its host
// consult them.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/HostReadings.hpp"
#include "platform/rtl/System.hpp"

namespace PlatformTesting {

// What the host reads, as the run-time keeps it (HostReadings.hpp).
using HostServices::ClockReading;
using HostServices::JapaneseLocale;
using HostServices::LocaleValues;

// Every read of the clock calls `clock` (Date() and Time() read it once each, one after
// the other); an empty function gives the host's clock back.
void SetClock(std::function<ClockReading()> clock);

// The values the host gives for the system's default locale, which the platform starts
// with: JapaneseLocale() on POSIX, what GetLocaleInfoW gives on Windows.
LocaleValues HostLocale();

// Makes `values` the system's default locale. The date and time texts follow it only
// after the next AnnounceSettingsChange, as they would on Windows.
void InstallLocale(const LocaleValues &values);

// The system announces a change of its settings: the forms are read from the locale again.
void AnnounceSettingsChange();

// Whether the file search gives "." and ".." the listed folder's birth time where the file
// system keeps one (true, at start) or its last-write time, as on a file system that keeps
// none. Returns the setting before. A birth time cannot be set: tests that fix a folder's
// time through its last-write time turn it off.
bool UseBirthTimes(bool use);

// The steps in which the host writes a stream's bytes and puts a replacement in place
// (Stdio.hpp), in the order it takes them for one replacement.
enum class FileStep {
    Create,      // the replacement's new file is made beside its target
    Write,       // bytes go from a stream's buffer to its file (any stream)
    Sync,        // the replacement's bytes are flushed to the disk
    Replace,     // the new file takes the target's place
    SyncFolder,  // the target's folder is flushed to the disk
};

// Before each step the host calls `hook` with the step and the Windows path the stream
// was opened on (for every step of a replacement, the path of its target). 0 lets the
// step run; an errno value makes the step fail with that value, as a failure of the
// host's own would. An empty function lets every step run.
void SetFileHook(std::function<int(FileStep step, const AnsiString &path)> hook);

// What the hook says of a step: 0, or the errno value the step fails with. The host
// calls it before each step.
int FileStepFault(FileStep step, const AnsiString &path);

// Whether a replacement's new file is made with a name from the start, as on a file
// system that cannot make a file without one (ntfs-3g refuses O_TMPFILE): then the
// removal of what crashed writers left, not the file system, keeps the folder clean.
// False at start; returns the setting before. The host consults NamedNewFilesForced.
bool ForceNamedNewFiles(bool force);
bool NamedNewFilesForced();

// The name by which the POSIX host asks its iconv for code page 932: "CP932" at start. A
// name iconv does not know stands for a host without that conversion. Each thread opens
// its converters at its first conversion, so a new name reaches only threads that have not
// converted yet. Returns the name before. The Windows host has the code page always and
// does not consult it.
std::string UseCodePageName(std::string name);
std::string CodePageName();

}  // namespace PlatformTesting
