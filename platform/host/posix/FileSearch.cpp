// The file search's host calls (platform/rtl/FileSearchHost.hpp) over the host's folders as
// Wine presents them. The names and their order are FileNames', as on every host.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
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

// What the drive keeps of an entry's attributes beyond its kind and its mode bits.
struct Kept {
    // The attribute word an NTFS volume keeps, shown by ntfs-3g; Windows lists it as it is.
    std::optional<std::uint32_t> ntfs;
    // The hidden and system bits a Windows program stored under Wine.
    int wine = 0;
};

// NTFS's attribute word of the entry `path`, as ntfs-3g shows it; none on any other file
// system. A link's own word unless `follow`: a reparse point keeps its own, as Windows
// lists it.
std::optional<std::uint32_t> NtfsWord(const std::string &path, bool follow = false) {
    unsigned char b[4];
    const char *name = "system.ntfs_attrib_be";
    ssize_t n = follow ? ::getxattr(path.c_str(), name, b, sizeof b)
                       : ::lgetxattr(path.c_str(), name, b, sizeof b);
    if (n != sizeof b) return std::nullopt;
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// The hidden and system bits of Wine's stored attributes `value`, read as Wine 8 reads
// them: "0x" and hexadecimal digits up to the value's end or its first NUL, in a value of
// at most 64 bytes; a number beyond the C library's long saturates, so both bits are set.
// Anything else stores nothing. The read-only and archive bits Wine takes from the mode
// and the kind, whatever is stored.
int WineBits(std::string_view value) {
    if (value.size() > 64) return 0;
    value = value.substr(0, value.find('\0'));
    if (value.size() < 3 || value[0] != '0' || value[1] != 'x') return 0;
    constexpr std::uint64_t Largest = INT64_MAX;
    std::uint64_t n = 0;
    for (char c : value.substr(2)) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return 0;
        n = n > (Largest - static_cast<std::uint64_t>(digit)) / 16 ? Largest : n * 16 + digit;
    }
    return static_cast<int>(n & (faHidden | faSysFile));
}

// What the drive keeps of the entry `path` (links followed for Wine's store, which a link
// cannot hold). NTFS's word is asked for only where `ntfs`: in a folder of an NTFS volume.
Kept ReadKept(const std::string &path, bool ntfs) {
    Kept kept;
    if (ntfs) kept.ntfs = NtfsWord(path);
    if (kept.ntfs) return kept;
    char value[65];
    ssize_t n = ::getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
    if (n > 0) kept.wine = WineBits(std::string_view(value, static_cast<std::size_t>(n)));
    return kept;
}

// Fills the entry's attributes and size from the host entry `st` describes (links
// followed); `link` when the entry itself is a symbolic link. NTFS's word stands as it
// is; elsewhere the attributes are Wine's: the kind, the mode and a leading dot, with the
// hidden and system bits a program stored.
void Describe(const struct stat &st, bool link, std::string_view hostName, const Kept &kept,
              Entry &e) {
    bool dir = S_ISDIR(st.st_mode);
    e.size = dir ? 0 : static_cast<int>(std::min<off_t>(st.st_size, INT_MAX));
    if (kept.ntfs) {
        e.attr = static_cast<int>(*kept.ntfs);
        return;
    }
    e.attr = dir ? faDirectory : faArchive;
    // A link to a folder is a reparse point, as Windows reports a directory link or a
    // junction; a link to a file is reported as the file.
    if (dir && link) e.attr |= faSymLink;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) e.attr |= faReadOnly;
    if (!hostName.empty() && hostName[0] == '.' && hostName != "." && hostName != "..") {
        e.attr |= faHidden;
    }
    e.attr |= kept.wine;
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

