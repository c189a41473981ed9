// Change detection, the report and the log file's name.
#include "compare/Compare.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "scan/RunState.h"
#include "scan/Scan.h"

namespace {

const AnsiString EndMark = "*";

// The walks over the previous lists stop at the slots the last load or copy filled,
// whatever those slots hold: a section that lacks its end mark ends there.
int PrevLimit() {
    int limit = PrevCount;
    if (limit > PrevNames.Length()) limit = PrevNames.Length();
    if (limit > PrevStamps.Length()) limit = PrevStamps.Length();
    return limit;
}

// Whether two texts hold the same bytes. Inline, eight bytes at a time: the comparison
// makes two of these for each entry, most of them of 16 to 40 bytes that agree.
bool Same(const AnsiString &a, const AnsiString &b) {
    const std::string_view x = a.Bytes();
    const std::string_view y = b.Bytes();
    std::size_t size = x.size();
    if (size != y.size()) return false;
    const char *p = x.data();
    const char *q = y.data();
    for (; size >= 8; size -= 8, p += 8, q += 8) {
        std::uint64_t u, v;
        std::memcpy(&u, p, 8);
        std::memcpy(&v, q, 8);
        if (u != v) return false;
    }
    for (; size > 0; --size, ++p, ++q)
        if (*p != *q) return false;
    return true;
}

// The hash of a name's bytes under a key drawn once per process (SipHash-1-3). The
// names come from the snapshot file, which whoever may write the data folder can shape;
// with a key no file can know, no file can send its names to one run of the table's
// cells and make each lookup a walk of the section again.
class NameHash {
public:
    NameHash() {
        std::uint64_t key[2] = {0, 0};
        try {
            std::random_device device;
            for (std::uint64_t &k : key) k = std::uint64_t{device()} << 32 ^ device();
        } catch (...) {
            // No random source: the clock and the program's place in memory still vary.
        }
        key[0] ^=
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        key[1] ^= reinterpret_cast<std::uintptr_t>(&key);
        k0_ = key[0];
        k1_ = key[1];
    }

    std::uint64_t operator()(std::string_view bytes) const {
        std::uint64_t v0 = k0_ ^ 0x736f6d6570736575u, v1 = k1_ ^ 0x646f72616e646f6du;
        std::uint64_t v2 = k0_ ^ 0x6c7967656e657261u, v3 = k1_ ^ 0x7465646279746573u;
        auto round = [&] {
            v0 += v1, v1 = std::rotl(v1, 13), v1 ^= v0, v0 = std::rotl(v0, 32);
            v2 += v3, v3 = std::rotl(v3, 16), v3 ^= v2;
            v0 += v3, v3 = std::rotl(v3, 21), v3 ^= v0;
            v2 += v1, v1 = std::rotl(v1, 17), v1 ^= v2, v2 = std::rotl(v2, 32);
        };
        const std::size_t size = bytes.size();
        const char *p = bytes.data();
        std::size_t left = size;
        for (; left >= 8; left -= 8, p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            v3 ^= word;
            round();
            v0 ^= word;
        }
        std::uint64_t last = static_cast<std::uint64_t>(size) << 56;
        for (std::size_t i = 0; i < left; ++i)
            last |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        v3 ^= last;
        round();
        v0 ^= last;
        v2 ^= 0xff;
        round();
        round();
        round();
        return v0 ^ v1 ^ v2 ^ v3;
    }

private:
    std::uint64_t k0_ = 0, k1_ = 0;
};

const NameHash &Hash() {
    static const NameHash hash;
    return hash;
}

// The names of one previous section, from its first slot up to its end mark (or the
// last loaded slot), so that each current entry finds its previous entries at once
// rather than by a walk over the whole section. A name may stand more than once (no
// scan makes that, a snapshot file may hold it): an entry is rewritten when any of its
// previous entries has another stamp, which is the case whenever they disagree among
// themselves, and otherwise when their one stamp differs from the current one.
// A name is known by its first slot, counted from the section's start; the index holds
// no copy of any text: its table's cells (two to four for each slot) and five bytes for
// each slot.
class SectionIndex {
public:
    // No previous entry of the name.
    static constexpr std::int32_t None = -1;

