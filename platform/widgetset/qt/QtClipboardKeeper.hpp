// The clipboard after the program: on Windows the copied text stays on the clipboard when
// the program ends; on X11 it goes with the program's connection.
#pragma once

// Where the program still holds the clipboard as it ends and no clipboard manager runs,
// hands the text to a background process of its own, quindral-clipboard, which serves it
// until another program takes the clipboard. (Where a manager runs, the toolkit hands the
// clipboard to it when the application object goes.) Call after the windows are gone and
// before the application object goes; returns once the keeper holds the clipboard, or at
// once where there is nothing to keep.
void KeepClipboardAfterExit();
