// The run-time's buffered streams, alike on every host, over the host calls of
// StdioHost.hpp. Writes gather in a buffer and go out when it is full, at fflush and at
// fclose, so a disk that cannot take them shows as a failed fprintf, fflush or fclose, as
// with the run-time. Text mode turns each LF written into CR LF and drops each CR read. A
// replacement is a stream on a new file that holds its folder open, so that every later
// step acts on that very folder whatever is renamed or planted on the way to it meanwhile.
#include "platform/rtl/Stdio.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/StdioHost.hpp"
#include "platform/rtl/Testing.hpp"

namespace Crt {

struct FILE {
    StdioHost::Handle file = StdioHost::NoHandle;
    AnsiString path;  // as the caller gave it, for the tests' hook
    bool text = true;
    bool canRead = false;
    bool canWrite = false;
    bool eof = false;
    bool error = false;
    std::string out;  // bytes written and not yet handed to the host
    std::string in;   // bytes read from the host and not yet taken
    std::size_t inPos = 0;
    long long readLeft = -1;     // bytes the stream may still read from its file; -1 no limit
    long long readFromFile = 0;  // bytes read from the file so far, read ahead included

    // A replacement's folder, its target's and the new file's names in it; none on any
    // other stream.
    StdioHost::Folder *folder = nullptr;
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

// A mode as the run-time takes it: "r", "w" or "a", then any of "+", "t" and "b".
struct Mode {
    char kind = 'r';
    bool plus = false;
    bool text = true;  // the run-time's default translation mode
};

// None (with EINVAL) for a mode the run-time does not know.
std::optional<Mode> ParseMode(const char *mode) {
    if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a') {
        errno = EINVAL;
        return std::nullopt;
    }
    Mode parsed;
    parsed.kind = mode[0];
    for (const char *m = mode + 1; *m != '\0'; ++m) {
        if (*m == '+') {
            parsed.plus = true;
        } else if (*m == 't') {
            parsed.text = true;
        } else if (*m == 'b') {
            parsed.text = false;
        } else {
            errno = EINVAL;
            return std::nullopt;
        }
    }
    return parsed;
}

FILE *NewStream(StdioHost::Handle file, const char *path, const Mode &mode, bool canRead,
                bool canWrite) {
    FILE *f = new FILE;
    f->file = file;
    f->path = path;
    f->text = mode.text;
    f->canRead = canRead;
    f->canWrite = canWrite;
    return f;
}

// Hands the write buffer to the host; false (with errno) when not all of it went.
bool FlushOut(FILE *f) {
    if (f->out.empty()) return true;
    f->synced = false;
    bool written = StepMayRun(FileStep::Write, f->path) &&
                   StdioHost::Write(f->file, f->out.data(), f->out.size());
    if (!written) f->error = true;
    f->out.clear();
    return written;
}

// Before writing on a stream that was read from: the file position goes back to where
// the reader stands, and what was read ahead is dropped.
void LeaveReading(FILE *f) {
    std::size_t ahead = f->in.size() - f->inPos;
    if (ahead > 0) StdioHost::SeekBack(f->file, ahead);
    f->in.clear();
    f->inPos = 0;
}

// The next byte of the stream as read (text mode: CR dropped), or EOF.
int NextByte(FILE *f) {
    for (;;) {
        if (f->inPos == f->in.size()) {
            std::size_t block = StdioHost::ReadBlock();
            if (f->readLeft >= 0 && static_cast<unsigned long long>(f->readLeft) < block)
                block = static_cast<std::size_t>(f->readLeft);
            f->in.resize(block);
            f->inPos = 0;
            long long n = block == 0 ? 0 : StdioHost::Read(f->file, f->in.data(), f->in.size());
            if (n > 0) f->readFromFile += n;
            if (n > 0 && f->readLeft >= 0) f->readLeft -= n;
            f->in.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            if (n < 0) {
                f->error = true;
                return EOF;
            }
            if (n == 0) {
                f->eof = true;
                return EOF;
            }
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
    std::optional<Mode> parsed = ParseMode(mode);
    if (!parsed) return nullptr;
    StdioHost::Access access;
    access.read = parsed->kind == 'r' || parsed->plus;
    access.write = parsed->kind != 'r' || parsed->plus;
    access.create = parsed->kind != 'r';
    access.append = parsed->kind == 'a';
    access.empty = parsed->kind == 'w';
    StdioHost::Handle file = StdioHost::Open(path, access);
    if (file == StdioHost::NoHandle) return nullptr;
    return NewStream(file, path, *parsed, access.read, access.write);
}

// The count of the formatted bytes, before text mode adds its CRs, or a negative value.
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

// Up to size - 1 bytes, up to and with the LF.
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

long long freadlimit(FILE *stream) {
    if (stream == nullptr) {
        errno = EINVAL;
        return -1;
    }
    long long size = StdioHost::Size(stream->file);
    if (size < 0) return -1;
    // What was read already, read ahead included, counts against it.
    stream->readLeft = size > stream->readFromFile ? size - stream->readFromFile : 0;
    return size;
}

bool fgetline(FILE *stream, std::string &line, std::size_t most) {
    line.clear();
    if (stream == nullptr) {
        errno = EINVAL;
        return false;
    }
    if (!stream->canRead) {
        stream->error = true;
        errno = EBADF;
        return false;
    }
    if (!stream->out.empty() && !FlushOut(stream)) return false;
    // As fgets: runs of the read buffer up to the LF, a dropped CR taking no room.
    bool lineEnd = false;
    while (line.size() < most && !lineEnd) {
        if (stream->inPos == stream->in.size()) {
            int c = NextByte(stream);  // refills the buffer, or tells of its end
            if (c == EOF) break;
            --stream->inPos;
        }
        const char *from = stream->in.data() + stream->inPos;
        std::size_t run = std::min(stream->in.size() - stream->inPos, most - line.size());
        if (const void *lf = std::memchr(from, '\n', run)) {
            run = static_cast<std::size_t>(static_cast<const char *>(lf) - from) + 1;
            lineEnd = true;
        }
        stream->inPos += run;
        const char *end = from + run;
        if (!stream->text) {
            line.append(from, end);
            continue;
        }
        // The common line of a text file: its one CR right before the LF.
        if (lineEnd && run >= 2 && end[-2] == '\r' && std::memchr(from, '\r', run - 2) == nullptr) {
            line.append(from, end - 2);
            line.push_back('\n');
            continue;
        }
        while (from < end) {
            const char *cr = static_cast<const char *>(std::memchr(from, '\r', end - from));
            if (cr == nullptr) cr = end;
            line.append(from, cr);
            from = cr + 1;
        }
    }
    return !line.empty() && !stream->error;
}

int feof(FILE *stream) { return stream != nullptr && stream->eof ? 1 : 0; }

int ferror(FILE *stream) { return stream != nullptr && stream->error ? 1 : 0; }

int fflush(FILE *stream) {
    if (stream == nullptr) return 0;
    return FlushOut(stream) ? 0 : EOF;
}

// What is still buffered goes out first.
int fclose(FILE *stream) {
    if (stream == nullptr) {
        errno = EINVAL;
        return EOF;
    }
    if (stream->folder != nullptr) return fdiscard(stream);
    bool ok = FlushOut(stream);
    int savedErrno = errno;
    if (!StdioHost::Close(stream->file)) {
        ok = false;
    } else if (!ok) {
        errno = savedErrno;
    }
    delete stream;
    return ok ? 0 : EOF;
}

// ---- A replacement ------------------------------------------------------------------

namespace {

// ".", eight random lower-case letters or digits, ".tmp": lower case alone, so that no
// two names differ in case only.
std::string RandomPart() {
    static const char NameCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[8] = {};
    if (!StdioHost::RandomBytes(random, sizeof random)) {
        // No random source: the clock and a count still vary. Exclusive creation, not the
        // name, keeps the file safe.
        static unsigned long long count = 0;
        unsigned long long mixed =
            StdioHost::ClockTicks() * 2654435761u ^ (StdioHost::ProcessId() << 20) ^ ++count;
        for (unsigned char &r : random) {
            r = static_cast<unsigned char>(mixed);
            mixed = mixed * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    std::string part = ".";
    for (unsigned char r : random) part += NameCharacters[r % (sizeof NameCharacters - 1)];
    return part + ".tmp";
}

}  // namespace

}  // namespace Crt

bool StdioHost::IsNewFileName(std::string_view name) {
    constexpr std::size_t Tail = 13;  // ".", eight letters or digits, ".tmp"
    if (name.size() <= Tail) return false;
    std::string_view tail = name.substr(name.size() - Tail);
    if (tail[0] != '.' || tail.substr(9) != ".tmp") return false;
    return std::all_of(tail.begin() + 1, tail.begin() + 9,
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

namespace Crt {

FILE *fopenreplacement(const char *path, const char *mode) {
    if (path == nullptr || mode == nullptr || mode[0] != 'w') {
        errno = EINVAL;
        return nullptr;
    }
    std::optional<Mode> parsed = ParseMode(mode);
    if (!parsed) return nullptr;
    StdioHost::Folder *folder = StdioHost::OpenFolder(path);
    if (folder == nullptr) return nullptr;
    StdioHost::Handle file = StdioHost::NoHandle;
    if (StdioHost::MayReplace(*folder) && StepMayRun(FileStep::Create, path)) {
        // What crashed writers left beside it goes first, so that it cannot pile up.
        StdioHost::RemoveStale(*folder);
        file = StdioHost::CreateNew(*folder, RandomPart, parsed->plus);
    }
    if (file == StdioHost::NoHandle) {
        int error = errno;
        StdioHost::CloseFolder(folder);
        errno = error;
        return nullptr;
    }
    FILE *f = NewStream(file, path, *parsed, parsed->plus, true);
    f->folder = folder;
    return f;
}

int fsync(FILE *stream) {
    if (stream == nullptr) {
        errno = EINVAL;
        return EOF;
    }
    if (!FlushOut(stream)) return EOF;
    if (!StepMayRun(FileStep::Sync, stream->path) || !StdioHost::Sync(stream->file)) {
        stream->error = true;
        return EOF;
    }
    stream->synced = true;
    return 0;
}

int freplace(FILE *stream) {
    if (stream == nullptr || stream->folder == nullptr) {
        errno = EINVAL;
        return EOF;
    }
    if (stream->error) {
        errno = EIO;
        return EOF;
    }
    if ((!stream->synced || !stream->out.empty()) && fsync(stream) != 0) return EOF;
    if (!StdioHost::MayReplace(*stream->folder) || !StepMayRun(FileStep::Replace, stream->path) ||
        !StdioHost::Replace(*stream->folder)) {
        errno = StdioHost::RunTimeError(errno);
        return EOF;
    }
    // The entry is in place; a folder that cannot be flushed leaves it to the file system
    // when it reaches the disk, and until then the old file stands there, whole.
    if (StepMayRun(FileStep::SyncFolder, stream->path)) StdioHost::SyncFolder(*stream->folder);
    StdioHost::Close(stream->file);
    StdioHost::CloseFolder(stream->folder);
    delete stream;
    return 0;
}

int fdiscard(FILE *stream) {
    if (stream == nullptr) return 0;
    StdioHost::Close(stream->file);
    if (stream->folder != nullptr) {
        StdioHost::RemoveNew(*stream->folder);
        StdioHost::CloseFolder(stream->folder);
    }
    delete stream;
    return 0;
}

}  // namespace Crt
