#include "check/Check.h"

#include <string>

#include "app/Unit1.h"
#include "compare/Compare.h"
#include "platform/rtl/Windows.hpp"
#include "platform/vcl/Controls.hpp"
#include "platform/widgetset/headless/HeadlessWidgetSet.hpp"
#include "scan/RunState.h"
#include "snapshot/Snapshot.h"

namespace {

// The lines of a text in code page 932, each ended by LF, in UTF-8.
std::string Utf8Lines(const AnsiString &text) {
    std::string utf8 = text.ToUtf8();
    std::string lines;
    lines.reserve(utf8.size() + 1);
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t end = utf8.find('\n', at);
        if (end == std::string::npos) end = utf8.size();
        std::size_t stop = end;
        if (stop > at && utf8[stop - 1] == '\r') --stop;
        lines.append(utf8, at, stop - at).push_back('\n');
        at = end + 1;
    }
    return lines;
}

// The bits of a box's flags that choose its icon.
constexpr int IconBits = 0xF0;

std::string Notice(const std::string &text) { return "quindral-check: " + text + "\n"; }

class Run {
public:
    Run(const CheckOptions &options, THeadlessWidgetSet &widgets, const CheckSinks &sinks)
        : options_(options), widgets_(widgets), sinks_(sinks) {}

    int operator()() {
        // What the window shows in a box goes out as lines, and nothing waits for an OK. A
        // stop box is the system's word for an operation that failed.
        widgets_.OnMessageBox = [this] {
            const THeadlessWidgetSet::TMessageBox &box = widgets_.MessageBoxes.back();
            if ((box.Flags & IconBits) == MB_ICONSTOP) failed_ = true;
            Say(Utf8Lines(box.Text));
        };
        widgets_.MessageBoxResult = IDOK;
        const int status = Check();
        widgets_.OnMessageBox = nullptr;
        return status;
    }

private:
    int Check() {
        try {
            Application->CreateForm<TForm1>(&Form1);
        } catch (Exception &error) {
            Application->ShowException(&error);
        }
        // No Windows folder, another user's data folder, a first snapshot that could not
        // be written: start-up has said so in its box.
        if (Form1 == nullptr || failed_ || !WindowsFolderFound) return CheckFailed;
        switch (FirstStart) {
            case FirstSnapshotStored:
                Say(Notice("no snapshot yet: this scan of " + Utf8(DriveText + "\\" + WinDirName) +
                           " is now the snapshot " + Utf8(DataPath("czenkai.txt")) +
                           "; nothing was compared"));
                return CheckUnchanged;
            case FirstSnapshotNotStored:
                Say(Notice("no snapshot yet, and this scan could not be stored as one"));
                return CheckFailed;
            default:
                break;
        }
        Form1->K1->Click();
        switch (SnapshotSource) {
            case FromSnapshotFile:
                break;
            case FromBackup:
                Say(Notice("the snapshot file " + Utf8(DataPath("czenkai.txt")) +
                           " could not be used: compared with its backup " +
                           Utf8(DataPath("czenkai.bak"))));
                break;
            case FromNewSnapshot:
                Say(
                    Notice("neither the snapshot file nor its backup could be used: this scan "
                           "is the new snapshot, and nothing was compared"));
                failed_ = true;
                break;
            case FromUnstoredScan:
                Say(
                    Notice("neither the snapshot file nor its backup could be used, and this "
                           "scan could not be stored: nothing was compared"));
                failed_ = true;
                break;
            default:  // Start failed, and its stop box has said why
                failed_ = true;
                return CheckFailed;
        }
        for (const FolderOutcome *outcome : {&WindowsOutcome, &SystemOutcome})
            if (outcome->Listing == FolderUnreadable || outcome->Listing == FolderCutShort)
                failed_ = true;

        // Compare, as the window's button: the report appended to the text and the whole
        // text saved as the log file, or without the log file.
        if (options_.NoLog) {
            RunEventHandler(Form1, [] { CompareAndReport(Form1->Memo1->Lines); });
        } else {
            Form1->Button2->Click();
        }
        // What was removed is printed only: the log file keeps the window's text.
        TStringList removedLines;
        int removed = 0;
        if (options_.Removed) removed = ReportRemoved(&removedLines);

        const bool changed = ReportedEntries > 0 || removed > 0;
        if (changed || options_.Verbose) {
            if (!PrintReport(*Form1->Memo1->Lines, removedLines)) {
                Say(Notice("the report could not be written to standard output"));
                failed_ = true;
            }
        }
        // Update file, as the window's button, only after a comparison that held and a
        // report that reached its reader (and its log file, where one is saved): what an
        // update makes the snapshot is never reported again.
        if (options_.Update) {
            if (!failed_)
                Form1->Button1->Click();
            else
                Say(Notice("the snapshot was not updated, as this run failed"));
        }
        if (failed_) return CheckFailed;
        return changed ? CheckChanged : CheckUnchanged;
    }

    bool PrintReport(const TStrings &lines, const TStrings &removed) {
        std::string bytes;
        for (const TStrings *list : {&lines, &removed}) {
            for (int i = 0; i < list->Count(); ++i) {
                bytes += list->Get(i).Bytes();
                bytes += options_.Cp932 ? "\r\n" : "\n";
            }
        }
        if (!options_.Cp932) bytes = AnsiString::FromBytes(bytes).ToUtf8();
        return sinks_.Report(bytes, options_.Cp932);
    }

    static std::string Utf8(const AnsiString &text) { return text.ToUtf8(); }

    void Say(const std::string &utf8) {
        if (!sinks_.Notice(utf8)) failed_ = true;
    }

    const CheckOptions &options_;
    THeadlessWidgetSet &widgets_;
    const CheckSinks &sinks_;
    bool failed_ = false;
};

}  // namespace

int RunCheck(const CheckOptions &options, THeadlessWidgetSet &widgets, const CheckSinks &sinks) {
    Form1 = nullptr;
    return Run(options, widgets, sinks)();
}
