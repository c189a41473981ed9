// The run-time's buffered streams on Win32 file handles, with the results, errno values
// and line-end translation of the POSIX host's (platform/host/posix/Stdio.cpp). Writes
// gather in a buffer and go out when it is full, at fflush and at fclose. A read-only
// file (FILE_ATTRIBUTE_READONLY) is refused for writing here, as Windows refuses it:
// Wine running as root would let the write through.
#include "platform/rtl/Stdio.hpp"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/host/win32/WinError.hpp"
#include "platform/host/win32/WinText.hpp"

namespace Crt {

struct FILE {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool text = true;
    bool canRead = false;
    bool canWrite = false;
    bool eof = false;
    bool error = false;
    std::string out;  // bytes written and not yet handed to Windows
    std::string in;   // bytes read from Windows and not yet taken
    std::size_t inPos = 0;
};

namespace {

constexpr std::size_t BufferSize = 4096;

std::optional<std::wstring> WindowsPath(const char *path) {
    if (path == nullptr) return std::nullopt;
    return WinText::ToWindowsPath(AnsiString(path));
}

// True (with errno EACCES) when `path` is a read-only file or a folder, which the run-time
// does not write to.
bool RefusedForWriting(const std::wstring &path) {
    DWORD attr = ::GetFileAttributesW(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return false;
    if ((attr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0) return false;
    errno = EACCES;
    return true;
}

// Hands the write buffer to Windows; false (with errno) when not all of it went.
bool FlushOut(FILE *f) {
    std::size_t done = 0;
    while (done < f->out.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(f->out.size() - done, 1u << 30));
        DWORD written = 0;
        bool wrote = ::WriteFile(f->handle, f->out.data() + done, chunk, &written, nullptr);
        if (!wrote || written == 0) {
            // A write that takes nothing and reports no error: the disk has no room.
            WinError::Fail(wrote ? ERROR_DISK_FULL : ::GetLastError());
            f->error = true;
            f->out.clear();
            return false;
        }
        done += written;
    }
    f->out.clear();
    return true;
}

// Before writing on a stream that was read from: the file position goes back to where
// the reader stands, and what was read ahead is dropped.
void LeaveReading(FILE *f) {
    std::size_t ahead = f->in.size() - f->inPos;
    if (ahead > 0) {
        LARGE_INTEGER back;
        back.QuadPart = -static_cast<LONGLONG>(ahead);
        ::SetFilePointerEx(f->handle, back, nullptr, FILE_CURRENT);
    }
    f->in.clear();
    f->inPos = 0;
}

// The next byte of the stream as read (text mode: CR dropped), or EOF.
int NextByte(FILE *f) {
    for (;;) {
        if (f->inPos == f->in.size()) {
            char block[BufferSize];
            DWORD n = 0;
            if (!::ReadFile(f->handle, block, sizeof block, &n, nullptr)) {
                DWORD error = ::GetLastError();
                if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
                    WinError::Fail(error);
                    f->error = true;
                    return EOF;
                }
                n = 0;
            }
            if (n == 0) {
                f->eof = true;
                return EOF;
            }
            f->in.assign(block, n);
            f->inPos = 0;
        }
        unsigned char c = static_cast<unsigned char>(f->in[f->inPos++]);
        if (f->text && c == '\r') continue;
        return c;
    }
}

}  // namespace

// Stands for the run-time's fopen, on CreateFileW.
FILE *fopen(const char *path, const char *mode) {
    if (mode == nullptr || path == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    DWORD disposition = OPEN_EXISTING;
    bool canRead = false;
    bool canWrite = false;
    bool append = false;
    switch (mode[0]) {
        case 'r':
            canRead = true;
            break;
        case 'w':
            canWrite = true;
            disposition = CREATE_ALWAYS;
            break;
        case 'a':
            canWrite = true;
            append = true;
            disposition = OPEN_ALWAYS;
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

    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) {
        errno = ENOENT;
        return nullptr;
    }
    if (canWrite && RefusedForWriting(*windows)) return nullptr;
    DWORD access = (canRead ? GENERIC_READ : 0) | (append     ? FILE_APPEND_DATA
                                                   : canWrite ? GENERIC_WRITE
                                                              : 0);
    HANDLE handle = ::CreateFileW(windows->c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        WinError::Fail(::GetLastError());
        return nullptr;
    }
    FILE *f = new FILE;
    f->handle = handle;
    f->text = text;
    f->canRead = canRead;
    f->canWrite = canWrite;
    return f;
}

// Stands for the run-time's fprintf: the count of the formatted bytes, before text mode
// adds its CRs, or a negative value.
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

    LeaveReading(stream);
    const char *end = text + length;
    if (!stream->text) {
        stream->out.append(text, end);
    } else {
        for (const char *p = text; p < end;) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
            if (lf == nullptr) {
                stream->out.append(p, end);
                break;
            }
            stream->out.append(p, lf);
            stream->out.append("\r\n", 2);
            p = lf + 1;
        }
    }
    if (stream->out.size() >= BufferSize && !FlushOut(stream)) return -1;
    return length;
}

