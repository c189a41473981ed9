// The run-time's buffered streams on host files. Writes gather in a buffer and go out
// when it is full, at fflush and at fclose, so a disk that cannot take them shows as a
// failed fprintf, fflush or fclose, as with the run-time. Text mode turns each LF
// written into CR LF and drops each CR read. A replacement is a stream on a new file
// that holds its folder open, so that every later step acts on that very folder
// whatever is renamed or planted on the way to it meanwhile.
#include "platform/rtl/Stdio.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/posix/DosPath.hpp"
#include "platform/rtl/Testing.hpp"

namespace Crt {

struct FILE {
    int fd = -1;
    AnsiString path;  // as the caller gave it, for the tests' hook
    bool text = true;
    bool canRead = false;
    bool canWrite = false;
    bool eof = false;
    bool error = false;
    std::string out;  // bytes written and not yet handed to the host
    std::string in;   // bytes read from the host and not yet taken
    std::size_t inPos = 0;

    // A replacement: its folder, the new file's name and the target's name in it.
    bool replacement = false;
    int folder = -1;
    std::string newName;
    std::string targetName;
    bool synced = false;  // nothing written since the bytes went to the disk
};

namespace {

using PlatformTesting::FileStep;

constexpr std::size_t BufferSize = 4096;

// The tests' verdict on a step: false (with errno) when the step is to fail.
bool StepMayRun(FileStep step, const AnsiString &path) {
    int fault = PlatformTesting::FileStepFault(step, path);
    if (fault == 0) return true;
    errno = fault;
    return false;
}

std::optional<std::string> HostPath(const char *path) {
    if (path == nullptr) return std::nullopt;
    return DosPath::ToHost(AnsiString(path));
}

// The run-time's answer for a folder where a file is wanted is EACCES.
int Result(int hostResult) {
    if (hostResult != 0 && errno == EISDIR) errno = EACCES;
    return hostResult == 0 ? 0 : -1;
}

// Hands the write buffer to the host; false (with errno) when not all of it went.
bool FlushOut(FILE *f) {
    if (f->out.empty()) return true;
    f->synced = false;
    if (!StepMayRun(FileStep::Write, f->path)) {
        f->error = true;
        f->out.clear();
        return false;
    }
    std::size_t done = 0;
    while (done < f->out.size()) {
        ssize_t n = ::write(f->fd, f->out.data() + done, f->out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            f->error = true;
            f->out.clear();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    f->out.clear();
    return true;
}

// Before writing on a stream that was read from: the host position goes back to where
// the reader stands, and what was read ahead is dropped.
void LeaveReading(FILE *f) {
    std::size_t ahead = f->in.size() - f->inPos;
    if (ahead > 0) ::lseek(f->fd, -static_cast<off_t>(ahead), SEEK_CUR);
    f->in.clear();
    f->inPos = 0;
}

// The next byte of the stream as read (text mode: CR dropped), or EOF.
int NextByte(FILE *f) {
    for (;;) {
        if (f->inPos == f->in.size()) {
            char block[BufferSize];
            ssize_t n = ::read(f->fd, block, sizeof block);
            if (n < 0) {
                if (errno == EINTR) continue;
                f->error = true;
                return EOF;
            }
            if (n == 0) {
                f->eof = true;
                return EOF;
            }
            f->in.assign(block, static_cast<std::size_t>(n));
            f->inPos = 0;
        }
        unsigned char c = static_cast<unsigned char>(f->in[f->inPos++]);
        if (f->text && c == '\r') continue;
        return c;
    }
}

// Adds bytes to the write buffer (text mode: each LF as CR LF), handing it to the host
// once it is full; false when that fails.
bool Put(FILE *f, std::string_view bytes) {
    LeaveReading(f);
    const char *end = bytes.data() + bytes.size();
    if (!f->text) {
        f->out.append(bytes);
    } else {
        for (const char *p = bytes.data(); p < end;) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
            if (lf == nullptr) {
                f->out.append(p, end);
                break;
            }
            f->out.append(p, lf);
            f->out.append("\r\n", 2);
            p = lf + 1;
        }
    }
    return f->out.size() < BufferSize || FlushOut(f);
}

}  // namespace

FILE *fopen(const char *path, const char *mode) {
    if (mode == nullptr || path == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    int flags = 0;
    bool canRead = false;
    bool canWrite = false;
    bool empty = false;
    switch (mode[0]) {
        case 'r':
            canRead = true;
            break;
        case 'w':
            canWrite = true;
            flags = O_CREAT;
            empty = true;
            break;
        case 'a':
            canWrite = true;
            flags = O_CREAT | O_APPEND;
            break;
        default:
            errno = EINVAL;
            return nullptr;
    }
    bool text = true;  // the run-time's default translation mode
    for (const char *m = mode + 1; *m != '\0'; ++m) {
        if (*m == '+') {
            canRead = canWrite = true;
        } else if (*m == 't') {
            text = true;
        } else if (*m == 'b') {
            text = false;
        } else {
            errno = EINVAL;
            return nullptr;
        }
    }
    flags |= canRead && canWrite ? O_RDWR : canWrite ? O_WRONLY : O_RDONLY;

    std::optional<std::string> host = HostPath(path);
    if (!host) {
        errno = ENOENT;
        return nullptr;
    }
    // Without waiting: a FIFO would otherwise hold the open (or the first read) until
    // another program opens its other end. ENXIO is a FIFO that no one reads.
    int fd = ::open(host->c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENXIO) errno = EACCES;
        Result(-1);
        return nullptr;
    }
    // Only a file on the disk is a file to the run-time; a read-only one is not written,
    // whoever asks. The file is emptied only after these checks.
    struct stat st {};
    bool refused = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
                   (canWrite && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0);
    if (!refused) {
        int status = ::fcntl(fd, F_GETFL);
        refused = status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
                  (empty && ::ftruncate(fd, 0) != 0);
    }
    if (refused) {
        ::close(fd);
        errno = EACCES;
        return nullptr;
    }
    FILE *f = new FILE;
    f->fd = fd;
    f->path = path;
    f->text = text;
    f->canRead = canRead;
    f->canWrite = canWrite;
    return f;
}

int fprintf(FILE *stream, const char *format, ...) {
    if (stream == nullptr || format == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (!stream->canWrite) {
        stream->error = true;
        errno = EBADF;
        return -1;
    }
    // Formatted once into a buffer on the stack; only a longer text is formatted again.
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        stream->error = true;
        return -1;
    }
    std::string large;
    const char *text = small;
    if (static_cast<std::size_t>(length) >= sizeof small) {
        large.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        text = large.data();
    }
    va_end(again);

    if (!Put(stream, std::string_view(text, static_cast<std::size_t>(length)))) return -1;
    return length;
}

std::size_t fwrite(const void *buffer, std::size_t size, std::size_t count, FILE *stream) {
    if (stream == nullptr || (buffer == nullptr && size * count > 0)) {
        errno = EINVAL;
        return 0;
    }
    if (!stream->canWrite) {
        stream->error = true;
        errno = EBADF;
        return 0;
    }
    if (size == 0 || count == 0) return 0;
    if (!Put(stream, std::string_view(static_cast<const char *>(buffer), size * count))) return 0;
    return count;
}

char *fgets(char *buffer, int size, FILE *stream) {
    if (buffer == nullptr || stream == nullptr || size <= 0) {
        errno = EINVAL;
        return nullptr;
    }
    if (!stream->canRead) {
        stream->error = true;
        errno = EBADF;
        return nullptr;
    }
    if (!stream->out.empty() && !FlushOut(stream)) return nullptr;
    // The bytes are taken from the read buffer a run at a time, up to the LF.
    std::size_t count = 0;
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    bool lineEnd = false;
    while (count < room && !lineEnd) {
        if (stream->inPos == stream->in.size()) {
            int c = NextByte(stream);  // refills the buffer, or tells of its end
            if (c == EOF) break;
            --stream->inPos;
        }
        const char *from = stream->in.data() + stream->inPos;
        std::size_t run = std::min(stream->in.size() - stream->inPos, room - count);
        if (const void *lf = std::memchr(from, '\n', run)) {
            run = static_cast<std::size_t>(static_cast<const char *>(lf) - from) + 1;
            lineEnd = true;
        }
        for (std::size_t i = 0; i < run; ++i) {
            // A CR is dropped and takes no room; the next run fills it.
            if (stream->text && from[i] == '\r') continue;
            buffer[count++] = from[i];
        }
        stream->inPos += run;
    }
    if (count == 0 && size > 1) return nullptr;
    if (stream->error) return nullptr;
    buffer[count] = '\0';
    return buffer;
}

int feof(FILE *stream) { return stream != nullptr && stream->eof ? 1 : 0; }

int ferror(FILE *stream) { return stream != nullptr && stream->error ? 1 : 0; }

int fflush(FILE *stream) {
    if (stream == nullptr) return 0;
    return FlushOut(stream) ? 0 : EOF;
}

int fclose(FILE *stream) {
    if (stream == nullptr) {
        errno = EINVAL;
        return EOF;
    }
    if (stream->replacement) return fdiscard(stream);
    bool ok = FlushOut(stream);
    int savedErrno = errno;
    if (::close(stream->fd) != 0) {
        ok = false;
    } else if (!ok) {
        errno = savedErrno;
    }
    delete stream;
    return ok ? 0 : EOF;
}

int chdir(const char *path) {
    std::optional<std::string> host = HostPath(path);
    if (!host) {
        errno = ENOENT;
        return -1;
    }
    return Result(::chdir(host->c_str()));
}

int mkdir(const char *path) {
    std::optional<std::string> host = HostPath(path);
    if (!host) {
        errno = ENOENT;
        return -1;
    }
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
    if (!host) {
        errno = ENOENT;
        return -1;
    }
    // The run-time removes files only; a folder is refused.
    return Result(::unlink(host->c_str()));
}

// ---- A replacement ------------------------------------------------------------------

namespace {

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
int OpenFolder(const std::string &hostFolder) {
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

// The target may be replaced: missing, or an entry that is neither a folder nor a
// read-only file. False with EACCES otherwise.
bool MayReplace(int folder, const std::string &target) {
    struct stat st {};
    if (::fstatat(folder, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode) ||
        (S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
        errno = EACCES;
        return false;
    }
    return true;
}

// ".", eight random lower-case letters or digits, ".tmp": lower case alone, so that no
// two names differ in case only.
std::string RandomPart() {
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[8] = {};
    std::size_t got = 0;
    while (got < sizeof random) {
        ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            // No random source: the clock and a count still vary. Exclusive creation,
            // not the name, keeps the file safe.
            static unsigned long count = 0;
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            unsigned long long mixed = static_cast<unsigned long long>(now.tv_nsec) * 2654435761u ^
                                       (static_cast<unsigned long long>(::getpid()) << 20) ^
                                       ++count;
            for (unsigned char &r : random) {
                r = static_cast<unsigned char>(mixed);
                mixed = mixed * 6364136223846793005ull + 1442695040888963407ull;
            }
            break;
        }
    }
    std::string part = ".";
    for (unsigned char r : random) part += digits[r % (sizeof digits - 1)];
    return part + ".tmp";
}

}  // namespace

FILE *fopenreplacement(const char *path, const char *mode) {
    if (path == nullptr || mode == nullptr || mode[0] != 'w') {
        errno = EINVAL;
        return nullptr;
    }
    bool text = true;
    bool canRead = false;
    for (const char *m = mode + 1; *m != '\0'; ++m) {
        if (*m == '+') {
            canRead = true;
        } else if (*m == 't' || *m == 'b') {
            text = *m == 't';
        } else {
            errno = EINVAL;
            return nullptr;
        }
    }
    std::optional<std::string> host = HostPath(path);
    if (!host) {
        errno = ENOENT;
        return nullptr;
    }
    // The host path is absolute: its folder, and the target's name in it.
    std::size_t slash = host->rfind('/');
    std::string target = slash == std::string::npos ? std::string() : host->substr(slash + 1);
    if (target.empty() || target == "." || target == "..") {
        errno = EACCES;
        return nullptr;
    }
    std::string folderPath = host->substr(0, slash);

    int folder = OpenFolder(folderPath);
    if (folder < 0) return nullptr;
    int fd = -1;
    std::string name;
    bool mayCreate = MayReplace(folder, target) && StepMayRun(FileStep::Create, path);
    for (int attempt = 0; mayCreate && fd < 0 && attempt < 100; ++attempt) {
        name = target + RandomPart();
        fd = ::openat(folder, name.c_str(),
                      (canRead ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int error = errno;
        ::close(folder);
        errno = error;
        return nullptr;
    }
    FILE *f = new FILE;
    f->fd = fd;
    f->path = path;
    f->text = text;
    f->canRead = canRead;
    f->canWrite = true;
    f->replacement = true;
    f->folder = folder;
    f->newName = name;
    f->targetName = target;
    return f;
}

int fsync(FILE *stream) {
    if (stream == nullptr) {
        errno = EINVAL;
        return EOF;
    }
    if (!FlushOut(stream)) return EOF;
    if (!StepMayRun(FileStep::Sync, stream->path) || SyncToDisk(stream->fd) != 0) {
        stream->error = true;
        return EOF;
    }
    stream->synced = true;
    return 0;
}

int freplace(FILE *stream) {
    if (stream == nullptr || !stream->replacement) {
        errno = EINVAL;
        return EOF;
    }
    if (stream->error) {
        errno = EIO;
        return EOF;
    }
    if ((!stream->synced || !stream->out.empty()) && fsync(stream) != 0) return EOF;
    if (!MayReplace(stream->folder, stream->targetName) ||
        !StepMayRun(FileStep::Replace, stream->path) ||
        ::renameat(stream->folder, stream->newName.c_str(), stream->folder,
                   stream->targetName.c_str()) != 0) {
        Result(-1);
        return EOF;
    }
    // The entry is in place; a folder that cannot be flushed leaves it to the file
    // system when it reaches the disk, and until then the old file stands there, whole.
    if (StepMayRun(FileStep::SyncFolder, stream->path)) (void)SyncToDisk(stream->folder);
    ::close(stream->fd);
    ::close(stream->folder);
    delete stream;
    return 0;
}

int fdiscard(FILE *stream) {
    if (stream == nullptr) return 0;
    ::close(stream->fd);
    if (stream->replacement) {
        ::unlinkat(stream->folder, stream->newName.c_str(), 0);
        ::close(stream->folder);
    }
    delete stream;
    return 0;
}

}  // namespace Crt