    // `end` is the end mark's slot, or the first slot past the loaded ones. The slots
    // are placed in the index in their order by Place and PlaceAll, and the index may
    // be asked only once all are.
    SectionIndex(int start, int end) : start_(start), end_(end) {
        const std::size_t count = static_cast<std::size_t>(end - start);
        std::size_t size = 2;
        while (size < 2 * count) size *= 2;
        mask_ = size - 1;
        table_.assign(size, 0);
        firstOf_.resize(count);
        mixed_.assign(count, 0);
        for (std::size_t k = 0; k < Ahead && k < count; ++k) hashes_[k] = HashAt(k);
    }

    // Places the next slot of the section, `slot` (counted from the list's start).
    void Place(int slot) {
        const std::size_t k = static_cast<std::size_t>(slot - start_);
        const std::size_t count = static_cast<std::size_t>(end_ - start_);
        // The hash of the name some slots ahead is made now, and its cell asked for,
        // so that it is near when that name is placed: in a section of a million names
        // the table's cells are far apart in memory, and waiting for each in turn is
        // most of the work.
        const std::uint64_t hash = hashes_[k % Ahead];
        if (k + Ahead < count) {
            const std::uint64_t later = HashAt(k + Ahead);
            hashes_[k % Ahead] = later;
            __builtin_prefetch(&table_[static_cast<std::size_t>(later) & mask_], 1);
        }
        std::uint64_t &cell = table_[Cell(PrevNames[slot].Bytes(), hash)];
        if (cell == 0) {
            cell = Tag(hash) | (k + 1);
            firstOf_[k] = static_cast<std::int32_t>(k);
            return;
        }
        const std::int32_t first = Number(cell);
        firstOf_[k] = first;
        if (mixed_[static_cast<std::size_t>(first)] == 0 &&
            !Same(PrevStamps[slot], PrevStamps[start_ + first]))
            mixed_[static_cast<std::size_t>(first)] = 1;
    }

    // Places the slots from `slot` to the section's end.
    void PlaceAll(int slot) {
        for (; slot < end_; ++slot) Place(slot);
    }

    // Whether the name in `slot` (counted from the list's start, in the section) stands
    // in the section with more than one stamp.
    bool Mixed(int slot) const {
        return mixed_[static_cast<std::size_t>(
                   firstOf_[static_cast<std::size_t>(slot - start_)])] != 0;
    }

    // The first slot (from the section's start) of the previous entries of `name`, or
    // None.
    std::int32_t Find(const AnsiString &name) const {
        const std::string_view bytes = name.Bytes();
        const std::uint64_t cell = table_[Cell(bytes, Hash()(bytes))];
        return cell == 0 ? None : Number(cell);
    }

    // The first slot of the name in `slot` (counted from the list's start), where that
    // slot is in the section; otherwise None.
    std::int32_t At(int slot) const {
        if (slot < start_ || slot >= end_) return None;
        return firstOf_[static_cast<std::size_t>(slot - start_)];
    }

    // Whether the current entry at `now` is rewritten against the previous entries
    // whose first slot is `first`.
    bool Rewritten(std::int32_t first, int now) const {
        return mixed_[static_cast<std::size_t>(first)] != 0 ||
               !Same(PrevStamps[start_ + first], NowStamps[now]);
    }

    int Start() const { return start_; }
    int Count() const { return end_ - start_; }

private:
    std::uint64_t HashAt(std::size_t k) const {
        return Hash()(PrevNames[start_ + static_cast<int>(k)].Bytes());
    }
    // The hash's upper 32 bits, kept in the cell beside the name's first slot, so that a
    // probe reads a name's bytes only where they agree; its lower bits pick the cell.
    static std::uint64_t Tag(std::uint64_t hash) { return hash & ~std::uint64_t{0xFFFFFFFFu}; }
    // The first slot that a filled cell holds.
    static std::int32_t Number(std::uint64_t cell) {
        return static_cast<std::int32_t>(cell & 0xFFFFFFFFu) - 1;
    }

