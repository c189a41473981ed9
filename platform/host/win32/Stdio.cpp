// The streams' host calls (platform/rtl/StdioHost.hpp) and the run-time's directory calls
// on Win32 file handles, through the wide (W) functions. A read-only file
// (FILE_ATTRIBUTE_READONLY) is refused for writing here, as Windows refuses it: Wine
// running as root would let the write through. A replacement's folder is held open
// without leave to delete or rename it, so that every later step acts on that very folder.
#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <ntsecapi.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/host/win32/WinError.hpp"
#include "platform/host/win32/WinText.hpp"
#include "platform/rtl/Stdio.hpp"
#include "platform/rtl/StdioHost.hpp"

namespace {

HANDLE Win32Handle(StdioHost::Handle file) { return reinterpret_cast<HANDLE>(file); }

// The path as Windows takes it; none, with ENOENT, where it is no path of the code page.
std::optional<std::wstring> WindowsPath(const char *path) {
    std::optional<std::wstring> windows;
    if (path != nullptr) windows = WinText::ToWindowsPath(AnsiString(path));
    if (!windows) errno = ENOENT;
    return windows;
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

}  // namespace

namespace StdioHost {

struct Folder {
    HANDLE handle = INVALID_HANDLE_VALUE;  // held open
    std::wstring path;                     // ending in a separator, or empty for the current one
    std::wstring target;
    std::wstring newName;
};

// On CreateFileW.
Handle Open(const char *path, const Access &access) {
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) return NoHandle;
    DWORD rights = (access.read ? GENERIC_READ : 0) | (access.append  ? FILE_APPEND_DATA
                                                       : access.write ? GENERIC_WRITE
                                                                      : 0);
    // A file opened for "w" is emptied only once it is known to be a file to write.
    DWORD disposition = access.create ? OPEN_ALWAYS : OPEN_EXISTING;
    HANDLE handle = ::CreateFileW(windows->c_str(), rights | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        WinError::Fail(::GetLastError());
        return NoHandle;
    }
    // Only a file on the disk is a file to the run-time (a FIFO, a device is not); a
    // read-only one is not written, whoever asks. The file is emptied only after these
    // checks.
    BY_HANDLE_FILE_INFORMATION info{};
    bool refused = ::GetFileType(handle) != FILE_TYPE_DISK ||
                   !::GetFileInformationByHandle(handle, &info) ||
                   (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                   (access.write && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) ||
                   (access.empty && !::SetEndOfFile(handle));
    if (refused) {
        ::CloseHandle(handle);
        errno = EACCES;
        return NoHandle;
    }
    return reinterpret_cast<Handle>(handle);
}

long long Size(Handle file) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(Win32Handle(file), &size)) return WinError::Fail(::GetLastError());
    return size.QuadPart;
}

// Larger blocks than the write buffer's: each ReadFile under Wine costs a call into the
// host, and what is read ahead changes nothing the stream gives.
std::size_t ReadBlock() { return 65536; }

long long Read(Handle file, char *buffer, std::size_t size) {
    DWORD n = 0;
    if (!::ReadFile(Win32Handle(file), buffer, static_cast<DWORD>(size), &n, nullptr)) {
        DWORD error = ::GetLastError();
        if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) return WinError::Fail(error);
        n = 0;
    }
    return n;
}

bool Write(Handle file, const char *bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD written = 0;
        bool wrote = ::WriteFile(Win32Handle(file), bytes + done, chunk, &written, nullptr);
        if (!wrote || written == 0) {
            // A write that takes nothing and reports no error: the disk has no room.
            WinError::Fail(wrote ? ERROR_DISK_FULL : ::GetLastError());
            return false;
        }
        done += written;
    }
    return true;
}

void SeekBack(Handle file, std::size_t count) {
    LARGE_INTEGER back;
    back.QuadPart = -static_cast<LONGLONG>(count);
    ::SetFilePointerEx(Win32Handle(file), back, nullptr, FILE_CURRENT);
}

// As the run-time's _commit, on FlushFileBuffers.
bool Sync(Handle file) {
    if (::FlushFileBuffers(Win32Handle(file))) return true;
    WinError::Fail(::GetLastError());
    return false;
}

bool Close(Handle file) {
    if (::CloseHandle(Win32Handle(file))) return true;
    WinError::Fail(::GetLastError());
    return false;
}

Folder *OpenFolder(const char *path) {
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) return nullptr;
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
    HANDLE handle = ::CreateFileW(folder.empty() ? L"." : folder.c_str(), FILE_LIST_DIRECTORY,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        WinError::Fail(::GetLastError());
        return nullptr;
    }
    return new Folder{handle, folder, target, std::wstring()};
}

// A link at the target counts as an entry of its own, whatever it points to.
bool MayReplace(Folder &folder) {
    DWORD attr = ::GetFileAttributesW((folder.path + folder.target).c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
    if ((attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// On CreateFileW with CREATE_NEW and FILE_FLAG_OPEN_REPARSE_POINT.
Handle CreateNew(Folder &folder, const std::string &suffix, bool read) {
    std::wstring name = folder.target + std::wstring(suffix.begin(), suffix.end());
    // Shared for deletion: the finished file is moved while this handle is open.
    HANDLE handle =
        ::CreateFileW((folder.path + name).c_str(), GENERIC_WRITE | (read ? GENERIC_READ : 0),
                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        WinError::Fail(::GetLastError());  // a name that is taken: EEXIST
        return NoHandle;
    }
    folder.newName = name;
    return reinterpret_cast<Handle>(handle);
}

// On MoveFileExW with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH.
bool Replace(Folder &folder) {
    if (::MoveFileExW((folder.path + folder.newName).c_str(), (folder.path + folder.target).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    WinError::Fail(::GetLastError());
    return false;
}

// MOVEFILE_WRITE_THROUGH returns once the move is on the disk: the folder needs no flush
// of its own (Windows has none for a folder's entries).
void SyncFolder(Folder &) {}

void RemoveNew(Folder &folder) { ::DeleteFileW((folder.path + folder.newName).c_str()); }

void CloseFolder(Folder *folder) {
    ::CloseHandle(folder->handle);
    delete folder;
}

bool RandomBytes(unsigned char *bytes, std::size_t count) {
    return RtlGenRandom(bytes, static_cast<ULONG>(count));
}

unsigned long long ClockTicks() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<unsigned long long>(now.QuadPart);
}

unsigned long long ProcessId() { return ::GetCurrentProcessId(); }

int RunTimeError(int error) { return error; }

}  // namespace StdioHost

namespace Crt {

// As the run-time's _chdir, on SetCurrentDirectoryW.
int chdir(const char *path) {
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) return -1;
    return ::SetCurrentDirectoryW(windows->c_str()) ? 0 : WinError::Fail(::GetLastError());
}

// As the run-time's _mkdir, on CreateDirectoryW.
int mkdir(const char *path) {
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) return -1;
    return ::CreateDirectoryW(windows->c_str(), nullptr) ? 0 : WinError::Fail(::GetLastError());
}

// As the run-time's rename, on MoveFileExW: never over an entry that exists (in any letter
// case), which gives EACCES, as the run-time gives it.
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

// As the run-time's remove, on DeleteFileW: files only, and no read-only one.
int remove(const char *path) {
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows) return -1;
    if (RefusedForWriting(*windows)) return -1;
    return ::DeleteFileW(windows->c_str()) ? 0 : WinError::Fail(::GetLastError());
}

}  // namespace Crt
