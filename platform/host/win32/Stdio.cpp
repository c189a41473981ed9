// The run-time's buffered streams on Win32 file handles, with the results, errno values
// and line-end translation of the POSIX host's (platform/host/posix/Stdio.cpp). Writes
// gather in a buffer and go out when it is full, at fflush and at fclose. A read-only
// file (FILE_ATTRIBUTE_READONLY) is refused for writing here, as Windows refuses it:
// Wine running as root would let the write through. A replacement is a stream on a new
// file that holds its folder open (without leave to delete or rename it), so that every
// later step acts on that very folder.
#include "platform/rtl/Stdio.hpp"

#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <ntsecapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/win32/WinError.hpp"
#include "platform/host/win32/WinText.hpp"
#include "platform/rtl/Testing.hpp"

namespace Crt {

struct FILE {
    HANDLE handle = INVALID_HANDLE_VALUE;
    AnsiString path;  // as the caller gave it, for the tests' hook
    bool text = true;
    bool canRead = false;
    bool canWrite = false;
    bool eof = false;
    bool error = false;
    std::string out;  // bytes written and not yet handed to Windows
    std::string in;   // bytes read from Windows and not yet taken
    std::size_t inPos = 0;

    // A replacement: its folder (held open), the new file's name and the target's name in it.
    bool replacement = false;
    HANDLE folderHandle = INVALID_HANDLE_VALUE;
    std::wstring folder;  // ending in a separator, or empty for the current folder
    std::wstring newName;
    std::wstring targetName;
    bool synced = false;  // nothing written since the bytes went to the disk
};

namespace {

using PlatformTesting::FileStep;

constexpr std::size_t BufferSize = 4096;
// Reads take larger blocks: each ReadFile under Wine costs a call into the host, and what
// is read ahead changes nothing the stream gives.
constexpr std::size_t ReadBlock = 65536;

// The tests' verdict on a step: false (with errno) when the step is to fail.
bool StepMayRun(FileStep step, const AnsiString &path) {
    int fault = PlatformTesting::FileStepFault(step, path);
    if (fault == 0) return true;
    errno = fault;
    return false;
}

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
    if (f->out.empty()) return true;
    f->synced = false;
    if (!StepMayRun(FileStep::Write, f->path)) {
        f->error = true;
        f->out.clear();
        return false;
    }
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
            f->in.resize(ReadBlock);
            f->inPos = 0;
            DWORD n = 0;
            if (!::ReadFile(f->handle, f->in.data(), ReadBlock, &n, nullptr)) {
                DWORD error = ::GetLastError();
                if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
                    f->in.clear();
                    WinError::Fail(error);
                    f->error = true;
                    return EOF;
                }
                n = 0;
            }
            f->in.resize(n);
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

// Adds bytes to the write buffer (text mode: each LF as CR LF), handing it to Windows once
// it is full; false when that fails.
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
    bool empty = false;
    switch (mode[0]) {
        case 'r':
            canRead = true;
            break;
        case 'w':
            canWrite = true;
            empty = true;
            disposition = OPEN_ALWAYS;  // emptied once it is known to be a file to write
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
    DWORD access = (canRead ? GENERIC_READ : 0) | (append     ? FILE_APPEND_DATA
                                                   : canWrite ? GENERIC_WRITE
                                                              : 0);
    HANDLE handle = ::CreateFileW(windows->c_str(), access | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        WinError::Fail(::GetLastError());
        return nullptr;
    }
    // Only a file on the disk is a file to the run-time (a FIFO, a device is not); a
    // read-only one is not written, whoever asks. The file is emptied only after these
    // checks.
    BY_HANDLE_FILE_INFORMATION info{};
    bool refused = ::GetFileType(handle) != FILE_TYPE_DISK ||
                   !::GetFileInformationByHandle(handle, &info) ||
                   (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                   (canWrite && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) ||
                   (empty && !::SetEndOfFile(handle));
    if (refused) {
        ::CloseHandle(handle);
        errno = EACCES;
        return nullptr;
    }
    FILE *f = new FILE;
    f->handle = handle;
    f->path = path;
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

    if (!Put(stream, std::string_view(text, static_cast<std::size_t>(length)))) return -1;
    return length;
}

// Stands for the run-time's fwrite: `count` items of `size` bytes; the count written.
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
    if (stream->replacement) return fdiscard(stream);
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

// Stands for the run-time's rename, on MoveFileExW: never over an entry that exists (in
// any letter case), which gives EACCES, as the run-time gives it.
int rename(const char *from, const char *to) {
    std::optional<std::wstring> windowsFrom = WindowsPath(from);
    std::optional<std::wstring> windowsTo = WindowsPath(to);
    if (!windowsFrom || !windowsTo) {
        errno = ENOENT;
        return -1;
    }
    if (::MoveFileExW(windowsFrom->c_str(), windowsTo->c_str(), 0)) return 0;
    DWORD error = ::GetLastError();
    return WinError::Fail(
        error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? ERROR_ACCESS_DENIED : error);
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

// ---- A replacement ------------------------------------------------------------------

namespace {

// The SID a token information class of the process's token gives (TokenUser, TokenOwner).
std::string TokenSid(TOKEN_INFORMATION_CLASS which) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return std::string();
    DWORD size = 0;
    ::GetTokenInformation(token, which, nullptr, 0, &size);
    std::string buffer(size, '\0');
    bool ok = size > 0 && ::GetTokenInformation(token, which, buffer.data(), size, &size);
    ::CloseHandle(token);
    if (!ok) return std::string();
    // Both classes begin with the SID's pointer (TOKEN_USER's in its SID_AND_ATTRIBUTES).
    PSID sid = *reinterpret_cast<PSID *>(buffer.data());
    return std::string(static_cast<const char *>(sid), ::GetLengthSid(sid));
}

// True when the entry at `path` itself (not what a link leads to) belongs to the user the
// program runs as: its owner is the process token's user, or the token's owner SID, which
// an administrator's entries get.
bool OwnedByUser(const std::wstring &path) {
    HANDLE entry = ::CreateFileW(
        path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (entry == INVALID_HANDLE_VALUE) return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD got = ::GetSecurityInfo(entry, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                  nullptr, nullptr, nullptr, &descriptor);
    ::CloseHandle(entry);
    bool same = false;
    if (got == ERROR_SUCCESS && owner != nullptr) {
        std::string sid(static_cast<const char *>(owner), ::GetLengthSid(owner));
        same = sid == TokenSid(TokenUser) || sid == TokenSid(TokenOwner);
    }
    if (descriptor != nullptr) ::LocalFree(descriptor);
    return same;
}

// The folder `folder` (ending in a separator, or empty for the current one) may be written
// in: it is there, and no folder on the way is a reparse point (a symbolic link, a
// junction) of another user's. False with errno (ENOENT, EACCES) otherwise.
bool MayEnter(const std::wstring &folder) {
    DWORD attr = ::GetFileAttributesW(folder.empty() ? L"." : folder.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errno = ENOENT;
        return false;
    }
    std::size_t at = folder.size() >= 2 && folder[1] == L':' ? 2 : 0;
    while (at < folder.size() && (folder[at] == L'\\' || folder[at] == L'/')) ++at;
    for (;;) {
        std::size_t end = folder.find_first_of(L"\\/", at);
        if (end == std::wstring::npos) break;
        std::wstring prefix = folder.substr(0, end);
        DWORD a = ::GetFileAttributesW(prefix.c_str());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
            !OwnedByUser(prefix)) {
            errno = EACCES;
            return false;
        }
        at = end + 1;
    }
    return true;
}

// The target may be replaced: missing, or an entry that is neither a folder nor a
// read-only file (a link counts as an entry of its own). False with EACCES otherwise.
bool MayReplace(const std::wstring &target) {
    DWORD attr = ::GetFileAttributesW(target.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
    if ((attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// ".", eight random lower-case letters or digits, ".tmp": lower case alone, so that no
// two names differ in case only.
std::wstring RandomPart() {
    static const wchar_t digits[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[8] = {};
    if (!RtlGenRandom(random, sizeof random)) {
        // No random source: the counter and the clock still vary. Exclusive creation, not
        // the name, keeps the file safe.
        static unsigned long long count = 0;
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        unsigned long long mixed =
            static_cast<unsigned long long>(now.QuadPart) * 2654435761u ^
            (static_cast<unsigned long long>(::GetCurrentProcessId()) << 20) ^ ++count;
        for (unsigned char &r : random) {
            r = static_cast<unsigned char>(mixed);
            mixed = mixed * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    std::wstring part = L".";
    for (unsigned char r : random) part += digits[r % (std::size(digits) - 1)];
    return part + L".tmp";
}

}  // namespace

// Stands for the platform's replacement: a new file of its own beside the target
// (CreateFileW with CREATE_NEW and FILE_FLAG_OPEN_REPARSE_POINT), the folder held open.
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
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) {
        errno = ENOENT;
        return nullptr;
    }
    // The folder (with its separator), and the target's name in it.
    std::size_t split = windows->find_last_of(L"\\/");
    if (split == std::wstring::npos && windows->size() >= 2 && (*windows)[1] == L':') split = 1;
    std::wstring folder =
        split == std::wstring::npos ? std::wstring() : windows->substr(0, split + 1);
    std::wstring target = windows->substr(folder.size());
    if (target.empty() || target == L"." || target == L"..") {
        errno = EACCES;
        return nullptr;
    }
    if (!MayEnter(folder)) return nullptr;
    // The target found in any letter case: the new file takes its name as it stands.
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder + target).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
        target = found.cFileName;
    }
    // Held open without leave to delete or rename it: the folder stays the one checked.
    HANDLE folderHandle = ::CreateFileW(folder.empty() ? L"." : folder.c_str(), FILE_LIST_DIRECTORY,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folderHandle == INVALID_HANDLE_VALUE) {
        WinError::Fail(::GetLastError());
        return nullptr;
    }
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring name;
    bool mayCreate = MayReplace(folder + target) && StepMayRun(FileStep::Create, path);
    int error = errno;
    for (int attempt = 0; mayCreate && handle == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        name = target + RandomPart();
        // Shared for deletion: the finished file is moved while this handle is open.
        handle =
            ::CreateFileW((folder + name).c_str(), GENERIC_WRITE | (canRead ? GENERIC_READ : 0),
                          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) break;
        DWORD why = ::GetLastError();
        WinError::Fail(why);
        error = why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS ? EEXIST : errno;
        if (error != EEXIST) break;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        ::CloseHandle(folderHandle);
        errno = error;
        return nullptr;
    }
    FILE *f = new FILE;
    f->handle = handle;
    f->path = path;
    f->text = text;
    f->canRead = canRead;
    f->canWrite = true;
    f->replacement = true;
    f->folderHandle = folderHandle;
    f->folder = folder;
    f->newName = name;
    f->targetName = target;
    return f;
}

// Stands for the run-time's _commit after fflush, on FlushFileBuffers.
int fsync(FILE *stream) {
    if (stream == nullptr) {
        errno = EINVAL;
        return EOF;
    }
    if (!FlushOut(stream)) return EOF;
    if (!StepMayRun(FileStep::Sync, stream->path)) {
        stream->error = true;
        return EOF;
    }
    if (!::FlushFileBuffers(stream->handle)) {
        WinError::Fail(::GetLastError());
        stream->error = true;
        return EOF;
    }
    stream->synced = true;
    return 0;
}

// Stands for putting a replacement in place, on MoveFileExW with MOVEFILE_REPLACE_EXISTING
// and MOVEFILE_WRITE_THROUGH.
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
    std::wstring target = stream->folder + stream->targetName;
    if (!MayReplace(target) || !StepMayRun(FileStep::Replace, stream->path)) return EOF;
    if (!::MoveFileExW((stream->folder + stream->newName).c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        WinError::Fail(::GetLastError());
        return EOF;
    }
    // MOVEFILE_WRITE_THROUGH returns once the move is on the disk: the folder needs no
    // flush of its own (Windows has none for a folder's entries).
    StepMayRun(FileStep::SyncFolder, stream->path);
    ::CloseHandle(stream->handle);
    ::CloseHandle(stream->folderHandle);
    delete stream;
    return 0;
}

// Stands for abandoning a replacement: the stream closed and its new file removed.
int fdiscard(FILE *stream) {
    if (stream == nullptr) return 0;
    ::CloseHandle(stream->handle);
    if (stream->replacement) {
        ::DeleteFileW((stream->folder + stream->newName).c_str());
        ::CloseHandle(stream->folderHandle);
    }
    delete stream;
    return 0;
}

}  // namespace Crt
