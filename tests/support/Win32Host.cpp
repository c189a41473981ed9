// The Windows side of the tests' and benchmarks' helpers (Win32Host.h).
#include "support/Win32Host.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/win32/WinText.hpp"

namespace {

// Every path handed to the Win32 calls below passes through Wide, and every name read back from
// Windows passes through Utf8.
std::wstring Wide(const std::string &utf8) { return WinText::FromUtf8(utf8); }
std::string Utf8(const std::wstring &wide) { return WinText::ToUtf8(wide); }

// Wine's own request to its mount manager (include/ddk/mountmgr.h of Wine 8): drive
// `letter` becomes the Unix folder that follows the record, or goes when none follows.
constexpr DWORD DefineUnixDrive =
    CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
// AskMountManager fills in only size, type, letter and mountPointOffset. The other fields stay
// zero because the record is value-initialised.
struct UnixDrive {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};

// Builds one buffer holding the record, then the folder's bytes, then one zero byte (the vector's
// extra element). For "/tmp/x" (6 bytes), size is sizeof(UnixDrive) + 7 and mountPointOffset is
// sizeof(UnixDrive). For an empty folder, the buffer is the record plus a zero byte and the offset
// stays 0. RemoveDrive relies on that case.
bool AskMountManager(char letter, const std::string &unixFolder) {
    std::vector<char> request(sizeof(UnixDrive) + unixFolder.size() + 1, '\0');
    UnixDrive drive{};
    drive.size = static_cast<ULONG>(request.size());
    drive.type = DRIVE_FIXED;
    // The letter goes in lower case: 'B' | 0x20 gives 'b'.
    drive.letter = static_cast<WCHAR>(letter | 0x20);
    if (!unixFolder.empty()) {
        drive.mountPointOffset = sizeof(UnixDrive);
        unixFolder.copy(request.data() + sizeof(UnixDrive), unixFolder.size());
    }
    // The record is copied byte by byte into the front of the buffer, ahead of the folder already
    // written behind it.
    std::memcpy(request.data(), &drive, sizeof drive);
    // The manager's device is opened for this one request and closed after it, so no handle
    // outlives the call. If it cannot be opened, no request is sent and the result is false.
    HANDLE manager =
        ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    BOOL ok = ::DeviceIoControl(manager, DefineUnixDrive, request.data(),
                                static_cast<DWORD>(request.size()), nullptr, 0, &returned, nullptr);
    ::CloseHandle(manager);
    return ok != 0;
}

// A function of Wine's kernel32, or none (not under Wine).
template <class F>
F WineFunction(const char *name) {
    // kernel32 is loaded in every Win32 process, so no LoadLibrary or release is needed.
    // GetProcAddress gives null for a name the module lacks, and that becomes a null F.
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return reinterpret_cast<F>(reinterpret_cast<void *>(::GetProcAddress(kernel, name)));
}

// The Unix path of a Windows path, through Wine's kernel32; empty where there is none.
std::string UnixPath(const std::string &windowsPath) {
    // The returned buffer is copied into a std::string and then given back to the process heap.
    // The caller therefore owns only the copy.
    auto convert = WineFunction<char *(CDECL *)(LPCWSTR)>("wine_get_unix_file_name");
    if (convert == nullptr) return std::string();
    // A Windows path with no Unix counterpart gives an empty string. DefineDrive and the helpers
    // of the first file treat that as failure.
    char *unix = convert(Wide(windowsPath).c_str());
    if (unix == nullptr) return std::string();
    std::string out = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return out;
}

// The Windows path of a Unix path, through Wine's kernel32; empty where there is none.
std::wstring WindowsPathOf(const char *unixPath) {
    // The same pattern as UnixPath, in the other direction and with wide text.
    auto convert = WineFunction<WCHAR *(CDECL *)(const char *)>("wine_get_dos_file_name");
    if (convert == nullptr) return std::wstring();
    WCHAR *windows = convert(unixPath);
    if (windows == nullptr) return std::wstring();
    std::wstring out = windows;
    ::HeapFree(::GetProcessHeap(), 0, windows);
    return out;
}

// Writes with no sharing and truncates any existing file. CloseHandle is evaluated first in the
// return, so the handle is closed even when the write failed. Success needs the close, the write
// and a full byte count.
bool WriteWholeFile(const std::wstring &path, const std::string &bytes) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return ::CloseHandle(h) && ok && written == bytes.size();
}

