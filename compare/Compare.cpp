// Change detection, the report and the log file's name.
#include "compare/Compare.h"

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
class SectionIndex {
public:
    struct Name {
        std::string_view bytes;  // the name, as it stands in its first slot
        int first;               // that slot
        bool oneStamp;           // every slot of the name holds the stamp of the first
    };

    explicit SectionIndex(int start) : start_(start) {
        const int limit = PrevLimit();
        int count = 0;
        for (int j = start; j < limit && PrevNames[j] != EndMark; ++j) ++count;
        end_ = start + count;
        slotNames_.reserve(static_cast<std::size_t>(count));
        std::size_t size = 2;
        while (size < 2 * static_cast<std::size_t>(count)) size *= 2;
        mask_ = size - 1;
        table_.assign(size, 0);
        names_.reserve(static_cast<std::size_t>(count));
        // The hashes first, so that the cell of a name some way ahead can be asked for
        // while this one is placed: in a section of a million names the table's cells
        // are far apart in memory, and waiting for each in turn is most of the work.
        std::vector<std::uint64_t> hashes(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k)
            hashes[static_cast<std::size_t>(k)] = Hash()(PrevNames[start + k].Bytes());
        constexpr int Ahead = 16;
        for (int j = start; j < start + count; ++j) {
            const std::size_t k = static_cast<std::size_t>(j - start);
            if (j - start + Ahead < count)
                __builtin_prefetch(&table_[static_cast<std::size_t>(hashes[k + Ahead]) & mask_], 1);
            const std::string_view name = PrevNames[j].Bytes();
            const std::uint64_t hash = hashes[k];
            std::uint64_t &cell = table_[Cell(name, hash)];
            if (cell == 0) {
                names_.push_back({name, j, true});
                cell = Tag(hash) | names_.size();
                slotNames_.push_back(static_cast<std::uint32_t>(names_.size() - 1));
                continue;
            }
            slotNames_.push_back(static_cast<std::uint32_t>(Number(cell)));
            Name &known = names_[Number(cell)];
            if (known.oneStamp && PrevStamps[j] != PrevStamps[known.first]) known.oneStamp = false;
        }
    }

    // The previous entries of `name`, or none.
    const Name *Find(const AnsiString &name) const {
        const std::string_view bytes = name.Bytes();
        const std::uint64_t cell = table_[Cell(bytes, Hash()(bytes))];
        return cell == 0 ? nullptr : &names_[Number(cell)];
    }

    // The previous entries of the name in `slot`, where that slot is in the section;
    // otherwise none.
    const Name *At(int slot) const {
        if (slot < start_ || slot >= end_) return nullptr;
        return &names_[slotNames_[static_cast<std::size_t>(slot - start_)]];
    }
    int Start() const { return start_; }
    int Count() const { return end_ - start_; }

private:
    // The hash's upper 32 bits, kept in the cell beside the name's number, so that a
    // probe reads a name's bytes only where they agree; its lower bits pick the cell.
    static std::uint64_t Tag(std::uint64_t hash) { return hash & ~std::uint64_t{0xFFFFFFFFu}; }
    // The index into names_ that a filled cell holds.
    static std::size_t Number(std::uint64_t cell) {
        return static_cast<std::size_t>(cell & 0xFFFFFFFFu) - 1;
    }

    // The cell that holds `name`, or the empty cell where it would go (open addressing,
    // the table at most half full).
    std::size_t Cell(std::string_view name, std::uint64_t hash) const {
        const std::uint64_t tag = Tag(hash);
        for (std::size_t at = static_cast<std::size_t>(hash) & mask_;; at = (at + 1) & mask_) {
            const std::uint64_t cell = table_[at];
            if (cell == 0) return at;
            if ((cell & ~std::uint64_t{0xFFFFFFFFu}) == tag && names_[Number(cell)].bytes == name)
                return at;
        }
    }

    int start_ = 0;
    int end_ = 0;  // the end mark's slot, or the first slot past the loaded ones
    std::vector<Name> names_;
    // For each slot of the section, the index into names_ of its name.
    std::vector<std::uint32_t> slotNames_;
    // Tag() of the name's hash and 1 + its index into names_; 0: empty.
    std::vector<std::uint64_t> table_;
    std::size_t mask_ = 0;
};

// For each current entry from `slot` up to the section's end mark, the previous entries
// of its name in `previous` (none where it has none). Both passes over a section use
// them, so that each name is looked up once.
using Matches = std::vector<const SectionIndex::Name *>;

Matches Match(const SectionIndex &previous, int slot) {
    Matches matches;
    matches.reserve(static_cast<std::size_t>(previous.Count()) + 1);
    // A folder is listed in the same order at each scan, so the slot after the last one
    // found is tried first: where little has changed, both lists are read side by side
    // and hardly a name is looked up.
    int next = previous.Start();
    for (; NowNames[slot] != EndMark; ++slot) {
        const AnsiString &name = NowNames[slot];
        const SectionIndex::Name *known = previous.At(next);
        if (known != nullptr && PrevNames[next] == name) {
            ++next;
        } else {
            known = previous.Find(name);
            if (known != nullptr) next = known->first + 1;
        }
        matches.push_back(known);
    }
    return matches;
}

// The report line of the current entry at ListIndex: 7 blanks, the name padded up to
// 35 bytes (but by no more than padLimit blanks), 2 blanks, the stamp.
void AppendEntryLine(TStrings *report, int padLimit) {
    const std::string &name = NowNames[ListIndex].Bytes();
    const std::string &stamp = NowStamps[ListIndex].Bytes();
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

// The passes, on the matches of the current section at ListIndex.
void Rewritten(TStrings *report, const Matches &matches) {
    FoundAny = 0;
    for (std::size_t k = 0; NowNames[ListIndex] != EndMark; ++k, ++ListIndex) {
        const SectionIndex::Name *known = matches[k];
        if (known != nullptr &&
            (!known->oneStamp || PrevStamps[known->first] != NowStamps[ListIndex])) {
            AppendEntryLine(report, 25);
            FoundAny = 1;
        }
    }
}

void Added(TStrings *report, const Matches &matches) {
    FoundAny = 0;
    for (std::size_t k = 0; NowNames[ListIndex] != EndMark; ++k, ++ListIndex) {
        if (matches[k] == nullptr) {
            AppendEntryLine(report, 20);
            FoundAny = 1;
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
    const SectionIndex previous(PrevStart);
    Rewritten(Report, Match(previous, ListIndex));
}

void FindAdded(TStrings *Report) {
    const SectionIndex previous(PrevStart);
    Added(Report, Match(previous, ListIndex));
}

void CompareAndReport(TStrings *Report) {
    // The System section follows the first end mark. Where the loaded slots hold none,
    // the Windows section ends with them and the System section is taken as empty:
    // PrevSystemStart is then one past the last loaded slot (1 when none was loaded),
    // so the passes over it find nothing to compare with and the gate stays open.
    const int limit = PrevLimit();
    int firstMark = 0;
    while (firstMark < limit && PrevNames[firstMark] != EndMark) ++firstMark;
    PrevSystemStart = firstMark + 1;
    // Each previous section is indexed once, and each current name looked up once, for
    // both passes over its section.
    int nowSystemStart = 0;
    while (NowNames[nowSystemStart] != EndMark) ++nowSystemStart;
    ++nowSystemStart;
    const SectionIndex windowsIndex(0);
    const Matches windows = Match(windowsIndex, 0);
    const SectionIndex systemIndex(PrevSystemStart);
    const Matches system = Match(systemIndex, nowSystemStart);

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
