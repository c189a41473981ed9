// The snapshot file and its backup. Each file is a replacement (Stdio.hpp): written
// whole to a new file of its own beside the old one, flushed to the disk, and moved
// over the old one only when both files went through, so a failing disk, a power cut
// or a second instance never leaves a snapshot cut short, and nothing planted in the
// data folder is ever written through. The reader takes a file only when it is in the
// written form, so a damaged one cannot send a walk astray; Start then falls back on
// the backup.
#include "snapshot/Snapshot.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Stdio.hpp"
#include "platform/rtl/SysUtils.hpp"
#include "scan/RunState.h"
#include "scan/Scan.h"

namespace {

const AnsiString EndMark = "*";

// A snapshot file that the system did not write in its form.
const AnsiString SBadSnapshot = u8"ﾌｧｲﾙ %s はｽﾅｯﾌﾟｼｮｯﾄの形式ではありません";
// Start compares with the backup: why the snapshot file could not be used, then the
// backup's path, date and time.
const AnsiString SBackupUsed = u8"%s。\n代わりにﾊﾞｯｸｱｯﾌﾟ %s (%s %s) と比較します。";
// Neither file could be used: why, for each, then what was kept, then the new snapshot.
const AnsiString SNeitherUsable = u8"%s。\n%s。\n";
const AnsiString SKept = u8"%s を %s として残しました。\n";
const AnsiString SNewSnapshot = u8"今回の状態を新しいｽﾅｯﾌﾟｼｮｯﾄにしました。";
// The data folder is another user's link, which is not followed.
const AnsiString SForeignDataFolder = u8"ﾌｫﾙﾀﾞｰ %s は他のﾕｰｻﾞｰのﾘﾝｸなので使用できません";
// Neither could be used, and this scan, which did not list every folder, is not stored.
const AnsiString SScanNotStored =
    u8"今回の状態も全部は読めなかったので、ｽﾅｯﾌﾟｼｮｯﾄは作成していません。何も比較していません。";
// The first start's scan did not list every folder: nothing is written.
const AnsiString SFirstNotStored = u8"ｽﾅｯﾌﾟｼｮｯﾄは作成していません。";

// A snapshot file written beside its final place. Until Keep() its new file is
// removed when it is dropped.
class PendingFile {
public:
    explicit PendingFile(AnsiString path) : path_(std::move(path)) {}
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile() {
        if (SnapFile == stream_) SnapFile = nullptr;
        Crt::fdiscard(stream_);
    }

    // Writes the date, the time and both sections of one pair of lists, each walk ending
    // on its end mark, and puts the bytes on the disk. Both end marks must lie within
    // the first `limit` slots, the ones that were filled; where they do not, nothing is
    // written and the result is false. A read-only file at the path is not replaced: the
    // create error, before anything is written.
    bool Write(const AnsiString &date, const AnsiString &time, DynamicArray<AnsiString> &names,
               DynamicArray<AnsiString> &stamps, int limit) {
        if (!Closed(names, limit)) return false;
        stream_ = Crt::fopenreplacement(path_.c_str(), "w+t");
        if (stream_ == nullptr) throw EFCreateError(Format(Consts::SFCreateError, {path_}));
        SnapFile = stream_;
        Line(date, time);
        ListIndex = 0;
        for (int section = 0; section < 2; ++section) {
            do {
                Line(names[ListIndex], stamps[ListIndex]);
                ++ListIndex;
            } while (names[ListIndex - 1] != EndMark);
        }
        ListIndex = 0;
        SnapFile = nullptr;
        if (Crt::fsync(stream_) != 0) throw EWriteError(Consts::SWriteError);
        return true;
    }

    // Moves the written file over the old one.
    void Keep() {
        if (Crt::freplace(stream_) == 0) {
            stream_ = nullptr;
            return;
        }
        if (Crt::ferror(stream_) != 0) throw EWriteError(Consts::SWriteError);
        throw EFCreateError(Format(Consts::SFCreateError, {path_}));
    }

private:
    // True when both sections end within the first `limit` slots.
    static bool Closed(DynamicArray<AnsiString> &names, int limit) {
        int marks = 0;
        for (int i = 0; i < limit && i < names.Length() && marks < 2; ++i)
            if (names[i] == EndMark) ++marks;
        return marks == 2;
    }

    void Line(const AnsiString &first, const AnsiString &second) {
        if (Crt::fprintf(stream_, "%s\n %s\n", first.c_str(), second.c_str()) < 0)
            throw EWriteError(Consts::SWriteError);
    }

