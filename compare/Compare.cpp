// Change detection, the report in Memo1 and the log file.
#include "compare/Compare.h"

#include "app/Unit1.h"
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

// The report line of the current entry at ListIndex: 7 blanks, the name padded up to
// 35 bytes (but by no more than padLimit blanks), 2 blanks, the stamp.
void AppendEntryLine(int padLimit) {
    const AnsiString &name = NowNames[ListIndex];
    int pad = 35 - name.Length();
    if (pad < 0) pad = 0;
    if (pad > padLimit) pad = padLimit;
    Form1->Memo1->Lines->Add(AnsiString("       ") + name +
                             AnsiString::StringOfChar(' ', padLimit).SubString(1, pad) + "  " +
                             NowStamps[ListIndex]);
}

void AppendLine(const AnsiString &line) { Form1->Memo1->Lines->Add(line); }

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

}  // namespace

void FindRewritten() {
    FoundAny = 0;
    const int limit = PrevLimit();
    while (NowNames[ListIndex] != EndMark) {
        // An earlier entry of the same name and stamp does not end the search: the
        // name may stand again further on with another stamp.
        for (int j = PrevStart; j < limit && PrevNames[j] != EndMark; ++j) {
            if (PrevNames[j] == NowNames[ListIndex] && PrevStamps[j] != NowStamps[ListIndex]) {
                AppendEntryLine(25);
                FoundAny = 1;
                break;
            }
        }
        ++ListIndex;
    }
}

void FindAdded() {
    FoundAny = 0;
    const int limit = PrevLimit();
    while (NowNames[ListIndex] != EndMark) {
        bool present = false;
        for (int j = PrevStart; j < limit && PrevNames[j] != EndMark; ++j) {
            if (PrevNames[j] == NowNames[ListIndex]) {
                present = true;
                break;
            }
        }
        if (!present) {
            AppendEntryLine(20);
            FoundAny = 1;
        }
        ++ListIndex;
    }
}

void CompareAndReport() {
    // The System section follows the first end mark. Where the loaded slots hold none,
    // the Windows section ends with them and the System section is taken as empty:
    // PrevSystemStart is then one past the last loaded slot (1 when none was loaded),
    // so the passes over it find nothing to compare with and the gate stays open.
    const int limit = PrevLimit();
    int firstMark = 0;
    while (firstMark < limit && PrevNames[firstMark] != EndMark) ++firstMark;
    PrevSystemStart = firstMark + 1;

    ListIndex = 0;
    PrevStart = 0;
    AppendLine("");
    AppendLine(u8"書き換えによるもの \u3000");
    AppendLine("");
    AppendLine(WindowsFolderLine());
    FindRewritten();
    if (!FoundAny) AppendLine(u8"\u3000      \u3000\u3000書き換えられたものは有りません。");
    AppendLine("");
    AppendLine(SystemFolderLine());
    PrevStart = PrevSystemStart;
    ++ListIndex;
    FindRewritten();
    if (!FoundAny) AppendLine(u8"\u3000\u3000  \u3000    書き換えられたものは有りません。");

    ListIndex = 0;
    PrevStart = 0;
    AppendLine("");
    AppendLine(u8"増加したもの");
    AppendLine("");
    AppendLine(WindowsFolderLine());
    FindAdded();
    if (!FoundAny) AppendLine(u8"\u3000    \u3000\u3000  増加したものは有りません。");
    AppendLine("");
    AppendLine(SystemFolderLine());
    PrevStart = PrevSystemStart;
    ++ListIndex;
    FindAdded();
    if (!FoundAny) AppendLine(u8"\u3000\u3000      \u3000増加したものは有りません。");
    AppendLine("");
    AppendLine(AnsiString::StringOfChar(' ', 57) + u8"以上");
    // A folder the scan could not list whole is said after the report, so that the log
    // file and the copy carry it too; where both were listed whole nothing is added.
    for (const FolderOutcome *outcome : {&WindowsOutcome, &SystemOutcome}) {
        AnsiString sentence = FolderSentence(*outcome);
        if (!sentence.IsEmpty()) AppendLine(sentence);
    }

    ListIndex = 0;
    // Shown before the save, so that they are there also when the log file fails.
    Form1->Button1->Visible = true;
    Form1->Button3->Visible = true;
    Form1->Memo1->Lines->SaveToFile(LogFilePath());
}
