// Change detection, the report and the log file's name.
#pragma once

#include "platform/rtl/Classes.hpp"
#include "platform/rtl/System.hpp"

// Appends to Report a line for each current entry of the section at ListIndex whose
// name stands in the previous section at PrevStart with another stamp.
void FindRewritten(TStrings *Report);
// Appends to Report a line for each current entry of the section at ListIndex whose
// name the previous section at PrevStart lacks.
void FindAdded(TStrings *Report);
// The whole comparison of both folders, appended to Report (the window's text, whose
// lines the log file then holds).
void CompareAndReport(TStrings *Report);
// What no report says: the entries of each previous section that the current scan no
// longer has, in that section's order, each in the line form of an added entry with its
// previous stamp, under the heading 削除されたもの, appended to Report. Returns how many.
int ReportRemoved(TStrings *Report);
// The log file of the current scan, named after its date and time.
AnsiString LogFilePath();
