// The host calls the file search (FileSearch.cpp) stands on, and what the hosts share to
// answer them. Each host folder implements the calls once (platform/host/<host>/
// FileSearch.cpp); the split of the searched path, the attributes a search leaves out and
// the open search's state stay in FileSearch.cpp, alike for every host. Only the platform
// includes this header.
#pragma once

#include <string_view>
#include <vector>

#include "platform/rtl/FileNames.hpp"
#include "platform/rtl/System.hpp"

namespace FileSearchHost {

// Windows' error codes, which the search returns as the run-time library does.
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int ReadFault = 30;  // the listing broke off

// One entry found, as the search record reports it.
struct Entry {
    AnsiString name;  // as listed (FileNames)
    int attr = 0;     // Windows' attribute bits
    int time = 0;     // the packed last-write time, 0 where its year does not fit
    TDateTime stamp = 0;
    int size = 0;
};

// The entries of the folder `folder` (a Windows path up to and with its last separator, a
// drive "C:", or empty for the current folder) whose long or short names match `pattern`,
// a name with "*" or "?", in the host's listing order, "." and ".." included where the host
// lists them (not at a drive's root). 0, or Windows' error code: PathNotFound where the
// folder does not exist (or is no folder), AccessDenied where it may not be listed, another
// where it could not be read. Where the listing broke off after its start, the entries read
// until then are in `entries`, and `brokenOff` is Windows' error code of the break (else 0).
int ListMatching(const AnsiString &folder, const AnsiString &pattern, std::vector<Entry> &entries,
                 int &brokenOff);

// The one entry `path` names (its last component no wildcard), in its folder `folder`, by
// the name it is listed by. 0, or Windows' error code.
int FindEntry(const AnsiString &path, const AnsiString &folder, Entry &entry);

// ---- Shared by the hosts ------------------------------------------------------------

// Sets the entry's times from the local date and time of its last write: the seconds
// floored to the packed form's two (a leap second stays within its minute).
void SetLocalTime(Entry &entry, int year, int month, int day, int hour, int minute, int second);

// True when the search pattern `wanted` matches an entry by its long name `wide` or, where
// it is listed by its short name, by that.
bool Matches(std::u16string_view wide, const FileNames::Listed &listed, std::u16string_view wanted);

}  // namespace FileSearchHost
