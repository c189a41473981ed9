// The streams' host calls (platform/rtl/StdioHost.hpp) and the run-time's directory calls
// on POSIX files, through the drives as Wine presents them. A replacement's folder is
// opened one component at a time and held open by its descriptor, so that every later
// step acts on that very folder whatever is renamed or planted on the way to it.
#include "platform/rtl/Stdio.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/host/posix/DosPath.hpp"
#include "platform/rtl/StdioHost.hpp"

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

// Enters `name` below the open folder `at`. A symbolic link is followed only when it
// belongs to the effective user, the rule Linux applies in shared folders
// (fs.protected_symlinks), and only when the folder reached is the one that link leads
// to after the open as well, so that a link swapped in meanwhile is not followed.
int EnterFolder(int at, const std::string &name) {
    int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR)) return fd;
    int error = errno;
    struct stat link {};
    if (::fstatat(at, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) {
        errno = error;
        return -1;
    }
    if (link.st_uid != ::geteuid()) {
        errno = EACCES;
        return -1;
    }
    fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat linkAfter {};
    struct stat reached {};
    struct stat opened {};
    if (::fstatat(at, name.c_str(), &linkAfter, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameEntry(link, linkAfter) || linkAfter.st_uid != ::geteuid() ||
        ::fstatat(at, name.c_str(), &reached, 0) != 0 || ::fstat(fd, &opened) != 0 ||
        !SameEntry(reached, opened)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// Opens the host folder one component at a time from the root of the host.
int OpenHostFolder(const std::string &hostFolder) {
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t from = 0;
    while (fd >= 0 && from < hostFolder.size()) {
        std::size_t slash = hostFolder.find('/', from);
        if (slash == std::string::npos) slash = hostFolder.size();
        std::string name = hostFolder.substr(from, slash - from);
        from = slash + 1;
        if (name.empty() || name == ".") continue;
        int next = EnterFolder(fd, name);
        int error = errno;
        ::close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

}  // namespace

namespace StdioHost {

struct Folder {
    int fd = -1;
    std::string target;
    std::string newName;
};

Handle Open(const char *path, const Access &access) {
    std::optional<std::string> host = HostPath(path);
    if (!host) return NoHandle;
    int flags = access.read && access.write ? O_RDWR : access.write ? O_WRONLY : O_RDONLY;
    if (access.create) flags |= O_CREAT;
    if (access.append) flags |= O_APPEND;
    // Without waiting: a FIFO would otherwise hold the open (or the first read) until
    // another program opens its other end. ENXIO is a FIFO that no one reads.
    int fd = ::open(host->c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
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
    // The host path is absolute: its folder, and the target's name in it.
    std::size_t slash = host->rfind('/');
    std::string target = slash == std::string::npos ? std::string() : host->substr(slash + 1);
    if (target.empty() || target == "." || target == "..") {
        errno = EACCES;
        return nullptr;
    }
    int fd = OpenHostFolder(host->substr(0, slash));
    if (fd < 0) return nullptr;
    return new Folder{fd, target, std::string()};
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

Handle CreateNew(Folder &folder, const std::string &suffix, bool read) {
    std::string name = folder.target + suffix;
    int fd = ::openat(folder.fd, name.c_str(),
                      (read ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return NoHandle;
    folder.newName = name;
    return fd;
}

// rename(2) replaces a link or a hard link at the target as an entry.
bool Replace(Folder &folder) {
    return ::renameat(folder.fd, folder.newName.c_str(), folder.fd, folder.target.c_str()) == 0;
}

void SyncFolder(Folder &folder) { (void)SyncToDisk(folder.fd); }

void RemoveNew(Folder &folder) { ::unlinkat(folder.fd, folder.newName.c_str(), 0); }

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

int chdir(const char *path) {
    std::optional<std::string> host = HostPath(path);
    if (!host) return -1;
    return Result(::chdir(host->c_str()));
}

int mkdir(const char *path) {
    std::optional<std::string> host = HostPath(path);
    if (!host) return -1;
    return Result(::mkdir(host->c_str(), 0777));
}

int rename(const char *from, const char *to) {
    std::optional<std::string> hostFrom = HostPath(from);
    std::optional<std::string> hostTo = HostPath(to);
    if (!hostFrom || !hostTo) {
        errno = ENOENT;
        return -1;
    }
    // An entry of that name in any letter case is found by the lookup, and kept.
    if (::renameat2(AT_FDCWD, hostFrom->c_str(), AT_FDCWD, hostTo->c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno == EEXIST) {
        errno = EACCES;
        return -1;
    }
    if (errno != EINVAL) return Result(-1);
    // A file system that cannot refuse in the same step: look first.
    struct stat st {};
    if (::lstat(hostTo->c_str(), &st) == 0) {
        errno = EACCES;
        return -1;
    }
    return Result(::rename(hostFrom->c_str(), hostTo->c_str()));
}

int remove(const char *path) {
    std::optional<std::string> host = HostPath(path);
    if (!host) return -1;
    // The run-time removes files only; a folder is refused.
    return Result(::unlink(host->c_str()));
}

}  // namespace Crt