    AnsiString path_;
    Crt::FILE *stream_ = nullptr;
};

// Bounds of what a snapshot file may hold, far above any Windows folder (a full one
// holds some tens of thousands of entries, each line a few hundred bytes at most): a
// file beyond them is no snapshot, and is refused before it can fill the memory.
constexpr std::size_t LongestLine = 65536;     // bytes of one line
constexpr std::size_t MostPairs = 1000000;     // entries, both end marks included
constexpr std::size_t MostBytes = 256u << 20;  // bytes of all lines
struct NotInForm {};

// Reads one line whole, with its LF where it has one. False at the end of the file.
// The system's run-time read a line in pieces of 99 bytes and refused it once the
// pieces without its LF held more than LongestLine bytes; the line is refused at just
// that point here too (the first multiple of 99 above LongestLine), and nothing after
// it is read.
bool ReadLine(Crt::FILE *stream, std::string &line) {
    constexpr std::size_t Piece = 99;
    constexpr std::size_t Most = (LongestLine / Piece + 1) * Piece;
    if (!Crt::fgetline(stream, line, Most)) {
        if (Crt::ferror(stream) != 0) throw EReadError(Consts::SReadError);
        return false;
    }
    if (line.back() == '\n') return true;
    // Without its LF: cut at the bound, or the last line of the file.
    if (line.size() > LongestLine) throw NotInForm();
    return true;
}

// The lines of one snapshot file, up to its System end mark, in lists that become the
// previous lists whole: each text is made once, in the slot it keeps.
struct Snapshot {
    AnsiString date;
    AnsiString time;
    DynamicArray<AnsiString> names;
    DynamicArray<AnsiString> stamps;
    int count = 0;
};

// Whether `text` holds a NUL byte: eight bytes at a time, inline, as each of a million
// lines is looked at.
bool HoldsNul(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const char *p = text.data();
    std::size_t left = text.size();
    for (; left >= 8; left -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (((word - ones) & ~word & highs) != 0) return true;
    }
    for (; left > 0; --left, ++p)
        if (*p == '\0') return true;
    return false;
}

// Reads the lines of the open SnapFile, `size` bytes long, up to the stamp line of the
// System end mark; whatever follows is never read. NotInForm where the lines are not in
// the written form.
Snapshot ReadLines(long long size) {
    Snapshot snapshot;
    std::string line;
    std::size_t bytes = 0;
    auto next = [&]() {
        if (!ReadLine(SnapFile, line)) throw NotInForm();
        bytes += line.size();
        if (bytes > MostBytes) throw NotInForm();
        // Trimmed as Trim trims (every byte up to a blank, at both ends), in place: a
        // text is made once for each line, since a million entries make two million.
        std::string_view text(line);
        while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
            text.remove_prefix(1);
        while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
            text.remove_suffix(1);
        // A NUL inside a text is no part of the written form, and would cut the text
        // short when it is written again.
        if (HoldsNul(text)) throw NotInForm();
        return AnsiString::FromBytes(text);
    };
    snapshot.date = next();
    snapshot.time = next();
    int marks = 0;
    int &count = snapshot.count;
    while (marks < 2) {
        if (static_cast<std::size_t>(count) == MostPairs) throw NotInForm();
        // Room for ListSlots pairs first. Then room for as many pairs as the file's
        // size holds at the length of those, and some more, so that the lists of a
        // million entries are made about once; twice the room where that runs out.
        if (count == snapshot.names.Length()) {
            long long room = count < ListSlots ? ListSlots : 2LL * count;
            if (count == ListSlots) {
                const long long likely = size * count / static_cast<long long>(bytes) * 21 / 20;
                if (likely > room) room = likely;
            }
            if (room > static_cast<long long>(MostPairs)) room = MostPairs;
            snapshot.names.SetLength(static_cast<int>(room));
            snapshot.stamps.SetLength(static_cast<int>(room));
        }
        AnsiString &name = snapshot.names[count];
        name = next();
        snapshot.stamps[count] = next();
        if (name == EndMark) ++marks;
        ++count;
    }
    return snapshot;
}

// The lists of `snapshot` as long as the previous lists would be once grown to hold its
// pairs, with the slots past the pairs holding what the previous lists hold there.
void TakeOverTail(Snapshot &snapshot) {
    int names = PrevNames.Length();
    int stamps = PrevStamps.Length();
    while (snapshot.count - 1 >= names) {
        names += ListSlots;
        stamps = names;
    }
    snapshot.names.SetLength(names);
    snapshot.stamps.SetLength(stamps);
    for (int slot = snapshot.count; slot < PrevNames.Length() && slot < names; ++slot)
        snapshot.names[slot] = std::move(PrevNames[slot]);
    for (int slot = snapshot.count; slot < PrevStamps.Length() && slot < stamps; ++slot)
        snapshot.stamps[slot] = std::move(PrevStamps[slot]);
}

// Loads the snapshot file `path` into the previous lists; they change only when the
// whole file is in the written form.
void LoadSnapshot(const AnsiString &path) {
    ListIndex = 0;
    // Opened for reading alone, where the system's run-time was asked for "r+t": that
    // open fails on a read-only file, and a user who protects the snapshot must still
    // be able to compare with it.
    SnapFile = Crt::fopen(path.c_str(), "rt");
    if (SnapFile == nullptr) throw EFOpenError(Format(Consts::SFOpenError, {path}));
    Snapshot snapshot;
    bool whole = true;
    try {
        // Nothing ever appends to a snapshot file in place, so its bytes are those it held
        // when it was opened: a file whose reads never end (a link to /proc/kmsg) ends
        // there. One of size 0 holds not even a date.
        long long size = Crt::freadlimit(SnapFile);
        if (size < 0) throw EReadError(Consts::SReadError);
        if (size == 0) throw NotInForm();
        snapshot = ReadLines(size);
    } catch (const NotInForm &) {
        whole = false;
    } catch (...) {
        Crt::fclose(SnapFile);
        SnapFile = nullptr;
        throw;
    }
    Crt::fclose(SnapFile);
    SnapFile = nullptr;
    if (!whole) throw EReadError(Format(SBadSnapshot, {path}));

    // The lists read become the previous lists; the slots past the loaded ones keep what
    // they held.
    TakeOverTail(snapshot);
    PrevDate = std::move(snapshot.date);
    PrevTime = std::move(snapshot.time);
    PrevNames = std::move(snapshot.names);
    PrevStamps = std::move(snapshot.stamps);
    PrevCount = snapshot.count;
    ListIndex = 0;
}

// The file could not be kept under a name of its own: the file, the name tried, why.
const AnsiString SNotKept = u8"ﾌｧｲﾙ %s を %s として残せません（%s）";
// The run-time's errno of a refusal, in words.
AnsiString RefusalText(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return u8"ﾌｫﾙﾀﾞに書き込めません";
        case EEXIST:
            return u8"空いている名前がありません";
        case EROFS:
            return u8"読み取り専用のﾄﾞﾗｲﾌﾞです";
        case ENOSPC:
            return u8"ﾃﾞｨｽｸに空きがありません";
        default:
            return Format(u8"ｴﾗｰ %s", {AnsiString(std::to_string(error).c_str())});
    }
}

