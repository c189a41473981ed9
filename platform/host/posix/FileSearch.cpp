// The file search's host calls (platform/rtl/FileSearchHost.hpp) over the host's folders as
// Wine presents them. The names and their order are FileNames', as on every host.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/posix/DosPath.hpp"
#include "platform/rtl/DateTimeInternal.hpp"
#include "platform/rtl/FileNames.hpp"
#include "platform/rtl/FileSearchHost.hpp"
#include "platform/rtl/HostServices.hpp"
#include "platform/rtl/SysUtils.hpp"

namespace {

using FileSearchHost::Entry;

// Fills the entry's attributes and size from the host entry `st` describes (links
// followed); `link` when the entry itself is a symbolic link.
void Describe(const struct stat &st, bool link, std::string_view hostName, Entry &e) {
    bool dir = S_ISDIR(st.st_mode);
    e.attr = dir ? faDirectory : faArchive;
    // A link to a folder is a reparse point, as Windows reports a directory link or a
    // junction; a link to a file is reported as the file.
    if (dir && link) e.attr |= faSymLink;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) e.attr |= faReadOnly;
    if (!hostName.empty() && hostName[0] == '.' && hostName != "." && hostName != "..") {
        e.attr |= faHidden;
    }
    e.size = dir ? 0 : static_cast<int>(std::min<off_t>(st.st_size, INT_MAX));
}

// Fills the entry's times from `when`, in local time.
bool SetTime(const timespec &when, Entry &e) {
    tm local{};
    time_t t = when.tv_sec;
    if (::localtime_r(&t, &local) == nullptr) return false;
    FileSearchHost::SetLocalTime(e, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                 local.tm_hour, local.tm_min, local.tm_sec);
    return true;
}

// Fills the entry `hostName` of the open folder `dirFd`, of the d_type `type`; false when
// it cannot be stat'ed (a broken link, for instance), which leaves it out of the listing.
bool DescribeAt(int dirFd, const std::string &hostName, unsigned char type, Entry &e) {
    bool link = type == DT_LNK;
    struct stat st {};
    if (type == DT_UNKNOWN) {
        if (::fstatat(dirFd, hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        link = S_ISLNK(st.st_mode);
    }
    if (::fstatat(dirFd, hostName.c_str(), &st, 0) != 0) return false;
    Describe(st, link, hostName, e);
    return SetTime(st.st_mtim, e);
}

// The time of the folder's "." and "..": FAT writes both once, when it makes the folder,
// so they keep the time it was made: its birth time where the file system keeps one,
// else its last-write time.
std::optional<timespec> MadeTime(const std::string &hostFolder) {
    struct statx sx {};
    if (::statx(AT_FDCWD, hostFolder.c_str(), 0, STATX_MTIME | STATX_BTIME, &sx) != 0) {
        return std::nullopt;
    }
    const statx_timestamp &t =
        DateTimeInternal::BirthTimesUsed() && (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime
                                                                               : sx.stx_mtime;
    return timespec{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)};
}

// Windows' error code for a folder that opendir refused with `error`: one that is not
// there is not found, one that may not be read is denied, anything else a fault.
int ListingError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileSearchHost::PathNotFound;
        case EACCES:
        case EPERM:
            return FileSearchHost::AccessDenied;
        default:
            return FileSearchHost::ReadFault;
    }
}

std::string Join(const std::string &folder, const std::string &name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace

namespace FileSearchHost {

int ListMatching(const AnsiString &folder, const AnsiString &pattern, std::vector<Entry> &entries,
                 int &brokenOff) {
    brokenOff = 0;
    std::optional<std::string> host = DosPath::ToHost(folder.IsEmpty() ? "." : folder);
    if (!host) return PathNotFound;
    DIR *dir = ::opendir(host->c_str());
    if (dir == nullptr) return ListingError(errno);
    // A pattern that is no text of the code page matches no name.
    std::u16string wanted;
    if (!HostServices::Cp932ToUtf16(pattern.Bytes(), wanted)) {
        ::closedir(dir);
        return FileNotFound;
    }
    DosPath::FolderNames names = DosPath::ReadFolder(dir);
    if (names.error != 0) brokenOff = ReadFault;

    // "." and ".." come first, except at a drive's root.
    if (!DosPath::IsDriveRoot(*host)) {
        std::optional<timespec> made = MadeTime(*host);
        for (const char *dot : {".", ".."}) {
            Entry e;
            e.name = dot;
            struct stat st {};
            if (made &&
                FileNames::MatchesPattern(std::u16string(dot, dot + std::strlen(dot)), wanted) &&
                ::stat(Join(*host, dot).c_str(), &st) == 0) {
                Describe(st, false, dot, e);
                if (SetTime(*made, e)) entries.push_back(std::move(e));
            }
        }
    }
    entries.reserve(entries.size() + names.hostNames.size());
    for (std::size_t i : names.listing.order) {
        FileNames::Listed &listed = names.listing.listed[i];
        if (!Matches(names.names[i].wide, listed, wanted)) continue;
        Entry e;
        if (!DescribeAt(::dirfd(dir), names.hostNames[i], names.types[i], e)) continue;
        e.name = std::move(listed.name);
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    return 0;
}

int FindEntry(const AnsiString &path, const AnsiString &folder, const AnsiString &, Entry &entry) {
    std::optional<std::string> host = DosPath::ToHost(path);
    if (!host) return PathNotFound;
    std::size_t slash = host->find_last_of('/');
    std::string parent = slash == 0 ? "/" : host->substr(0, slash);
    std::string name = host->substr(slash + 1);
    struct stat st {};
    struct stat own {};
    if (::stat(host->c_str(), &st) != 0 || ::lstat(host->c_str(), &own) != 0) {
        std::optional<std::string> folderHost = DosPath::ToHost(folder.IsEmpty() ? "." : folder);
        bool folderThere =
            folderHost && ::stat(folderHost->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return folderThere ? FileNotFound : PathNotFound;
    }
    Describe(st, S_ISLNK(own.st_mode), name, entry);
    if (!SetTime(st.st_mtim, entry)) return FileNotFound;
    entry.name = DosPath::ListedName(parent, name);
    return 0;
}

}  // namespace FileSearchHost