    // The cell that holds `name`, or the empty cell where it would go (open addressing,
    // the table at most half full).
    std::size_t Cell(std::string_view name, std::uint64_t hash) const {
        const std::uint64_t tag = Tag(hash);
        for (std::size_t at = static_cast<std::size_t>(hash) & mask_;; at = (at + 1) & mask_) {
            const std::uint64_t cell = table_[at];
            if (cell == 0) return at;
            if ((cell & ~std::uint64_t{0xFFFFFFFFu}) == tag &&
                PrevNames[start_ + Number(cell)].Bytes() == name)
                return at;
        }
    }

    static constexpr std::size_t Ahead = 16;

    int start_ = 0;
    int end_ = 0;
    // The hashes of the names of the next Ahead slots to be placed.
    std::uint64_t hashes_[Ahead] = {};
    // For each slot of the section, the first slot of its name.
    std::vector<std::int32_t> firstOf_;
    // At a name's first slot: 1 where its slots hold more than one stamp.
    std::vector<std::uint8_t> mixed_;
    // Tag() of the name's hash and 1 + its first slot; 0: empty.
    std::vector<std::uint64_t> table_;
    std::size_t mask_ = 0;
};

// The end of the previous section at `start`: its end mark's slot, or the first slot
// past the loaded ones.
int SectionEnd(int start) {
    const int limit = PrevLimit();
    int end = start;
    while (end < limit && PrevNames[end] != EndMark) ++end;
    return end;
}

// What each current entry from `slot` up to the section's end mark is against its
// previous entries in `previous`. Both passes over a section use it, so that each name is
// looked up once, and its stamp compared while its bytes are at hand.
enum class Outcome : std::uint8_t { Unchanged, Rewritten, Added };
using Matches = std::vector<Outcome>;

Matches Match(SectionIndex &previous, int slot) {
    Matches matches;
    matches.reserve(static_cast<std::size_t>(previous.Count()) + 1);
    // A folder is listed in the same order at each scan. As long as both lists agree
    // name by name from the start, each previous slot is placed in the index as its name
    // is compared, so that where nothing has changed each name is read once.
    const int start = previous.Start();
    const int end = start + previous.Count();
    int next = start;
    for (; next < end && NowNames[slot] != EndMark && Same(PrevNames[next], NowNames[slot]);
         ++next, ++slot) {
        previous.Place(next);
        matches.push_back(Same(PrevStamps[next], NowStamps[slot]) ? Outcome::Unchanged
                                                                  : Outcome::Rewritten);
    }
    previous.PlaceAll(next);
    // A name that stands more than once with more than one stamp is rewritten, whatever
    // the stamp of the slot it was found in.
    for (int k = start; k < next; ++k)
        if (previous.Mixed(k)) matches[static_cast<std::size_t>(k - start)] = Outcome::Rewritten;
    // From there on, the slot after the last one found is tried first: where little has
    // changed, both lists are still read side by side and hardly a name is looked up.
    for (; NowNames[slot] != EndMark; ++slot) {
        const AnsiString &name = NowNames[slot];
        std::int32_t known = previous.At(next);
        if (known != SectionIndex::None && Same(PrevNames[next], name)) {
            ++next;
        } else {
            known = previous.Find(name);
            if (known != SectionIndex::None) next = start + known + 1;
        }
        if (known == SectionIndex::None)
            matches.push_back(Outcome::Added);
        else if (previous.Rewritten(known, slot))
            matches.push_back(Outcome::Rewritten);
        else
            matches.push_back(Outcome::Unchanged);
    }
    return matches;
}

// A report line: 7 blanks, the name padded up to 35 bytes (but by no more than padLimit
// blanks), 2 blanks, the stamp.
void AppendEntryLine(TStrings *report, std::string_view name, std::string_view stamp,
                     int padLimit) {
    int pad = 35 - static_cast<int>(name.size());
    if (pad < 0) pad = 0;
    if (pad > padLimit) pad = padLimit;
    // Made in one piece: a report of a million lines is made of a million of these.
    std::string line;
    line.reserve(7 + name.size() + static_cast<std::size_t>(pad) + 2 + stamp.size());
    line.append(7, ' ').append(name).append(static_cast<std::size_t>(pad), ' ');
    line.append(2, ' ').append(stamp);
    report->Add(AnsiString::FromBytes(line));
}

// The report line of the current entry at ListIndex.
void AppendEntryLine(TStrings *report, int padLimit) {
    AppendEntryLine(report, NowNames[ListIndex].Bytes(), NowStamps[ListIndex].Bytes(), padLimit);
}

// The passes, on the matches of the current section at ListIndex.
void Rewritten(TStrings *report, const Matches &matches) {
    FoundAny = 0;
    for (std::size_t k = 0; NowNames[ListIndex] != EndMark; ++k, ++ListIndex) {
        if (matches[k] == Outcome::Rewritten) {
            AppendEntryLine(report, 25);
            FoundAny = 1;
            ++ReportedEntries;
        }
    }
}

void Added(TStrings *report, const Matches &matches) {
    FoundAny = 0;
    for (std::size_t k = 0; NowNames[ListIndex] != EndMark; ++k, ++ListIndex) {
        if (matches[k] == Outcome::Added) {
            AppendEntryLine(report, 20);
            FoundAny = 1;
            ++ReportedEntries;
        }
    }
}

AnsiString WindowsFolderLine() {
    return AnsiString(u8"\u3000\u3000") + DriveText + "\\" + WinDirName + "\\" + u8" ﾌｫﾙﾀﾞｰ 内";
}

AnsiString SystemFolderLine() {
    return AnsiString(u8"\u3000\u3000") + DriveText + "\\" + WinDirName + "\\System\\" +
           u8" ﾌｫﾙﾀﾞｰ 内";
}

// Two decimal digits, with a leading zero.
AnsiString TwoDigits(int n) {
    char digits[] = {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10), 0};
    return digits;
}

}  // namespace

