// The streams' host calls (platform/rtl/StdioHost.hpp) and the run-time's directory calls
// on POSIX files, through the drives as Wine presents them. A replacement's folder is
// opened one component at a time and held open by its descriptor, so that every later
// step acts on that very folder whatever is renamed or planted on the way to it.
#include "platform/rtl/Stdio.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/posix/DosPath.hpp"
#include "platform/rtl/StdioHost.hpp"
#include "platform/rtl/SysUtils.hpp"
#include "platform/rtl/Testing.hpp"

namespace {

// The host path of the Windows path `path`; none, with ENOENT, where no drive holds it.
std::optional<std::string> HostPath(const char *path) {
    std::optional<std::string> host;
    if (path != nullptr) host = DosPath::ToHost(AnsiString(path));
    if (!host) errno = ENOENT;
    return host;
}

// The run-time's answer for a folder where a file is wanted is EACCES.
int Result(int hostResult) {
    if (hostResult != 0) errno = StdioHost::RunTimeError(errno);
    return hostResult == 0 ? 0 : -1;
}

// Flushes the file or folder `fd` to the disk; 0, or -1 with errno.
int SyncToDisk(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

bool SameEntry(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A symbolic link is followed only when it belongs to the effective user, the rule Linux
// applies in shared folders (fs.protected_symlinks), whoever owns the folder it stands in:
// a data folder at the root of a drive where others may write is such a place.
bool MayFollow(const struct stat &link) { return link.st_uid == ::geteuid(); }

// Opens `name` below the open folder `at` with `flags`, which hold O_NOFOLLOW. Where a
// symbolic link stands there, it is followed only when it may be (MayFollow; else EACCES,
// and `foreign` set) and when the entry opened is the one that link leads to after the
// open as well, so that a link swapped in meanwhile is not followed.
int OpenFollowingOwnLink(int at, const std::string &name, int flags, bool *foreign = nullptr) {
    int fd = ::openat(at, name.c_str(), flags, 0666);
    if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR)) return fd;
    int error = errno;
    struct stat link {};
    if (::fstatat(at, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) {
        errno = error;
        return -1;
    }
    if (!MayFollow(link)) {
        if (foreign != nullptr) *foreign = true;
        errno = EACCES;
        return -1;
    }
    fd = ::openat(at, name.c_str(), flags & ~O_NOFOLLOW, 0666);
    if (fd < 0) return -1;
    struct stat linkAfter {};
    struct stat reached {};
    struct stat opened {};
    if (::fstatat(at, name.c_str(), &linkAfter, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameEntry(link, linkAfter) || !MayFollow(linkAfter) ||
        ::fstatat(at, name.c_str(), &reached, 0) != 0 || ::fstat(fd, &opened) != 0 ||
        !SameEntry(reached, opened)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// Enters the folder `name` below the open folder `at`.
int EnterFolder(int at, const std::string &name, bool *foreign = nullptr) {
    return OpenFollowingOwnLink(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, foreign);
}

// Opens the host folder one component at a time from the root of the host; `foreign` is
// set where a link that may not be followed stood on the way.
int OpenHostFolder(const std::string &hostFolder, bool *foreign = nullptr) {
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t from = 0;
    while (fd >= 0 && from < hostFolder.size()) {
        std::size_t slash = hostFolder.find('/', from);
        if (slash == std::string::npos) slash = hostFolder.size();
        std::string name = hostFolder.substr(from, slash - from);
        from = slash + 1;
        if (name.empty() || name == ".") continue;
        int next = EnterFolder(fd, name, foreign);
        int error = errno;
        ::close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

// Opens the folder that holds the entry the absolute host path names, as OpenHostFolder
// does, and gives the entry's name in it. EACCES for a path that names no entry ("/", a
// name "." or ".."). -1 with errno on failure.
int OpenParent(const std::string &host, std::string &name, bool *foreign = nullptr) {
    std::size_t slash = host.rfind('/');
    name = slash == std::string::npos ? std::string() : host.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        errno = EACCES;
        return -1;
    }
    return OpenHostFolder(host.substr(0, slash), foreign);
}

// Closes `fd`, keeping errno.
void CloseKeepingErrno(int fd) {
    int error = errno;
    ::close(fd);
    errno = error;
}

// The new file's descriptor under the name /proc gives it, through which it is linked.
std::string ProcName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Takes the exclusive lock that marks a new file as live, without waiting.
bool Lock(int fd) {
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// True when the entry `name` of the folder `at` is, itself, the file open as `fd`.
bool NameLeadsTo(int at, const std::string &name, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &opened) == 0 && SameEntry(named, opened);
}

}  // namespace

namespace StdioHost {

struct Folder {
    int fd = -1;
    std::string target;
    std::string newName;  // empty while the new file has none
    int file = -1;        // the new file, once made
    bool unnamed = false;
    std::string (*suffix)() = nullptr;
};

Handle Open(const char *path, const Access &access) {
    std::optional<std::string> host = HostPath(path);
    if (!host) return NoHandle;
    int flags = access.read && access.write ? O_RDWR : access.write ? O_WRONLY : O_RDONLY;
    if (access.create) flags |= O_CREAT;
    if (access.append) flags |= O_APPEND;
    // Without waiting: a FIFO would otherwise hold the open (or the first read) until
    // another program opens its other end. ENXIO is a FIFO that no one reads.
    std::string name;
    int folder = OpenParent(*host, name);
    int fd = -1;
    if (folder >= 0) {
        fd = OpenFollowingOwnLink(folder, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        CloseKeepingErrno(folder);
    }
    if (fd < 0) {
        if (errno == ENXIO) errno = EACCES;
        Result(-1);
        return NoHandle;
    }
    // Only a file on the disk is a file to the run-time; a read-only one is not written,
    // whoever asks. The file is emptied only after these checks.
    struct stat st {};
    bool refused = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
                   (access.write && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0);
    if (!refused) {
        int status = ::fcntl(fd, F_GETFL);
        refused = status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
                  (access.empty && ::ftruncate(fd, 0) != 0);
    }
    if (refused) {
        ::close(fd);
        errno = EACCES;
        return NoHandle;
    }
    return fd;
}

long long Size(Handle file) {
    struct stat st {};
    if (::fstat(static_cast<int>(file), &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

std::size_t ReadBlock() { return 4096; }

long long Read(Handle file, char *buffer, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(static_cast<int>(file), buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool Write(Handle file, const char *bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(static_cast<int>(file), bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SeekBack(Handle file, std::size_t count) {
    ::lseek(static_cast<int>(file), -static_cast<off_t>(count), SEEK_CUR);
}

bool Sync(Handle file) { return SyncToDisk(static_cast<int>(file)) == 0; }

bool Close(Handle file) { return ::close(static_cast<int>(file)) == 0; }

Folder *OpenFolder(const char *path) {
    std::optional<std::string> host = HostPath(path);
    if (!host) return nullptr;
    std::string target;
    int fd = OpenParent(*host, target);
    if (fd < 0) return nullptr;
    Folder *folder = new Folder;
    folder->fd = fd;
    folder->target = target;
    return folder;
}

bool MayReplace(Folder &folder) {
    struct stat st {};
    if (::fstatat(folder.fd, folder.target.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    if (S_ISDIR(st.st_mode) ||
        (S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
        errno = EACCES;
        return false;
    }
    return true;
}

void RemoveStale(Folder &folder) {
    int listFd = ::openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR *dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent *e = ::readdir(dir)) {
        if (IsNewFileName(e->d_name)) names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const std::string &name : names) {
        struct stat st {};
        if (::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            continue;
        }
        int fd = ::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A live writer holds its lock from before its file has a name until the file is
        // in place or removed; the name checked once the lock is held is the file's own.
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            Lock(fd) && NameLeadsTo(folder.fd, name, fd)) {
            ::unlinkat(folder.fd, name.c_str(), 0);
        }
        ::close(fd);
    }
}

Handle CreateNew(Folder &folder, std::string (*suffix)(), bool read) {
    folder.suffix = suffix;
    int access = read ? O_RDWR : O_WRONLY;
    // Without a name until it is whole, where the file system makes such files: a crash
    // then leaves nothing. It is locked before it can have a name, and it must be
    // reachable through /proc to be linked later.
    if (!PlatformTesting::NamedNewFilesForced()) {
        int fd = ::openat(folder.fd, ".", access | O_TMPFILE | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat proc {};
            struct stat opened {};
            if (Lock(fd) && ::stat(ProcName(fd).c_str(), &proc) == 0 && ::fstat(fd, &opened) == 0 &&
                SameEntry(proc, opened)) {
                folder.file = fd;
                folder.unnamed = true;
                return fd;
            }
            ::close(fd);
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return NoHandle;
        }
    }
    // A named file, locked at once. Until the lock is held another writer's RemoveStale
    // may take it: then the name no longer leads to it, and a new one is made.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder.target + suffix();
        int fd = ::openat(folder.fd, name.c_str(),
                          access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return NoHandle;
        }
        if (Lock(fd) && NameLeadsTo(folder.fd, name, fd)) {
            folder.file = fd;
            folder.newName = name;
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return NoHandle;
}

// rename(2) replaces a link or a hard link at the target as an entry. A file without a
// name gets one first, beside the target (the lock still held), as linkat cannot replace.
bool Replace(Folder &folder) {
    if (folder.unnamed && folder.newName.empty()) {
        std::string proc = ProcName(folder.file);
        for (int attempt = 0; attempt < 100 && folder.newName.empty(); ++attempt) {
            std::string name = folder.target + folder.suffix();
            if (::linkat(AT_FDCWD, proc.c_str(), folder.fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                folder.newName = name;
            } else if (errno != EEXIST) {
                return false;
            }
        }
        if (folder.newName.empty()) {
            errno = EEXIST;
            return false;
        }
    }
    return ::renameat(folder.fd, folder.newName.c_str(), folder.fd, folder.target.c_str()) == 0;
}

void SyncFolder(Folder &folder) { (void)SyncToDisk(folder.fd); }

void RemoveNew(Folder &folder) {
    if (!folder.newName.empty()) ::unlinkat(folder.fd, folder.newName.c_str(), 0);
}

void CloseFolder(Folder *folder) {
    ::close(folder->fd);
    delete folder;
}

bool RandomBytes(unsigned char *bytes, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = ::getrandom(bytes + got, count - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

unsigned long long ClockTicks() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned long long>(now.tv_nsec);
}

unsigned long long ProcessId() { return static_cast<unsigned long long>(::getpid()); }

int RunTimeError(int error) { return error == EISDIR ? EACCES : error; }

}  // namespace StdioHost

namespace Crt {

// Each call below reaches its entry as a replacement's folder is reached: one component
// at a time, another user's link on the way refused with EACCES.

int chdir(const char *path) {
    std::optional<std::string> host = HostPath(path);
    if (!host) return -1;
    int fd = OpenHostFolder(*host);
    if (fd < 0) return Result(-1);
    int result = ::fchdir(fd);
    CloseKeepingErrno(fd);
    return Result(result);
}

int mkdir(const char *path) {
    std::optional<std::string> host = HostPath(path);
    if (!host) return -1;
    std::string name;
    int folder = OpenParent(*host, name);
    if (folder < 0) return Result(-1);
    int result = ::mkdirat(folder, name.c_str(), 0777);
    CloseKeepingErrno(folder);
    return Result(result);
}

int rename(const char *from, const char *to) {
    std::optional<std::string> hostFrom = HostPath(from);
    std::optional<std::string> hostTo = HostPath(to);
    if (!hostFrom || !hostTo) {
        errno = ENOENT;
        return -1;
    }
    std::string fromName;
    std::string toName;
    int fromFolder = OpenParent(*hostFrom, fromName);
    if (fromFolder < 0) return Result(-1);
    int toFolder = OpenParent(*hostTo, toName);
    if (toFolder < 0) {
        CloseKeepingErrno(fromFolder);
        return Result(-1);
    }
    // An entry of that name in any letter case is found by the lookup, and kept.
    int result =
        ::renameat2(fromFolder, fromName.c_str(), toFolder, toName.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EEXIST) {
        errno = EACCES;
    } else if (result != 0 && errno == EINVAL) {
        // A file system that cannot refuse in the same step: look first.
        struct stat st {};
        if (::fstatat(toFolder, toName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EACCES;
        } else {
            result = ::renameat(fromFolder, fromName.c_str(), toFolder, toName.c_str());
            if (result != 0) Result(-1);
        }
    } else if (result != 0) {
        Result(-1);
    }
    CloseKeepingErrno(fromFolder);
    CloseKeepingErrno(toFolder);
    return result == 0 ? 0 : -1;
}

int remove(const char *path) {
    std::optional<std::string> host = HostPath(path);
    if (!host) return -1;
    std::string name;
    int folder = OpenParent(*host, name);
    if (folder < 0) return Result(-1);
    // The run-time removes files only, and no read-only one (whoever asks); a folder is
    // refused. A link at the entry is removed itself, whatever it leads to.
    struct stat st {};
    int result = -1;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        errno = EACCES;
    } else {
        result = ::unlinkat(folder, name.c_str(), 0);
    }
    CloseKeepingErrno(folder);
    return Result(result);
}

}  // namespace Crt

bool ReachedThroughForeignLink(const AnsiString &path) {
    std::optional<std::string> host = DosPath::ToHost(path);
    if (!host) return false;
    bool foreign = false;
    std::string name;
    int folder = OpenParent(*host, name, &foreign);
    if (folder < 0) return foreign;
    struct stat st {};
    foreign = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
              S_ISLNK(st.st_mode) && !MayFollow(st);
    ::close(folder);
    return foreign;
}