std::string Join(const std::string &folder, const std::string &name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Fills the entry `hostName` of the open folder `dirFd`, the host folder `hostFolder`, of
// the d_type `type`; `ntfs` where the folder is on an NTFS volume. False when it cannot be
// stat'ed (a broken link, for instance), which leaves it out of the listing.
bool DescribeAt(int dirFd, const std::string &hostFolder, bool ntfs, const std::string &hostName,
                unsigned char type, Entry &e) {
    bool link = type == DT_LNK;
    struct stat st {};
    if (type == DT_UNKNOWN) {
        if (::fstatat(dirFd, hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        link = S_ISLNK(st.st_mode);
    }
    if (::fstatat(dirFd, hostName.c_str(), &st, 0) != 0) return false;
    Describe(st, link, hostName, ReadKept(Join(hostFolder, hostName), ntfs), e);
    return SetTime(st.st_mtim, e);
}

// The creation time NTFS keeps for `path`, shown by ntfs-3g as a Windows file time (100 ns
// units since 1601); none on any other file system. ntfs-3g gives FUSE no birth time.
std::optional<timespec> NtfsMadeTime(const std::string &path) {
    unsigned char b[8];
    if (::getxattr(path.c_str(), "system.ntfs_crtime_be", b, sizeof b) != sizeof b) {
        return std::nullopt;
    }
    std::uint64_t ticks = 0;
    for (unsigned char byte : b) ticks = ticks << 8 | byte;
    // Counted in pairs of ticks (200 ns), so that every value fits a signed number.
    constexpr std::int64_t PairsTo1970 = 116444736000000000 / 2;
    constexpr std::int64_t PairsPerSecond = 5000000;
    std::int64_t pairs = static_cast<std::int64_t>(ticks / 2) - PairsTo1970;
    std::int64_t seconds = pairs / PairsPerSecond;  // floored, before 1970 too
    std::int64_t rest = pairs % PairsPerSecond;
    if (rest < 0) {
        --seconds;
        rest += PairsPerSecond;
    }
    return timespec{static_cast<time_t>(seconds),
                    static_cast<long>((rest * 2 + static_cast<std::int64_t>(ticks & 1)) * 100)};
}

// The time of the folder's "." and "..": FAT writes both once, when it makes the folder,
// so they keep the time it was made: on NTFS the creation time it keeps, elsewhere the
// birth time where the file system keeps one, else its last-write time. The Windows build
// gives both entries the listed folder's creation time as well, whatever Windows gives
// for "..".
std::optional<timespec> MadeTime(const std::string &hostFolder, bool ntfs) {
    bool birth = DateTimeInternal::BirthTimesUsed();
    if (birth && ntfs) {
        if (std::optional<timespec> made = NtfsMadeTime(hostFolder)) return made;
    }
    struct statx sx {};
    if (::statx(AT_FDCWD, hostFolder.c_str(), 0, STATX_MTIME | STATX_BTIME, &sx) != 0) {
        return std::nullopt;
    }
    const statx_timestamp &t =
        birth && (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_mtime;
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
    // A folder of an NTFS volume answers for NTFS's word; its entries are asked for theirs.
    bool ntfs = NtfsWord(*host, true).has_value();
    if (names.error != 0) brokenOff = ReadFault;

    // "." and ".." come first, except at a drive's root. "." is the folder itself, ".."
    // its parent, which may be on another volume.
    if (!DosPath::IsDriveRoot(*host)) {
        std::optional<timespec> made = MadeTime(*host, ntfs);
        for (const char *dot : {".", ".."}) {
            Entry e;
            e.name = dot;
            struct stat st {};
            if (made &&
                FileNames::MatchesPattern(std::u16string(dot, dot + std::strlen(dot)), wanted) &&
                ::stat(Join(*host, dot).c_str(), &st) == 0) {
                Describe(st, false, dot, ReadKept(Join(*host, dot), true), e);
                if (SetTime(*made, e)) entries.push_back(std::move(e));
            }
        }
    }
    entries.reserve(entries.size() + names.hostNames.size());
    for (std::size_t i : names.listing.order) {
        FileNames::Listed &listed = names.listing.listed[i];
        if (!Matches(names.names[i].wide, listed, wanted)) continue;
        Entry e;
        if (!DescribeAt(::dirfd(dir), *host, ntfs, names.hostNames[i], names.types[i], e)) {
            continue;
        }
        e.name = std::move(listed.name);
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    return 0;
}

int FindEntry(const AnsiString &path, const AnsiString &folder, Entry &entry) {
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
    Describe(st, S_ISLNK(own.st_mode), name, ReadKept(*host, true), entry);
    if (!SetTime(st.st_mtim, entry)) return FileNotFound;
    entry.name = DosPath::ListedName(parent, name);
    return 0;
}

}  // namespace FileSearchHost