// Stands for the run-time's fgets: up to size - 1 bytes, up to and with the LF.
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

// Stands for the run-time's feof.
int feof(FILE *stream) { return stream != nullptr && stream->eof ? 1 : 0; }

// Stands for the run-time's ferror.
int ferror(FILE *stream) { return stream != nullptr && stream->error ? 1 : 0; }

// Stands for the run-time's fflush.
int fflush(FILE *stream) {
    if (stream == nullptr) return 0;
    return FlushOut(stream) ? 0 : EOF;
}

// Stands for the run-time's fclose: what is still buffered goes out first.
int fclose(FILE *stream) {
    if (stream == nullptr) {
        errno = EINVAL;
        return EOF;
    }
    bool ok = FlushOut(stream);
    int savedErrno = errno;
    if (!::CloseHandle(stream->handle)) {
        WinError::Fail(::GetLastError());
        ok = false;
    } else if (!ok) {
        errno = savedErrno;
    }
    delete stream;
    return ok ? 0 : EOF;
}

// Stands for the run-time's _chdir, on SetCurrentDirectoryW.
int chdir(const char *path) {
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) {
        errno = ENOENT;
        return -1;
    }
    return ::SetCurrentDirectoryW(windows->c_str()) ? 0 : WinError::Fail(::GetLastError());
}

// Stands for the run-time's _mkdir, on CreateDirectoryW.
int mkdir(const char *path) {
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) {
        errno = ENOENT;
        return -1;
    }
    return ::CreateDirectoryW(windows->c_str(), nullptr) ? 0 : WinError::Fail(::GetLastError());
}

// Stands for the run-time's rename, on MoveFileExW; a file at `to` is replaced, unless it
// is read-only.
int rename(const char *from, const char *to) {
    std::optional<std::wstring> windowsFrom = WindowsPath(from);
    std::optional<std::wstring> windowsTo = WindowsPath(to);
    if (!windowsFrom || !windowsTo) {
        errno = ENOENT;
        return -1;
    }
    DWORD attr = ::GetFileAttributesW(windowsTo->c_str());
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY) != 0 &&
        ::GetFileAttributesW(windowsFrom->c_str()) != INVALID_FILE_ATTRIBUTES) {
        errno = EACCES;
        return -1;
    }
    return ::MoveFileExW(windowsFrom->c_str(), windowsTo->c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : WinError::Fail(::GetLastError());
}

// Stands for the run-time's remove, on DeleteFileW: files only, and no read-only one.
int remove(const char *path) {
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) {
        errno = ENOENT;
        return -1;
    }
    if (RefusedForWriting(*windows)) return -1;
    return ::DeleteFileW(windows->c_str()) ? 0 : WinError::Fail(::GetLastError());
}

}  // namespace Crt