// Reads 4096-byte chunks until ReadFile fails or reports 0 at the end. An unopenable file and an
// empty one both give "", so HostScriptOutput sees an unreadable status file as failure.
std::string ReadWholeFile(const std::wstring &path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    char buffer[4096];
    DWORD n = 0;
    std::string out;
    while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
    ::CloseHandle(h);
    return out;
}

// The lock files of claimed letters, by letter.
HANDLE &LockOf(char letter) {
    // Holds one lock handle per letter, with null meaning unclaimed. The index comes from
    // lower-casing: 'B' | 0x20 is 'b', which is slot 1. Only letters A–Z, in either case, map into
    // the 26 slots.
    static HANDLE locks[26] = {};
    return locks[(letter | 0x20) - 'a'];
}

}  // namespace

namespace Win32Testing {

// Hands the written-to-actual letter pair to WinText, which holds the mapping the platform
// applies.
void MapDrive(char written, char actual) { WinText::MapDriveLetter(written, actual); }

// The lock folder is made under the temporary folder, and CreateDirectoryW failing because it
// exists is ignored. The pool is walked in order. Letters this process already holds are skipped,
// and the first letter whose lock file opens is taken. With delete-on-close, the lock file
// vanishes once its handle closes, including when the program exits.
std::optional<char> ClaimDriveLetter(const char *pool) {
    std::wstring folder = Wide(TempFolder()) + L"quindral-drive-letters";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    for (const char *p = pool; *p != '\0'; ++p) {
        // Upper-cases the letter ('b' & ~0x20 is 'B'), so every program names a letter's lock file
        // the same way.
        char letter = static_cast<char>(*p & ~0x20);
        if (LockOf(letter) != nullptr) continue;
        std::wstring lock = folder + L"\\" + static_cast<wchar_t>(letter);
        // No sharing: a second claim of the letter, here or in another program, fails.
        HANDLE h = ::CreateFileW(lock.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        // A letter held by another program fails to open here and is passed over. If every pool
        // letter is taken, the result is nullopt.
        if (h == INVALID_HANDLE_VALUE) continue;
        LockOf(letter) = h;
        return letter;
    }
    return std::nullopt;
}

// Closing the lock deletes its file, so another program may claim the letter. A letter never
// claimed has a null slot and is just left null.
void ReleaseDriveLetter(char letter) {
    HANDLE &lock = LockOf(letter);
    if (lock != nullptr) ::CloseHandle(lock);
    lock = nullptr;
}

// The mount manager takes a Unix folder, so the Windows folder is converted first. Without a Unix
// path, no request is sent.
bool DefineDrive(char letter, const std::string &folder) {
    std::string unix = UnixPath(folder);
    return !unix.empty() && AskMountManager(letter, unix);
}

// An empty folder leaves mountPointOffset at 0 in the request.
bool RemoveDrive(char letter) { return AskMountManager(letter, std::string()); }

std::string HostPath(const std::string &windowsPath) { return UnixPath(windowsPath); }

// The script, output and done files share a base name made of the process id and a per-process
// counter. That keeps side-by-side programs and successive calls apart.
std::optional<std::string> HostScriptOutput(const std::string &script) {
    // The host's shell as Windows can start it. If it has no Windows path, nothing runs.
    std::wstring shell = WindowsPathOf("/bin/sh");
    if (shell.empty()) return std::nullopt;
    static unsigned count = 0;
    std::wstring base = Wide(TempFolder()) + L"quindral-host-" +
                        std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
    std::wstring scriptFile = base + L".sh";
    std::wstring outFile = base + L".out";
    std::wstring doneFile = base + L".done";
    std::string unixOut = UnixPath(Utf8(outFile));
    std::string unixDone = UnixPath(Utf8(doneFile));
    // The host's program runs apart from this one (Wine gives no handle to wait on): it
    // writes its exit status to a file of its own once it is done, and that is awaited.
    std::string whole = "exec </dev/null >'" + unixOut + "' 2>/dev/null\n(\n" + script +
                        "\n)\necho $? > '" + unixDone + ".part' && mv '" + unixDone + ".part' '" +
                        unixDone + "'\n";
    // The generated script takes stdin from /dev/null, sends stdout to the output file and drops
    // stderr. The test's script runs in a subshell, so an exit inside it ends only the subshell.
    // The status is written to a .part file and then renamed, so the poll never reads a
    // half-written done file. Without both Unix paths the script could not name its files, so it
    // is not started.
    if (unixDone.empty() || unixOut.empty() || !WriteWholeFile(scriptFile, whole)) {
        return std::nullopt;
    }
    // sh gets the script's Unix path as its argument.
    std::wstring commandLine = L"sh \"" + Wide(UnixPath(Utf8(scriptFile))) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // On failure the script file is deleted. On success both handles are closed at once, because
    // completion is learnt only from the done file.
    if (!::CreateProcessW(shell.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        ::DeleteFileW(scriptFile.c_str());
        return std::nullopt;
    }
    if (process.hProcess != nullptr) ::CloseHandle(process.hProcess);
    if (process.hThread != nullptr) ::CloseHandle(process.hThread);
    std::string status;
    // Polls every 5 ms until 30000 ms of sleep have been counted. If the done file never appears,
    // status stays empty.
    for (int waited = 0; waited < 30000; waited += 5) {
        if (::GetFileAttributesW(doneFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
            status = ReadWholeFile(doneFile);
            break;
        }
        ::Sleep(5);
    }
    // The output is read and all three files are deleted in every case. Only a status of exactly
    // "0\n" counts as success, so a non-zero exit or a timeout gives nullopt and drops the output.
    std::string output = ReadWholeFile(outFile);
    ::DeleteFileW(doneFile.c_str());
    ::DeleteFileW(outFile.c_str());
    ::DeleteFileW(scriptFile.c_str());
    if (status != "0\n") return std::nullopt;
    return output;
}

// Success means the script exited with 0 within the wait. Its output is discarded.
bool RunHostScript(const std::string &script) { return HostScriptOutput(script).has_value(); }

// GetTempPathW ends the path with a backslash, which is why ClaimDriveLetter and HostScriptOutput
// append names directly. n counts characters without the terminator.
std::string TempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    return Utf8(std::wstring(buffer, n));
}

// A separator is added unless the parent ends with one. The name is stem-pid-tick-n, with the
// first two in hex: stem "quindral", pid 0x1a4 and tick 0x5f3e1 give "quindral-1a4-5f3e1-0". n
// grows only while the name exists; any other error gives "".
std::string MakeUniqueFolder(const std::string &parent, const std::string &stem) {
    std::wstring base = Wide(parent);
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';
    LARGE_INTEGER tick;
    ::QueryPerformanceCounter(&tick);
    for (unsigned n = 0;; ++n) {
        wchar_t suffix[32];
        std::swprintf(suffix, 32, L"-%lx-%llx-%u", ::GetCurrentProcessId(),
                      static_cast<unsigned long long>(tick.QuadPart), n);
        std::wstring folder = base + Wide(stem) + suffix;
        if (::CreateDirectoryW(folder.c_str(), nullptr)) return Utf8(folder);
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
    }
}

namespace {

// Removes depth first. The reparse test comes before the directory test, so a link is removed as
// an entry and its target's contents are never entered. It is tried as a folder first, then as a
// file. Failures are ignored, and a folder with entries left in it stays.
void RemoveTreeW(const std::wstring &folder) {
    WIN32_FIND_DATAW data;
    HANDLE h = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring_view name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + data.cFileName;
            // Windows removes no read-only entry.
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                ::RemoveDirectoryW(path.c_str()) || ::DeleteFileW(path.c_str());
            } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTreeW(path);
            } else {
                ::DeleteFileW(path.c_str());
            }
        } while (::FindNextFileW(h, &data));
        ::FindClose(h);
    }
    ::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

// Trailing separators are stripped so the "\\*" pattern and the final RemoveDirectoryW get a plain
// path: "C:\\t\\" becomes "C:\\t".
void RemoveTree(const std::string &folder) {
    std::wstring root = Wide(folder);
    while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
    RemoveTreeW(root);
}

namespace {

// Converts wall-clock local time to UTC using the current zone's rules (the null zone argument),
// then to FILETIME. Out-of-range fields make either call fail, which returns false. Milliseconds
// stay 0.
bool LocalToFileTime(int year, int month, int day, int hour, int minute, int second,
                     FILETIME &when) {
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    local.wSecond = static_cast<WORD>(second);
    SYSTEMTIME utc{};
    return ::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) &&
           ::SystemTimeToFileTime(&utc, &when);
}

}  // namespace

