// The file search's host calls (platform/rtl/FileSearchHost.hpp) over FindFirstFileW,
// FindNextFileW and FindClose: the entries in the order Windows gives them (nothing is
// sorted here), with the attributes Windows gives them, the last-write time as the local
// time of its own date, and the names FileNames gives them, as on every host.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/win32/WinText.hpp"
#include "platform/rtl/DateTimeInternal.hpp"
#include "platform/rtl/FileNames.hpp"
#include "platform/rtl/FileSearchHost.hpp"
#include "platform/rtl/HostServices.hpp"
#include "platform/rtl/SysUtils.hpp"

namespace {

using FileSearchHost::Entry;

std::u16string U16(const wchar_t *text) {
    std::u16string out;
    for (; *text != L'\0'; ++text) out += static_cast<char16_t>(*text);
    return out;
}

bool IsDot(const wchar_t *name) {
    return std::wstring_view(name) == L"." || std::wstring_view(name) == L"..";
}

// Fills the entry's times from a file time: the local time by the current time zone's
// rules for that date (Windows applies today's rules to every year); false where Windows
// cannot convert it.
bool SetTime(const FILETIME &fileTime, Entry &e) {
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&fileTime, &utc) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return false;
    }
    FileSearchHost::SetLocalTime(e, local.wYear, local.wMonth, local.wDay, local.wHour,
                                 local.wMinute, local.wSecond);
    return true;
}

// Fills the entry from what Windows found, but for its name; false when its time cannot be
// converted, which leaves it out.
bool Describe(const WIN32_FIND_DATAW &data, const FILETIME &time, Entry &e) {
    e.attr = static_cast<int>(data.dwFileAttributes);
    std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    e.size = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    return SetTime(time, e);
}

// Every entry of the folder, "." and ".." included, in the order Windows gives them; false
// with Windows' error where the folder cannot be listed. `brokenOff` is the error with
// which FindNextFileW broke the listing off before its end, else 0.
bool ReadFolder(const std::wstring &folder, std::vector<WIN32_FIND_DATAW> &found, int &error,
                int &brokenOff) {
    brokenOff = 0;
    WIN32_FIND_DATAW data{};
    HANDLE h = ::FindFirstFileW((folder + L"*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(::GetLastError());
        // A folder that is a file is not there as a folder: Windows says ERROR_DIRECTORY,
        // Wine ERROR_INVALID_NAME.
        if (error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME) error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    do {
        found.push_back(data);
    } while (::FindNextFileW(h, &data));
    DWORD end = ::GetLastError();
    if (end != ERROR_NO_MORE_FILES) brokenOff = static_cast<int>(end);
    ::FindClose(h);
    return true;
}

// The names of the folder's entries ("." and ".." left out of `entries`, which holds the
// index of each in `found`).
FileNames::Folder NameFolder(const std::vector<WIN32_FIND_DATAW> &found,
                             std::vector<std::size_t> &entries) {
    std::vector<FileNames::HostName> names;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (IsDot(found[i].cFileName)) continue;
        entries.push_back(i);
        names.push_back({U16(found[i].cFileName), {}, {}});
    }
    return FileNames::NameFolder(names);
}

// The time of the folder's "." and "..": the time the folder was made, or its last-write
// time while tests ask for that (PlatformTesting::UseBirthTimes).
bool MadeTime(const std::wstring &folder, FILETIME &made) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW((folder + L".").c_str(), GetFileExInfoStandard, &data)) {
        return false;
    }
    made = DateTimeInternal::BirthTimesUsed() ? data.ftCreationTime : data.ftLastWriteTime;
    return true;
}

// The folder as Windows names it and the pattern as UTF-16; false where either is no path
// or text of the code page, which names no entry.
bool Prepare(const AnsiString &folder, const AnsiString &pattern, std::wstring &windowsFolder,
             std::u16string &wanted) {
    std::optional<std::wstring> converted = WinText::ToWindowsPath(folder);
    if (!converted || !HostServices::Cp932ToUtf16(pattern.Bytes(), wanted)) return false;
    windowsFolder = std::move(*converted);
    return true;
}

}  // namespace

namespace FileSearchHost {

int ListMatching(const AnsiString &folderName, const AnsiString &pattern,
                 std::vector<Entry> &entries, int &brokenOff) {
    brokenOff = 0;
    std::wstring folder;
    std::u16string wanted;
    if (!Prepare(folderName, pattern, folder, wanted)) return ERROR_FILE_NOT_FOUND;
    std::vector<WIN32_FIND_DATAW> found;
    int error = 0;
    if (!ReadFolder(folder, found, error, brokenOff)) return error;
    std::vector<std::size_t> named;
    FileNames::Folder names = NameFolder(found, named);
    FILETIME made{};
    bool haveMade = MadeTime(folder, made);
    std::size_t next = 0;  // the next of `named`
    for (std::size_t i = 0; i < found.size(); ++i) {
        const WIN32_FIND_DATAW &data = found[i];
        Entry e;
        // "." and ".." (Windows gives them but at a drive's root) carry the time the listed
        // folder was made.
        if (IsDot(data.cFileName)) {
            if (haveMade && FileNames::MatchesPattern(U16(data.cFileName), wanted) &&
                Describe(data, made, e)) {
                e.name = AnsiString::FromBytes(WinText::ToCp932Lossy(data.cFileName));
                entries.push_back(std::move(e));
            }
            continue;
        }
        FileNames::Listed &listed = names.listed[next++];
        if (!Matches(U16(data.cFileName), listed, wanted)) continue;
        if (!Describe(data, data.ftLastWriteTime, e)) continue;
        e.name = std::move(listed.name);
        entries.push_back(std::move(e));
    }
    return 0;
}

int FindEntry(const AnsiString &path, const AnsiString &folderName, Entry &entry) {
    // A path with bytes that are no characters names no file.
    std::optional<std::wstring> folder = WinText::ToWindowsPath(folderName);
    std::optional<std::wstring> whole = WinText::ToWindowsPath(path);
    if (!folder || !whole) return ERROR_FILE_NOT_FOUND;
    WIN32_FIND_DATAW data{};
    HANDLE h = ::FindFirstFileW(whole->c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
    ::FindClose(h);
    if (!Describe(data, data.ftLastWriteTime, entry)) return ERROR_FILE_NOT_FOUND;
    FileNames::HostName host{U16(data.cFileName), {}, {}};
    std::string bytes;
    if (FileNames::IsHeld(host, &bytes)) {
        entry.name = AnsiString::FromBytes(bytes);
        return 0;
    }
    // Its short name may have given way to another entry's of the folder.
    entry.name = AnsiString::FromBytes(FileNames::ShortName(host));
    std::vector<WIN32_FIND_DATAW> found;
    int error = 0;
    int brokenOff = 0;
    std::vector<std::size_t> named;
    if (ReadFolder(*folder, found, error, brokenOff)) {
        FileNames::Folder names = NameFolder(found, named);
        for (std::size_t k = 0; k < named.size(); ++k) {
            if (std::wstring_view(found[named[k]].cFileName) == data.cFileName) {
                entry.name = names.listed[k].name;
            }
        }
    }
    return 0;
}

}  // namespace FileSearchHost