void FindRewritten(TStrings *Report) {
    SectionIndex previous(PrevStart, SectionEnd(PrevStart));
    Rewritten(Report, Match(previous, ListIndex));
}

void FindAdded(TStrings *Report) {
    SectionIndex previous(PrevStart, SectionEnd(PrevStart));
    Added(Report, Match(previous, ListIndex));
}

void CompareAndReport(TStrings *Report) {
    // The System section follows the first end mark. Where the loaded slots hold none,
    // the Windows section ends with them and the System section is taken as empty:
    // PrevSystemStart is then one past the last loaded slot (1 when none was loaded),
    // so the passes over it find nothing to compare with and the gate stays open.
    const int firstMark = SectionEnd(0);
    PrevSystemStart = firstMark + 1;
    // Each previous section is indexed once, and each current name looked up once, for
    // both passes over its section.
    int nowSystemStart = 0;
    while (NowNames[nowSystemStart] != EndMark) ++nowSystemStart;
    ++nowSystemStart;
    SectionIndex windowsIndex(0, firstMark);
    const Matches windows = Match(windowsIndex, 0);
    SectionIndex systemIndex(PrevSystemStart, SectionEnd(PrevSystemStart));
    const Matches system = Match(systemIndex, nowSystemStart);

    ReportedEntries = 0;
    ListIndex = 0;
    PrevStart = 0;
    Report->Add("");
    Report->Add(u8"書き換えによるもの \u3000");
    Report->Add("");
    Report->Add(WindowsFolderLine());
    Rewritten(Report, windows);
    if (!FoundAny) Report->Add(u8"\u3000      \u3000\u3000書き換えられたものは有りません。");
    Report->Add("");
    Report->Add(SystemFolderLine());
    PrevStart = PrevSystemStart;
    ++ListIndex;
    Rewritten(Report, system);
    if (!FoundAny) Report->Add(u8"\u3000\u3000  \u3000    書き換えられたものは有りません。");

    ListIndex = 0;
    PrevStart = 0;
    Report->Add("");
    Report->Add(u8"増加したもの");
    Report->Add("");
    Report->Add(WindowsFolderLine());
    Added(Report, windows);
    if (!FoundAny) Report->Add(u8"\u3000    \u3000\u3000  増加したものは有りません。");
    Report->Add("");
    Report->Add(SystemFolderLine());
    PrevStart = PrevSystemStart;
    ++ListIndex;
    Added(Report, system);
    if (!FoundAny) Report->Add(u8"\u3000\u3000      \u3000増加したものは有りません。");
    Report->Add("");
    Report->Add(AnsiString::StringOfChar(' ', 57) + u8"以上");
    // A folder the scan could not list whole is said after the report, so that the log
    // file and the copy carry it too; where both were listed whole nothing is added.
    for (const FolderOutcome *outcome : {&WindowsOutcome, &SystemOutcome}) {
        AnsiString sentence = FolderSentence(*outcome);
        if (!sentence.IsEmpty()) Report->Add(sentence);
    }

    ListIndex = 0;
}