// Gives whole seconds only. 1970-01-01 00:00:00 UTC is FILETIME 116444736000000000; divided by
// 10000000 that is 11644473600, which the subtraction turns into 0.
std::optional<long long> UnixTime(int year, int month, int day, int hour, int minute, int second) {
    FILETIME when{};
    if (!LocalToFileTime(year, month, day, hour, minute, second, when)) return std::nullopt;
    ULARGE_INTEGER t;
    t.LowPart = when.dwLowDateTime;
    t.HighPart = when.dwHighDateTime;
    // FILETIME counts 100 ns from 1601; 1970 is 11644473600 seconds later.
    return static_cast<long long>(t.QuadPart / 10000000ULL) - 11644473600LL;
}

// Sets last access and last write to the same value and leaves creation time untouched. Backup
// semantics lets a folder open, and open-reparse-point sets a link's own time rather than its
// target's.
bool SetLocalWriteTime(const std::string &path, int year, int month, int day, int hour, int minute,
                       int second, int nanosecond) {
    FILETIME when{};
    if (!LocalToFileTime(year, month, day, hour, minute, second, when)) return false;
    ULARGE_INTEGER t;
    t.LowPart = when.dwLowDateTime;
    t.HighPart = when.dwHighDateTime;
    // Nanoseconds are truncated to 100 ns ticks: 123456789 ns becomes 1234567 ticks, dropping 89
    // ns.
    t.QuadPart += static_cast<ULONGLONG>(nanosecond / 100);
    when.dwLowDateTime = t.LowPart;
    when.dwHighDateTime = t.HighPart;
    HANDLE h = ::CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BOOL ok = ::SetFileTime(h, nullptr, &when, &when);
    ::CloseHandle(h);
    return ok != 0;
}