// Gives the data folder's entry `base` + `extension` (czenkai.txt) the first free name
// of the form czenkai_1.txt, czenkai_2.txt, ..., so that it is kept, whatever it is, for
// the user to look at. The path it now has; empty where there was no such entry. Only a
// name that is taken sends it on to the next; any other refusal (a folder where nothing
// may be written) ends it at once, with what the refusal was.
AnsiString KeepUnderNewName(const AnsiString &base, const AnsiString &extension) {
    AnsiString path = DataPath((base + extension).c_str());
    AnsiString kept;
    int error = 0;
    for (int n = 1; n < 1000; ++n) {
        kept = DataPath((base + "_" + std::to_string(n).c_str() + extension).c_str());
        if (Crt::rename(path.c_str(), kept.c_str()) == 0) return kept;
        error = errno;
        // Not there (any more): nothing to keep.
        if (error == ENOENT) return AnsiString();
        // The run-time gives EACCES for a name that is taken and for a folder where
        // nothing may be made alike: only the first is a reason to try the next name.
        if (error != EACCES || EntryExists(kept) != 1) break;
        error = EEXIST;
    }
    throw EFCreateError(Format(SNotKept, {path, kept, RefusalText(error)}));
}

}  // namespace

AnsiString DataPath(const char *name) { return DriveText + "\\Kavru\\" + name; }

