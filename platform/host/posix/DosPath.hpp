// Windows paths on the host's file system, the way Wine presents it: the drives are the
// links a: to z: in $WINEPREFIX/dosdevices (default ~/.wine), and Z: is "/" where the
// prefix has no z:. Only the platform uses this; the system sees Windows paths alone.
#pragma once

#include <dirent.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/FileNames.hpp"
#include "platform/rtl/System.hpp"

namespace DosPath {

// The host folder that is the root of drive `letter` ('A' to 'Z', either case), if any.
std::optional<std::string> DriveRoot(char letter);

// Maps a Windows path to a host path (UTF-8). An absolute path goes through its drive;
// a relative one starts at the current directory. Each component is looked up exactly
// first, then without regard to case; a component that does not exist maps as written,
// so that a file or folder can be created there. A component may also be the name the
// file search lists an entry by (ListedName). None when the drive does not exist.
std::optional<std::string> ToHost(const AnsiString &windowsPath);

// Maps a host path back to a Windows path through the drive whose root is its deepest
// ancestor (on a tie, the lowest letter). None when no drive holds it.
std::optional<AnsiString> FromHost(const std::string &hostPath);

// A Windows name (code page 932) as the host's name (UTF-8).
std::string NameToHost(const AnsiString &name);

// The entries of one host folder ("." and ".." left out) with the names the platform lists
// them by (FileNames): the same for the file search and for a lookup by name.
struct FolderNames {
    std::vector<std::string> hostNames;  // in the order the host reports them
    std::vector<unsigned char> types;    // each one's d_type (DT_UNKNOWN where not known)
    std::vector<FileNames::HostName> names;
    FileNames::Folder listing;
    int error = 0;  // errno where the reading broke off before the end, else 0
};
// Reads all of the open folder `dir`.
FolderNames ReadFolder(DIR *dir);

// The name the platform lists the entry `hostName` of `hostFolder` by. Where its own name
// is not held, that depends on the folder's other names; for an entry that is not there,
// its short name.
AnsiString ListedName(const std::string &hostFolder, const std::string &hostName);

// True when the host folder is the root of one of the drives (by file identity).
bool IsDriveRoot(const std::string &hostFolder);

}  // namespace DosPath