int ReportRemoved(TStrings *Report) {
    // The sections of both pairs of lists: the previous ones end at their end mark or at
    // the last loaded slot, as the comparison takes them.
    const int limit = PrevLimit();
    int prevStarts[2] = {0, 0}, prevEnds[2] = {0, 0};
    int nowStarts[2] = {0, 0}, nowEnds[2] = {0, 0};
    for (int section = 0, at = 0; section < 2; ++section) {
        prevStarts[section] = at;
        at = prevEnds[section] = SectionEnd(at);
        if (at < limit) ++at;
    }
    for (int section = 0, at = 0; section < 2; ++section) {
        nowStarts[section] = at;
        while (at < NowNames.Length() && NowNames[at] != EndMark) ++at;
        nowEnds[section] = at;
        if (at < NowNames.Length()) ++at;
    }
    int removed = 0;
    Report->Add("");
    Report->Add(u8"削除されたもの");
    Report->Add("");
    // A folder that was not listed whole cannot tell what it lost: its section is passed
    // over, and the sentence that says so closes the list.
    const FolderOutcome *outcomes[2] = {&WindowsOutcome, &SystemOutcome};
    for (int section = 0; section < 2; ++section) {
        const int listing = outcomes[section]->Listing;
        if (listing == FolderUnreadable || listing == FolderCutShort) continue;
        // The current names sorted, each previous one looked up by halves: no name of a
        // snapshot file can make a lookup slower than that.
        std::vector<std::string_view> current;
        current.reserve(static_cast<std::size_t>(nowEnds[section] - nowStarts[section]));
        for (int i = nowStarts[section]; i < nowEnds[section]; ++i)
            current.push_back(NowNames[i].Bytes());
        std::sort(current.begin(), current.end());
        for (int j = prevStarts[section]; j < prevEnds[section]; ++j) {
            const std::string_view name = PrevNames[j].Bytes();
            if (std::binary_search(current.begin(), current.end(), std::string_view(name)))
                continue;
            AppendEntryLine(Report, name, PrevStamps[j].Bytes(), 20);
            ++removed;
        }
    }
    if (removed == 0) Report->Add(u8"\u3000\u3000\u3000\u3000削除されたものは有りません。");
    for (const FolderOutcome *outcome : outcomes) {
        AnsiString sentence = FolderSentence(*outcome);
        if (!sentence.IsEmpty() && outcome->Listing != FolderMissing) Report->Add(sentence);
    }
    return removed;
}

// Where the log file of this scan goes: Z, the year's last two digits, month and day,
// the hour without a leading zero (five time digits before ten o'clock, six after),
// minutes and seconds. The digits come from the scan's date and time values, not from
// their texts, so that a locale whose short date is "yyyy/MM/dd" (today's Japanese
// Windows) or "yyyy/M/d" still gives a name without separators: Z97050390503.log.
AnsiString LogFilePath() {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(NowDateValue, year, month, day);
    DecodeTime(NowTimeValue, hour, minute, second, msec);
    AnsiString hourDigits = hour < 10 ? TwoDigits(hour).SubString(2, 1) : TwoDigits(hour);
    return DriveText + "\\Kavru\\Z" + TwoDigits(year % 100) + TwoDigits(month) + TwoDigits(day) +
           hourDigits + TwoDigits(minute) + TwoDigits(second) + ".log";
}
