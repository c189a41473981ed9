// The file search on TSearchRec, alike on every host, over the host calls of
// FileSearchHost.hpp: the searched path split into its folder and its name or pattern,
// the special attributes left out unless asked for, and the open search's list.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/DateTimeInternal.hpp"
#include "platform/rtl/FileSearchHost.hpp"
#include "platform/rtl/SysUtils.hpp"

using FileSearchHost::Entry;

namespace {

// Windows' error codes of an open search, which it returns as the run-time library does.
constexpr int InvalidHandle = 6;
constexpr int NoMoreFiles = 18;

// The attribute bits that must be asked for to be reported.
constexpr int SpecialBits = faHidden | faSysFile | faVolumeID | faDirectory;

// Each entry is handed out once, so its name moves into the record.
void Fill(TSearchRec &rec, Entry &e) {
    rec.Name = std::move(e.name);
    rec.Attr = e.attr;
    rec.Time = e.time;
    rec.TimeStamp = e.stamp;
    rec.Size = e.size;
}

bool HasWildcard(const AnsiString &s) { return s.Pos("*") > 0 || s.Pos("?") > 0; }

}  // namespace

struct TSearchListing {
    std::vector<Entry> entries;
    std::size_t next = 0;
    int brokenOff = 0;  // where the listing broke off, the error after its last entry
};

// 0 with the first entry, else Windows' error code, with no search open.
int SearchFirst(const AnsiString &path, int attr, TSearchRec &rec) {
    rec.FindHandle.reset();
    rec.ExcludeAttr = ~attr & SpecialBits;

    // Split off the last component, minding the second byte of double-byte characters.
    const std::string_view b = path.Bytes();
    std::size_t split = std::string::npos;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (Cp932CharLength(b, i) == 2) {
            ++i;
        } else if (b[i] == '\\' || b[i] == '/') {
            split = i;
        }
    }
    std::size_t nameAt = split == std::string::npos ? 0 : split + 1;
    if (split == std::string::npos && b.size() >= 2 && b[1] == ':') nameAt = 2;
    AnsiString folder = AnsiString::FromBytes(std::string_view(b).substr(0, nameAt));
    AnsiString pattern = AnsiString::FromBytes(std::string_view(b).substr(nameAt));
    if (pattern.IsEmpty()) return FileSearchHost::FileNotFound;

    auto listing = std::make_shared<TSearchListing>();
    int error = 0;
    if (HasWildcard(pattern)) {
        error = FileSearchHost::ListMatching(folder, pattern, listing->entries, listing->brokenOff);
    } else {
        Entry e;
        error = FileSearchHost::FindEntry(path, folder, e);
        if (error == 0) listing->entries.push_back(std::move(e));
    }
    if (error != 0) return error;

    // Entries with a special bit that was not asked for are passed over.
    std::erase_if(listing->entries,
                  [&](const Entry &e) { return (e.attr & rec.ExcludeAttr) != 0; });
    if (listing->entries.empty())
        return listing->brokenOff != 0 ? listing->brokenOff : FileSearchHost::FileNotFound;
    Fill(rec, listing->entries[0]);
    listing->next = 1;
    rec.FindHandle = std::move(listing);
    return 0;
}

// 0 with the next entry; else ERROR_NO_MORE_FILES, or the error that broke the listing
// off, as FindNextFile gives it.
int SearchNext(TSearchRec &rec) {
    if (!rec.FindHandle) return InvalidHandle;
    TSearchListing &l = *rec.FindHandle;
    if (l.next >= l.entries.size()) return l.brokenOff != 0 ? l.brokenOff : NoMoreFiles;
    Fill(rec, l.entries[l.next++]);
    return 0;
}

void SearchClose(TSearchRec &rec) { rec.FindHandle.reset(); }

namespace FileSearchHost {

void SetLocalTime(Entry &entry, int year, int month, int day, int hour, int minute, int second) {
    int sec = second & ~1;
    if (sec > 58) sec = 58;
    entry.stamp = DateTimeInternal::FromLocalFields(year, month, day, hour, minute, sec);
    // A year the packed form cannot hold gets no packed time; the value still holds it.
    if (year >= 1980 && year <= 2107) {
        unsigned date = static_cast<unsigned>(((year - 1980) << 9) | (month << 5) | day);
        unsigned time = static_cast<unsigned>((hour << 11) | (minute << 5) | (sec / 2));
        entry.time = static_cast<int>((date << 16) | time);
    } else {
        entry.time = 0;
    }
}

bool Matches(std::u16string_view wide, const FileNames::Listed &listed,
             std::u16string_view wanted) {
    if (FileNames::MatchesPattern(wide, wanted)) return true;
    const std::string_view shortName = listed.name.Bytes();
    return listed.isShort &&
           FileNames::MatchesPattern(std::u16string(shortName.begin(), shortName.end()), wanted);
}

}  // namespace FileSearchHost
