// The file search on TSearchRec over FindFirstFileW/FindNextFileW/FindClose: entries in
// the order Windows gives them (nothing is sorted here), attributes as Windows gives
// them, the last-write time as the local time of its own date.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <string>

#include "platform/host/win32/WinText.hpp"
#include "platform/rtl/DateTimeInternal.hpp"
#include "platform/rtl/SysUtils.hpp"

namespace {

// The attribute bits that must be asked for to be reported.
constexpr int kSpecial = faHidden | faSysFile | faVolumeID | faDirectory;

// The local time of a file time by the current time zone's rules for that date (Windows
// applies today's rules to every year); false where Windows cannot convert it.
bool LocalTime(const FILETIME &fileTime, SYSTEMTIME &local) {
    SYSTEMTIME utc{};
    return ::FileTimeToSystemTime(&fileTime, &utc) &&
           ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
}

// The name the search reports for an entry. Until both hosts share one rule for names
// that code page 932 does not hold exactly or that Windows cannot hold (their 8.3 form),
// such a name is converted character by character, "?" for each character the code page
// lacks. Windows' best fit and cAlternateFileName are never used: the first names no
// file, Wine's second can hold ":".
AnsiString ListedName(const wchar_t *name) {
    return AnsiString::FromBytes(WinText::ToCp932Lossy(name));
}

// The folder a search path lists, for the stamp of its dot entries.
std::wstring FolderOf(const std::wstring &path) {
    std::size_t split = path.find_last_of(L"\\/");
    if (split == std::wstring::npos) {
        return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) + L"." : L".";
    }
    return path.substr(0, split + 1) + L".";
}

}  // namespace

struct TSearchListing {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring folder;  // the folder listed, as Windows takes it
    bool dotStampRead = false;
    FILETIME dotStamp{};  // the folder's creation time, for "." and ".."

    TSearchListing() = default;
    TSearchListing(const TSearchListing &) = delete;
    TSearchListing &operator=(const TSearchListing &) = delete;
    ~TSearchListing() {
        if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
    }
};

namespace {

// Fills the record from the entry Windows found; false when its time cannot be
// converted, which leaves it out as the POSIX host leaves out what it cannot describe.
bool Fill(TSearchRec &rec, TSearchListing &listing, const WIN32_FIND_DATAW &data) {
    FILETIME written = data.ftLastWriteTime;
    // "." and ".." take the listed folder's creation time.
    if (std::wstring_view(data.cFileName) == L"." || std::wstring_view(data.cFileName) == L"..") {
        if (!listing.dotStampRead) {
            WIN32_FILE_ATTRIBUTE_DATA folder{};
            listing.dotStamp =
                ::GetFileAttributesExW(listing.folder.c_str(), GetFileExInfoStandard, &folder)
                    ? folder.ftCreationTime
                    : data.ftCreationTime;
            listing.dotStampRead = true;
        }
        written = listing.dotStamp;
    }
    SYSTEMTIME local{};
    if (!LocalTime(written, local)) return false;
    int year = local.wYear;
    int sec = local.wSecond & ~1;  // the packed form's two seconds
    rec.TimeStamp = DateTimeInternal::FromLocalFields(year, local.wMonth, local.wDay, local.wHour,
                                                      local.wMinute, sec);
    // A year the packed form cannot hold gets no packed time; the value still holds it.
    if (year >= 1980 && year <= 2107) {
        unsigned date =
            static_cast<unsigned>(((year - 1980) << 9) | (local.wMonth << 5) | local.wDay);
        unsigned time =
            static_cast<unsigned>((local.wHour << 11) | (local.wMinute << 5) | (sec / 2));
        rec.Time = static_cast<int>((date << 16) | time);
    } else {
        rec.Time = 0;
    }
    std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rec.Size = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    rec.Attr = static_cast<int>(data.dwFileAttributes);
    rec.Name = ListedName(data.cFileName);
    return true;
}

// Moves the open search on to the next entry it may report, starting with `data`; 0 or
// Windows' error code (ERROR_NO_MORE_FILES at the end).
int FindMatching(TSearchRec &rec, TSearchListing &listing, WIN32_FIND_DATAW &data) {
    for (;;) {
        if ((static_cast<int>(data.dwFileAttributes) & rec.ExcludeAttr) == 0 &&
            Fill(rec, listing, data)) {
            return 0;
        }
        if (!::FindNextFileW(listing.handle, &data)) return static_cast<int>(::GetLastError());
    }
}

}  // namespace

// Stands for FindFirst on FindFirstFileW: 0 with the first entry, or Windows' error code
// with no search open.
int SearchFirst(const AnsiString &path, int attr, TSearchRec &rec) {
    rec.FindHandle.reset();
    rec.ExcludeAttr = ~attr & kSpecial;
    std::optional<std::wstring> windows = WinText::ToWindowsPath(path);
    if (!windows) return ERROR_FILE_NOT_FOUND;  // no file has a name the code page lacks

    auto listing = std::make_shared<TSearchListing>();
    WIN32_FIND_DATAW data{};
    listing->handle = ::FindFirstFileW(windows->c_str(), &data);
    if (listing->handle == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
    listing->folder = FolderOf(*windows);
    int result = FindMatching(rec, *listing, data);
    if (result == 0) rec.FindHandle = std::move(listing);
    return result;
}

// Stands for FindNext on FindNextFileW: 0 with the next entry, else Windows' error code.
int SearchNext(TSearchRec &rec) {
    if (!rec.FindHandle) return ERROR_INVALID_HANDLE;
    WIN32_FIND_DATAW data{};
    if (!::FindNextFileW(rec.FindHandle->handle, &data)) return static_cast<int>(::GetLastError());
    return FindMatching(rec, *rec.FindHandle, data);
}

// Stands for FindClose: ends the open search; does nothing when none is open.
void SearchClose(TSearchRec &rec) { rec.FindHandle.reset(); }
