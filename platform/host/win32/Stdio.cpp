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

#include "platform/host/win32/Links.hpp"
#include "platform/host/win32/WinError.hpp"
#include "platform/host/win32/WinText.hpp"
#include "platform/rtl/Stdio.hpp"
#include "platform/rtl/StdioHost.hpp"
#include "platform/rtl/SysUtils.hpp"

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
        same = Win32Links::MayFollow(sid, TokenSid(TokenUser), TokenSid(TokenOwner));
    }
    if (descriptor != nullptr) ::LocalFree(descriptor);
    return same;
}

// True when a reparse point (a symbolic link, a junction) of another user's stands at
// `entry` itself.
bool ForeignReparsePoint(const std::wstring &entry) {
    DWORD a = ::GetFileAttributesW(entry.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           !OwnedByUser(entry);
}

// True when a folder on the way to `path` (the components before its last separator) is
// another user's reparse point.
bool ForeignOnTheWay(const std::wstring &path) {
    std::size_t at = path.size() >= 2 && path[1] == L':' ? 2 : 0;
    while (at < path.size() && (path[at] == L'\\' || path[at] == L'/')) ++at;
    for (;;) {
        std::size_t end = path.find_first_of(L"\\/", at);
        if (end == std::wstring::npos) return false;
        if (ForeignReparsePoint(path.substr(0, end))) return true;
        at = end + 1;
    }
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
    if (ForeignOnTheWay(folder)) {
        errno = EACCES;
        return false;
    }
    return true;
}

// The entry at `path` may be reached: neither a folder on the way nor the entry itself is
// another user's reparse point. False with errno EACCES otherwise.
bool MayReach(const std::wstring &path) {
    if (!ForeignOnTheWay(path) && !ForeignReparsePoint(path)) return true;
    errno = EACCES;
    return false;
}

// Marks the open file for deletion when its last handle closes, or clears the mark.
bool MarkForDeletion(HANDLE file, bool mark) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = mark ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                        sizeof disposition);
}

}  // namespace

namespace StdioHost {

struct Folder {
    HANDLE handle = INVALID_HANDLE_VALUE;  // held open
    std::wstring path;                     // ending in a separator, or empty for the current one
    std::wstring target;
    std::wstring newName;
    HANDLE file = INVALID_HANDLE_VALUE;  // the new file, once made
    bool marked = false;                 // for deletion when its handle closes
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
    if (!MayReach(*windows)) return NoHandle;
    // Shared for deletion as well: a replacement holds its file with leave to delete
    // until it is closed, and moves it over a file that may be open here, as on POSIX.
    HANDLE handle = ::CreateFileW(windows->c_str(), rights | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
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

void RemoveStale(Folder &folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder.path + L"*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        std::string narrow;
        for (wchar_t c : name) narrow += c < 0x80 ? static_cast<char>(c) : '\x7f';
        if (!IsNewFileName(narrow) ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
                0 ||
            !OwnedByUser(folder.path + name)) {
            continue;
        }
        // A live writer holds its file open without share-delete: this open then fails. The
        // handle held is the file's own, so its deletion takes that very file.
        HANDLE file = ::CreateFileW((folder.path + name).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                      FILE_ATTRIBUTE_READONLY)) == 0) {
            MarkForDeletion(file, true);
        }
        ::CloseHandle(file);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// On CreateFileW with CREATE_NEW and FILE_FLAG_OPEN_REPARSE_POINT, with leave to delete
// and none to share it: the open without share-delete marks the file as a live writer's.
// It is marked for deletion at once, so that a writer killed before the move leaves
// nothing; never FILE_FLAG_DELETE_ON_CLOSE, whose deletion cannot be cancelled.
Handle CreateNew(Folder &folder, std::string (*suffix)(), bool read) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string part = suffix();
        std::wstring name = folder.target + std::wstring(part.begin(), part.end());
        HANDLE handle = ::CreateFileW(
            (folder.path + name).c_str(), GENERIC_WRITE | DELETE | (read ? GENERIC_READ : 0),
            FILE_SHARE_READ, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            WinError::Fail(error);
            return NoHandle;
        }
        folder.newName = name;
        folder.file = handle;
        folder.marked = MarkForDeletion(handle, true);
        return reinterpret_cast<Handle>(handle);
    }
    errno = EEXIST;
    return NoHandle;
}

// The mark is cleared just before the move, which goes through the same handle
// (FileRenameInfo, replacing what stands at the target as an entry); where the move
// fails, the file is marked again.
bool Replace(Folder &folder) {
    if (folder.marked && !MarkForDeletion(folder.file, false)) {
        WinError::Fail(::GetLastError());
        return false;
    }
    folder.marked = false;
    std::wstring to = folder.path + folder.target;
    if (to.size() < 2 || to[1] != L':') {
        std::wstring full(MAX_PATH, L'\0');
        DWORD n =
            ::GetFullPathNameW(to.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n > 0 && n < full.size()) to = full.substr(0, n);
    }
    std::string buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t), '\0');
    auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::copy(to.begin(), to.end(), rename->FileName);
    if (::SetFileInformationByHandle(folder.file, FileRenameInfo, rename,
                                     static_cast<DWORD>(buffer.size()))) {
        // The bytes went to the disk before the move; this asks the file system for the
        // entry as well. Once moved, the file is the target and is never marked again.
        ::FlushFileBuffers(folder.file);
        return true;
    }
    DWORD error = ::GetLastError();
    folder.marked = MarkForDeletion(folder.file, true);
    WinError::Fail(error);
    return false;
}

// Windows has no flush for a folder's entries.
void SyncFolder(Folder &) {}

// A file still marked went with its handle.
void RemoveNew(Folder &folder) {
    if (!folder.marked) ::DeleteFileW((folder.path + folder.newName).c_str());
}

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
    if (!windows || !MayReach(*windows)) return -1;
    return ::SetCurrentDirectoryW(windows->c_str()) ? 0 : WinError::Fail(::GetLastError());
}

// As the run-time's _mkdir, on CreateDirectoryW.
int mkdir(const char *path) {
    std::optional<std::wstring> windows = WindowsPath(path);
    if (!windows || !MayReach(*windows)) return -1;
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
    // The entry itself is renamed, whatever it is; only the folders on the way count.
    if (ForeignOnTheWay(*windowsFrom) || ForeignOnTheWay(*windowsTo)) {
        errno = EACCES;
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
    if (ForeignOnTheWay(*windows)) {
        errno = EACCES;
        return -1;
    }
    if (RefusedForWriting(*windows)) return -1;
    return ::DeleteFileW(windows->c_str()) ? 0 : WinError::Fail(::GetLastError());
}

}  // namespace Crt

bool ReachedThroughForeignLink(const AnsiString &path) {
    std::optional<std::wstring> windows = WinText::ToWindowsPath(path);
    return windows && (ForeignOnTheWay(*windows) || ForeignReparsePoint(*windows));
}

bool Win32Links::MayFollow(const std::string &owner, const std::string &tokenUser,
                           const std::string &tokenOwner) {
    return !owner.empty() && (owner == tokenUser || owner == tokenOwner);
}
