#include "ReferenceWalks.h"

#include "scan/RunState.h"

namespace reference {

namespace {

const AnsiString EndMark = "*";

int PrevLimit() {
    int limit = PrevCount;
    if (limit > PrevNames.Length()) limit = PrevNames.Length();
    if (limit > PrevStamps.Length()) limit = PrevStamps.Length();
    return limit;
}

void AppendEntryLine(TStrings *report, int padLimit) {
    const AnsiString &name = NowNames[ListIndex];
    int pad = 35 - name.Length();
    if (pad < 0) pad = 0;
    if (pad > padLimit) pad = padLimit;
    report->Add(AnsiString("       ") + name +
                AnsiString::StringOfChar(' ', padLimit).SubString(1, pad) + "  " +
                NowStamps[ListIndex]);
}

AnsiString WindowsFolderLine() {
    return AnsiString(u8"\u3000\u3000") + DriveText + "\\" + WinDirName + "\\" + u8" ﾌｫﾙﾀﾞｰ 内";
}

AnsiString SystemFolderLine() {
    return AnsiString(u8"\u3000\u3000") + DriveText + "\\" + WinDirName + "\\System\\" +
           u8" ﾌｫﾙﾀﾞｰ 内";
}

}  // namespace

void FindRewritten(TStrings *report) {
    FoundAny = 0;
    const int limit = PrevLimit();
    while (NowNames[ListIndex] != EndMark) {
        for (int j = PrevStart; j < limit && PrevNames[j] != EndMark; ++j) {
            if (PrevNames[j] == NowNames[ListIndex] && PrevStamps[j] != NowStamps[ListIndex]) {
                AppendEntryLine(report, 25);
                FoundAny = 1;
                break;
            }
        }
        ++ListIndex;
    }
}

void FindAdded(TStrings *report) {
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
            AppendEntryLine(report, 20);
            FoundAny = 1;
        }
        ++ListIndex;
    }
}

void CompareAndReport(TStrings *report) {
    const int limit = PrevLimit();
    int firstMark = 0;
    while (firstMark < limit && PrevNames[firstMark] != EndMark) ++firstMark;
    PrevSystemStart = firstMark + 1;

    ListIndex = 0;
    PrevStart = 0;
    report->Add("");
    report->Add(u8"書き換えによるもの \u3000");
    report->Add("");
    report->Add(WindowsFolderLine());
    FindRewritten(report);
    if (!FoundAny) report->Add(u8"\u3000      \u3000\u3000書き換えられたものは有りません。");
    report->Add("");
    report->Add(SystemFolderLine());
    PrevStart = PrevSystemStart;
    ++ListIndex;
    FindRewritten(report);
    if (!FoundAny) report->Add(u8"\u3000\u3000  \u3000    書き換えられたものは有りません。");

    ListIndex = 0;
    PrevStart = 0;
    report->Add("");
    report->Add(u8"増加したもの");
    report->Add("");
    report->Add(WindowsFolderLine());
    FindAdded(report);
    if (!FoundAny) report->Add(u8"\u3000    \u3000\u3000  増加したものは有りません。");
    report->Add("");
    report->Add(SystemFolderLine());
    PrevStart = PrevSystemStart;
    ++ListIndex;
    FindAdded(report);
    if (!FoundAny) report->Add(u8"\u3000\u3000      \u3000増加したものは有りません。");
    report->Add("");
    report->Add(AnsiString::StringOfChar(' ', 57) + u8"以上");

    ListIndex = 0;
}

}  // namespace reference