// A read-modify-write that keeps every other attribute bit. A missing path gives false.
bool SetReadOnly(const std::string &path, bool readOnly) {
    std::wstring p = Wide(path);
    DWORD attr = ::GetFileAttributesW(p.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return false;
    attr = readOnly ? (attr | FILE_ATTRIBUTE_READONLY) : (attr & ~DWORD{FILE_ATTRIBUTE_READONLY});
    return ::SetFileAttributesW(p.c_str(), attr) != 0;
}

// FindFirstFileW on a plain path matches without regard to case and reports the stored name.
// Asking for "A.TXT" may therefore give "a.txt", which is the difference OtherCaseExists looks
// for. No entry gives nullopt.
std::optional<std::string> NameOnDisk(const std::string &path) {
    WIN32_FIND_DATAW data;
    HANDLE h = ::FindFirstFileW(Wide(path).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(h);
    return Utf8(data.cFileName);
}

// A missing path gives false.
bool IsPipe(const std::string &path) {
    // Opened for its attributes alone, which waits for no writer.
    HANDLE h = ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool pipe = ::GetFileType(h) == FILE_TYPE_PIPE;
    ::CloseHandle(h);
    return pipe;
}

// Returns the raw FILE_ATTRIBUTE_* bits, or nullopt when the path is missing.
std::optional<unsigned> Attributes(const std::string &path) {
    DWORD attr = ::GetFileAttributesW(Wide(path).c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return static_cast<unsigned>(attr);
}

// n > MAX_PATH means the buffer was too small (n is then the size needed). That case gives an
// empty string rather than a cut path.
std::string CurrentDirectory() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = ::GetCurrentDirectoryW(MAX_PATH + 1, buffer);
    return n == 0 || n > MAX_PATH ? std::string() : Utf8(std::wstring(buffer, n));
}

bool ChangeDirectory(const std::string &path) {
    return ::SetCurrentDirectoryW(Wide(path).c_str()) != 0;
}

// The bias is in minutes, with UTC = local + bias; JST gives -540. The call's result (which zone
// period applies) is ignored, so no daylight bias is added.
long TimeZoneBias() {
    TIME_ZONE_INFORMATION zone{};
    ::GetTimeZoneInformation(&zone);
    return zone.Bias;
}

// The frequency is read once. The result counts from an arbitrary origin, so only differences
// between two calls mean anything.
double Seconds() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

// Counts every entry the pattern matches, "." and ".." among them for a folder's "*". No match
// gives 0.
int BareListing(const std::string &pattern) {
    WIN32_FIND_DATAW data;
    HANDLE h = ::FindFirstFileW(Wide(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        ++count;
    } while (::FindNextFileW(h, &data));
    ::FindClose(h);
    return count;
}

// Reads the whole file in one ReadFile and returns the bytes read. It returns -1 when the open or
// the read fails.
long long BareRead(const std::string &path) {
    HANDLE in = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return -1;
    LARGE_INTEGER size{};
    ::GetFileSizeEx(in, &size);
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    bool ok = ::ReadFile(in, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(in);
    return ok ? static_cast<long long>(read) : -1;
}

// The source is read whole and closed before the destination is created. When the read fails, the
// destination is still created empty, nothing is written, and false is returned.
bool BareCopy(const std::string &from, const std::string &to) {
    HANDLE in = ::CreateFileW(Wide(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    ::GetFileSizeEx(in, &size);
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    bool ok = ::ReadFile(in, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
              read == bytes.size();
    ::CloseHandle(in);
    HANDLE out = ::CreateFileW(Wide(to).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    ok = ok &&
         ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
    return ::CloseHandle(out) && ok;
}

// Sharing read, write and delete lets this open a file that another handle holds for writing or
// for deletion. A read failure partway through gives nullopt, never partial bytes.
std::optional<std::string> ReadShared(const std::string &path) {
    HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string out;
    char buffer[65536];
    DWORD n = 0;
    bool ok = true;
    while ((ok = ::ReadFile(h, buffer, sizeof buffer, &n, nullptr)) && n > 0) out.append(buffer, n);
    ::CloseHandle(h);
    if (!ok) return std::nullopt;
    return out;
}

// Sharing only reading means that, while the handle is held, other opens for writing or deletion
// fail. The handle comes back as an integer, or -1 on failure, and ReleaseFile closes it.
std::intptr_t HoldAsWriter(const std::string &path) {
    HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
}

void ReleaseFile(std::intptr_t held) { ::CloseHandle(reinterpret_cast<HANDLE>(held)); }

// Checks only that DELETE access is granted and deletes nothing. Open-reparse-point makes a link
// be checked itself.
bool OpensForDeletion(const std::string &path) {
    HANDLE h = ::CreateFileW(Wide(path).c_str(), DELETE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

// A path that fills the buffer (n >= size) may be cut, so it gives -1. QUINDRAL_CHILD is set just
// around CreateProcessW: the child inherits the environment at creation, and the variable is then
// removed from this program. A child still running after 60 s reports STILL_ACTIVE, which gives
// -1.
int RunThisProgramAsChild(const std::string &arguments, const std::string &value) {
    std::wstring program(MAX_PATH, L'\0');
    DWORD n = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (n == 0 || n >= program.size()) return -1;
    program.resize(n);
    std::wstring commandLine = L"\"" + program + L"\" " + Wide(arguments);
    ::SetEnvironmentVariableW(L"QUINDRAL_CHILD", Wide(value).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                    nullptr, nullptr, &startup, &process);
    ::SetEnvironmentVariableW(L"QUINDRAL_CHILD", nullptr);
    if (!started) return -1;
    ::WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    bool got = ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return got && code != STILL_ACTIVE ? static_cast<int>(code) : -1;
}

}  // namespace Win32Testing
