// The five commands of the main window: Start, Compare, Update file, Copy to clipboard
// and Close.
#include "app/Unit1.h"
#include "compare/Compare.h"
#include "platform/rtl/Windows.hpp"
#include "platform/vcl/Clipbrd.hpp"
#include "scan/RunState.h"
#include "scan/Scan.h"
#include "snapshot/Snapshot.h"

namespace {

void Warn(const AnsiString &text) {
    Application->MessageBox(text, Application->Title, MB_OK | MB_ICONWARNING);
}

// Without a Windows folder there is nothing to scan, compare or store: each command but
// Close says so again, and does nothing else.
bool NoWindowsFolder() {
    if (WindowsFolderFound) return false;
    Warn(NoWindowsFolderNotice());
    return true;
}

}  // namespace

// Start: a new scan, the snapshot loaded, and the two lines naming both. Where the
// snapshot file cannot be used, the lines name the snapshot that stands in for it (the
// backup, or this scan as a new snapshot) and a box of its own says so; the text area,
// and so the report and the log file, hold only their usual lines. The same box names
// each folder the scan could not list whole.
void TForm1::K1Click(TObject * /*Sender*/) {
    if (NoWindowsFolder()) return;
    ListIndex = 0;
    ScanFolders();
    AnsiString notice = ScanNotice();
    AnsiString loaded = ReadSnapshotOrBackup();
    if (!loaded.IsEmpty()) notice += (notice.IsEmpty() ? "" : "\n") + loaded;
    Memo1->Lines->Add(u8"前回 " + PrevDate + " " + PrevTime + u8" から");
    Memo1->Lines->Add(u8"今回 " + NowDate + " " + NowTime + u8" までの変化の有無");
    Button2->Visible = true;
    if (!notice.IsEmpty()) Warn(notice);
}

// Close: the window closes, which ends the program.
void TForm1::Close1Click(TObject * /*Sender*/) { Close(); }

// Update file: the scan of the last Start becomes the snapshot; not one that could not
// list every folder, of which a box tells, and both files stay as they are.
void TForm1::Button1Click(TObject * /*Sender*/) {
    if (NoWindowsFolder()) return;
    if (PrevStart == 0) return;
    if (!ScanStorable()) {
        Warn(ScanNotice() + u8"\nｽﾅｯﾌﾟｼｮｯﾄは更新していません。");
        return;
    }
    WriteSnapshots();
}

// Compare: the report appended to the text area under the hour-glass, the buttons of
// Update file and Copy to clipboard shown, and the whole text saved as the log file.
// The buttons come before the save, so that they are there also when the log file
// fails: that error leaves here at once, and the hour-glass stays until a comparison
// ends normally.
void TForm1::Button2Click(TObject * /*Sender*/) {
    if (NoWindowsFolder()) return;
    if (PrevStart == 0) return;
    Button2->Cursor = crHourGlass;
    Form1->Cursor = crHourGlass;
    Memo1->Cursor = crHourGlass;
    CompareAndReport(Memo1->Lines);
    Button1->Visible = true;
    Button3->Visible = true;
    Memo1->Lines->SaveToFile(LogFilePath());
    Form1->Cursor = crDefault;
    Memo1->Cursor = crArrow;
    Button2->Cursor = crArrow;
}

// Copy to clipboard: the first 10000 positions of the text area.
void TForm1::Button3Click(TObject * /*Sender*/) {
    if (NoWindowsFolder()) return;
    Clipboard()->Clear();
    Memo1->SelStart = 0;
    Memo1->SelLength = 10000;
    Memo1->CopyToClipboard();
}
