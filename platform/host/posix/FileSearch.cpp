// The file search on TSearchRec, over the host's folders as Wine presents them. The names
// and their order are FileNames', as on every host.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/posix/DosPath.hpp"
#include "platform/rtl/DateTimeInternal.hpp"
#include "platform/rtl/FileNames.hpp"
#include "platform/rtl/HostServices.hpp"
#include "platform/rtl/SysUtils.hpp"

namespace {

// Windows' error codes, which the search returns as the run-time library does.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kInvalidHandle = 6;
constexpr int kNoMoreFiles = 18;

// The attribute bits that must be asked for to be reported.
constexpr int kSpecial = faHidden | faSysFile | faVolumeID | faDirectory;

struct Entry {
    AnsiString name;  // as reported
    int attr = 0;
    int time = 0;
    TDateTime stamp = 0;
    int size = 0;
};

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

// Fills the entry's times from `when`, in local time, floored to the packed form's two
// seconds.
bool SetTime(const timespec &when, Entry &e) {
    tm local{};
    time_t t = when.tv_sec;
    if (::localtime_r(&t, &local) == nullptr) return false;
    int year = local.tm_year + 1900;
    int sec = local.tm_sec & ~1;
    if (sec > 58) sec = 58;  // a leap second stays within its minute
    // A year the packed form cannot hold gets no packed time; the value still holds it.
    e.stamp = DateTimeInternal::FromLocalFields(year, local.tm_mon + 1, local.tm_mday,
                                                local.tm_hour, local.tm_min, sec);
    if (year >= 1980 && year <= 2107) {
        unsigned date =
            static_cast<unsigned>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
        unsigned time =
            static_cast<unsigned>((local.tm_hour << 11) | (local.tm_min << 5) | (sec / 2));
        e.time = static_cast<int>((date << 16) | time);
    } else {
        e.time = 0;
    }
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

std::string Join(const std::string &folder, const std::string &name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Each entry is handed out once, so its name moves into the record.
void Fill(TSearchRec &rec, Entry &e) {
    rec.Name = std::move(e.name);
    rec.Attr = e.attr;
    rec.Time = e.time;
    rec.TimeStamp = e.stamp;
    rec.Size = e.size;
}

bool HasWildcard(const AnsiString &s) { return s.Pos("*") > 0 || s.Pos("?") > 0; }

}  // namespace

struct TSearchListing {
    std::vector<Entry> entries;
    std::size_t next = 0;
};

int SearchFirst(const AnsiString &path, int attr, TSearchRec &rec) {
    rec.FindHandle.reset();
    rec.ExcludeAttr = ~attr & kSpecial;

    // Split off the last component, minding the second byte of double-byte characters.
    const std::string &b = path.Bytes();
    std::size_t split = std::string::npos;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (IsCp932LeadByte(static_cast<unsigned char>(b[i])) && i + 1 < b.size()) {
            ++i;
        } else if (b[i] == '\\' || b[i] == '/') {
            split = i;
        }
    }
    std::size_t nameAt = split == std::string::npos ? 0 : split + 1;
    if (split == std::string::npos && b.size() >= 2 && b[1] == ':') nameAt = 2;
    AnsiString folder = AnsiString::FromBytes(std::string_view(b).substr(0, nameAt));
    AnsiString pattern = AnsiString::FromBytes(std::string_view(b).substr(nameAt));
    if (pattern.IsEmpty()) return kFileNotFound;

    auto listing = std::make_shared<TSearchListing>();
    if (HasWildcard(pattern)) {
        std::optional<std::string> host = DosPath::ToHost(folder.IsEmpty() ? "." : folder);
        if (!host) return kPathNotFound;
        DIR *dir = ::opendir(host->c_str());
        if (dir == nullptr) return kPathNotFound;
        // A pattern that is no text of the code page matches no name.
        std::u16string wanted;
        if (!HostServices::Cp932ToUtf16(pattern.Bytes(), wanted)) {
            ::closedir(dir);
            return kFileNotFound;
        }
        DosPath::FolderNames names = DosPath::ReadFolder(dir);

        // "." and ".." come first, except at a drive's root.
        if (!DosPath::IsDriveRoot(*host)) {
            std::optional<timespec> made = MadeTime(*host);
            for (const char *dot : {".", ".."}) {
                Entry e;
                e.name = dot;
                struct stat st {};
                if (made &&
                    FileNames::MatchesPattern(std::u16string(dot, dot + std::strlen(dot)),
                                              wanted) &&
                    ::stat(Join(*host, dot).c_str(), &st) == 0) {
                    Describe(st, false, dot, e);
                    if (SetTime(*made, e)) listing->entries.push_back(std::move(e));
                }
            }
        }
        listing->entries.reserve(listing->entries.size() + names.hostNames.size());
        for (std::size_t i : names.listing.order) {
            FileNames::Listed &listed = names.listing.listed[i];
            if (!FileNames::MatchesPattern(names.names[i].wide, wanted)) {
                // A pattern matches an entry by its long name or by its short name.
                const std::string &shortName = listed.name.Bytes();
                if (!listed.isShort ||
                    !FileNames::MatchesPattern(std::u16string(shortName.begin(), shortName.end()),
                                               wanted)) {
                    continue;
                }
            }
            Entry e;
            if (!DescribeAt(::dirfd(dir), names.hostNames[i], names.types[i], e)) continue;
            e.name = std::move(listed.name);
            listing->entries.push_back(std::move(e));
        }
        ::closedir(dir);
    } else {
        std::optional<std::string> host = DosPath::ToHost(path);
        if (!host) return kPathNotFound;
        std::size_t slash = host->find_last_of('/');
        std::string parent = slash == 0 ? "/" : host->substr(0, slash);
        std::string name = host->substr(slash + 1);
        Entry e;
        struct stat st {};
        struct stat own {};
        if (::stat(host->c_str(), &st) != 0 || ::lstat(host->c_str(), &own) != 0) {
            std::optional<std::string> folderHost =
                DosPath::ToHost(folder.IsEmpty() ? "." : folder);
            bool folderThere =
                folderHost && ::stat(folderHost->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            return folderThere ? kFileNotFound : kPathNotFound;
        }
        Describe(st, S_ISLNK(own.st_mode), name, e);
        if (!SetTime(st.st_mtim, e)) return kFileNotFound;
        e.name = DosPath::ListedName(parent, name);
        listing->entries.push_back(std::move(e));
    }

    // Entries with a special bit that was not asked for are passed over.
    std::erase_if(listing->entries,
                  [&](const Entry &e) { return (e.attr & rec.ExcludeAttr) != 0; });
    if (listing->entries.empty()) return kFileNotFound;
    Fill(rec, listing->entries[0]);
    listing->next = 1;
    rec.FindHandle = std::move(listing);
    return 0;
}

int SearchNext(TSearchRec &rec) {
    if (!rec.FindHandle) return kInvalidHandle;
    TSearchListing &l = *rec.FindHandle;
    if (l.next >= l.entries.size()) return kNoMoreFiles;
    Fill(rec, l.entries[l.next++]);
    return 0;
}

void SearchClose(TSearchRec &rec) { rec.FindHandle.reset(); }
