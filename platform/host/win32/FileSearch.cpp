// The file search on TSearchRec over FindFirstFileW, FindNextFileW and FindClose: the
// entries in the order Windows gives them (nothing is sorted here), with the attributes
// Windows gives them, the last-write time as the local time of its own date, and the
// names FileNames gives them, as on every host.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/win32/WinText.hpp"
#include "platform/rtl/DateTimeInternal.hpp"
#include "platform/rtl/FileNames.hpp"
#include "platform/rtl/HostServices.hpp"
#include "platform/rtl/SysUtils.hpp"

namespace {

// The attribute bits that must be asked for to be reported.
constexpr int kSpecial = faHidden | faSysFile | faVolumeID | faDirectory;

struct Entry {
    AnsiString name;  // as reported
    int attr = 0;
    int time = 0;
    TDateTime stamp = 0;
    int size = 0;
};

std::u16string U16(const wchar_t *text) {
    std::u16string out;
    for (; *text != L'\0'; ++text) out += static_cast<char16_t>(*text);
    return out;
}

bool IsDot(const wchar_t *name) {
    return std::wstring_view(name) == L"." || std::wstring_view(name) == L"..";
}

// Fills the entry's times from a file time: the local time by the current time zone's
// rules for that date (Windows applies today's rules to every year), floored to the packed
// form's two seconds; false where Windows cannot convert it.
bool SetTime(const FILETIME &fileTime, Entry &e) {
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&fileTime, &utc) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return false;
    }
    int year = local.wYear;
    int sec = local.wSecond & ~1;
    e.stamp = DateTimeInternal::FromLocalFields(year, local.wMonth, local.wDay, local.wHour,
                                                local.wMinute, sec);
    // A year the packed form cannot hold gets no packed time; the value still holds it.
    if (year >= 1980 && year <= 2107) {
        unsigned date =
            static_cast<unsigned>(((year - 1980) << 9) | (local.wMonth << 5) | local.wDay);
        unsigned time =
            static_cast<unsigned>((local.wHour << 11) | (local.wMinute << 5) | (sec / 2));
        e.time = static_cast<int>((date << 16) | time);
    } else {
        e.time = 0;
    }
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
// with Windows' error where the folder cannot be listed.
bool ReadFolder(const std::wstring &folder, std::vector<WIN32_FIND_DATAW> &found, int &error) {
    WIN32_FIND_DATAW data{};
    HANDLE h = ::FindFirstFileW((folder + L"*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(::GetLastError());
        return false;
    }
    do {
        found.push_back(data);
    } while (::FindNextFileW(h, &data));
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

bool HasWildcard(const AnsiString &s) { return s.Pos("*") > 0 || s.Pos("?") > 0; }

// Each entry is handed out once, so its name moves into the record.
void Fill(TSearchRec &rec, Entry &e) {
    rec.Name = std::move(e.name);
    rec.Attr = e.attr;
    rec.Time = e.time;
    rec.TimeStamp = e.stamp;
    rec.Size = e.size;
}

}  // namespace

struct TSearchListing {
    std::vector<Entry> entries;
    std::size_t next = 0;
};

// Stands for FindFirst on FindFirstFileW: 0 with the first entry, else Windows' error
// code, with no search open.
int SearchFirst(const AnsiString &path, int attr, TSearchRec &rec) {
    rec.FindHandle.reset();
    rec.ExcludeAttr = ~attr & kSpecial;

    // Split off the last component, minding the second byte of double-byte characters.
    const std::string &b = path.Bytes();
    std::size_t split = std::string::npos;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (IsCp932LeadByte(static_cast<unsigned char>(b[i])) && i + 1 < b.size()) {
            ++i;
        } else if (b[i] == '\\' || b[i] == '/') {
            split = i;
        }
    }
    std::size_t nameAt = split == std::string::npos ? 0 : split + 1;
    if (split == std::string::npos && b.size() >= 2 && b[1] == ':') nameAt = 2;
    AnsiString pattern = AnsiString::FromBytes(std::string_view(b).substr(nameAt));
    std::optional<std::wstring> folder =
        WinText::ToWindowsPath(AnsiString::FromBytes(std::string_view(b).substr(0, nameAt)));
    // A name that is no text of the code page names no entry.
    std::u16string wanted;
    if (pattern.IsEmpty() || !folder || !HostServices::Cp932ToUtf16(pattern.Bytes(), wanted)) {
        return ERROR_FILE_NOT_FOUND;
    }

    auto listing = std::make_shared<TSearchListing>();
    if (HasWildcard(pattern)) {
        std::vector<WIN32_FIND_DATAW> found;
        int error = 0;
        if (!ReadFolder(*folder, found, error)) return error;
        std::vector<std::size_t> entries;
        FileNames::Folder names = NameFolder(found, entries);
        FILETIME made{};
        bool haveMade = MadeTime(*folder, made);
        std::size_t next = 0;  // the next of `entries`
        for (std::size_t i = 0; i < found.size(); ++i) {
            const WIN32_FIND_DATAW &data = found[i];
            Entry e;
            // "." and ".." (Windows gives them but at a drive's root) carry the time the
            // listed folder was made.
            if (IsDot(data.cFileName)) {
                if (haveMade && FileNames::MatchesPattern(U16(data.cFileName), wanted) &&
                    Describe(data, made, e)) {
                    e.name = AnsiString::FromBytes(WinText::ToCp932Lossy(data.cFileName));
                    listing->entries.push_back(std::move(e));
                }
                continue;
            }
            FileNames::Listed &listed = names.listed[next++];
            // A pattern matches an entry by its long name or by its short name.
            if (!FileNames::MatchesPattern(U16(data.cFileName), wanted)) {
                const std::string &shortName = listed.name.Bytes();
                if (!listed.isShort ||
                    !FileNames::MatchesPattern(std::u16string(shortName.begin(), shortName.end()),
                                               wanted)) {
                    continue;
                }
            }
            if (!Describe(data, data.ftLastWriteTime, e)) continue;
            e.name = std::move(listed.name);
            listing->entries.push_back(std::move(e));
        }
    } else {
        std::optional<std::wstring> whole = WinText::ToWindowsPath(path);
        WIN32_FIND_DATAW data{};
        HANDLE h = whole ? ::FindFirstFileW(whole->c_str(), &data) : INVALID_HANDLE_VALUE;
        if (h == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
        ::FindClose(h);
        Entry e;
        if (!Describe(data, data.ftLastWriteTime, e)) return ERROR_FILE_NOT_FOUND;
        FileNames::HostName name{U16(data.cFileName), {}, {}};
        std::string bytes;
        if (FileNames::IsHeld(name, &bytes)) {
            e.name = AnsiString::FromBytes(bytes);
        } else {
            // Its short name may have given way to another entry's of the folder.
            e.name = AnsiString::FromBytes(FileNames::ShortName(name));
            std::vector<WIN32_FIND_DATAW> found;
            int error = 0;
            std::vector<std::size_t> entries;
            if (ReadFolder(*folder, found, error)) {
                FileNames::Folder names = NameFolder(found, entries);
                for (std::size_t k = 0; k < entries.size(); ++k) {
                    if (std::wstring_view(found[entries[k]].cFileName) == data.cFileName) {
                        e.name = names.listed[k].name;
                    }
                }
            }
        }
        listing->entries.push_back(std::move(e));
    }

    // Entries with a special bit that was not asked for are passed over.
    std::erase_if(listing->entries,
                  [&](const Entry &e) { return (e.attr & rec.ExcludeAttr) != 0; });
    if (listing->entries.empty()) return ERROR_FILE_NOT_FOUND;
    Fill(rec, listing->entries[0]);
    listing->next = 1;
    rec.FindHandle = std::move(listing);
    return 0;
}

// Stands for FindNext: 0 with the next entry, else ERROR_NO_MORE_FILES.
int SearchNext(TSearchRec &rec) {
    if (!rec.FindHandle) return ERROR_INVALID_HANDLE;
    TSearchListing &l = *rec.FindHandle;
    if (l.next >= l.entries.size()) return ERROR_NO_MORE_FILES;
    Fill(rec, l.entries[l.next++]);
    return 0;
}

// Stands for FindClose: ends the open search; does nothing when none is open.
void SearchClose(TSearchRec &rec) { rec.FindHandle.reset(); }