void WriteSnapshots() {
    ListIndex = 0;
    // A scan that could not list a folder is never stored: once the folder is readable
    // again, its every entry would be reported as added.
    if (!ScanStorable()) return;
    PendingFile snapshot(DataPath("czenkai.txt"));
    PendingFile backup(DataPath("czenkai.bak"));
    // Without a whole scan in the current lists there is nothing to store.
    if (!snapshot.Write(NowDate, NowTime, NowNames, NowStamps, NowNames.Length())) return;
    // The backup holds the previous snapshot of the run state; where no load or copy has
    // put one there, the old backup stays as it is.
    bool backupWritten = backup.Write(PrevDate, PrevTime, PrevNames, PrevStamps, PrevCount);
    // Both are on the disk now. The backup is put in place first: should the second
    // move fail, the old snapshot lives on in one of the two files.
    if (backupWritten) backup.Keep();
    snapshot.Keep();
    ListIndex = 0;
}

void ReadSnapshot() { LoadSnapshot(DataPath("czenkai.txt")); }

AnsiString DataFolderRefusal() {
    AnsiString folder = DriveText + "\\Kavru";
    if (!ReachedThroughForeignLink(folder)) return AnsiString();
    return Format(SForeignDataFolder, {folder});
}

AnsiString ReadSnapshotOrBackup() {
    SnapshotSource = NoSnapshotLoaded;
    // Another user's data folder is neither read nor kept aside nor written.
    AnsiString refusal = DataFolderRefusal();
    if (!refusal.IsEmpty()) throw EFOpenError(refusal);
    AnsiString snapshotRefusal;
    try {
        ReadSnapshot();
        SnapshotSource = FromSnapshotFile;
        return AnsiString();
    } catch (const EStreamError &e) {
        snapshotRefusal = e.Message;
    }
    AnsiString backupPath = DataPath("czenkai.bak");
    try {
        LoadSnapshot(backupPath);
        SnapshotSource = FromBackup;
        return Format(SBackupUsed, {snapshotRefusal, backupPath, PrevDate, PrevTime});
    } catch (const EStreamError &e) {
        AnsiString notice = Format(SNeitherUsable, {snapshotRefusal, e.Message});
        if (!ScanStorable()) {
            // This scan cannot stand in as a snapshot: both files stay where and as they
            // are, and the comparison is with this scan itself.
            CopyNowToPrev();
            ListIndex = 0;
            SnapshotSource = FromUnstoredScan;
            return notice + SScanNotStored;
        }
        // Neither can be used: both are kept as they are, under names of their own, and
        // this scan becomes the snapshot, as at a first start.
        AnsiString keptSnapshot = KeepUnderNewName("czenkai", ".txt");
        AnsiString keptBackup = KeepUnderNewName("czenkai", ".bak");
        if (!keptSnapshot.IsEmpty())
            notice += Format(SKept, {DataPath("czenkai.txt"), keptSnapshot});
        if (!keptBackup.IsEmpty()) notice += Format(SKept, {backupPath, keptBackup});
        CopyNowToPrev();
        WriteSnapshots();
        ListIndex = 0;
        SnapshotSource = FromNewSnapshot;
        return notice + SNewSnapshot;
    }
}

void CopyNowToPrev() {
    PrevDate = NowDate;
    PrevTime = NowTime;
    ListIndex = 0;
    // Current lists that hold no whole scan are copied only as far as they go.
    for (int section = 0; section < 2; ++section) {
        do {
            if (ListIndex == NowNames.Length()) break;
            MakeRoom(PrevNames, PrevStamps, ListIndex);
            PrevNames[ListIndex] = NowNames[ListIndex];
            PrevStamps[ListIndex] = NowStamps[ListIndex];
            ++ListIndex;
        } while (NowNames[ListIndex - 1] != EndMark);
    }
    PrevCount = ListIndex;
}

AnsiString CreateFirstSnapshot() {
    FirstStart = NoFirstStart;
    // A first start is a data folder with neither file. Where either stands, whatever it
    // is (a dangling link too), or where that cannot be told, nothing is written: Start
    // then compares with what can be used, and says so.
    if (EntryExists(DataPath("czenkai.txt")) != 0 || EntryExists(DataPath("czenkai.bak")) != 0)
        return AnsiString();
    ScanFolders();
    CopyNowToPrev();
    AnsiString notice = ScanNotice();
    if (!ScanStorable()) {
        FirstStart = FirstSnapshotNotStored;
        return notice + "\n" + SFirstNotStored;
    }
    Crt::chdir((DriveText + "\\").c_str());
    Crt::mkdir("Kavru");
    WriteSnapshots();
    FirstStart = FirstSnapshotStored;
    return notice;
}
