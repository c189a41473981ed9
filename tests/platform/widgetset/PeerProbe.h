// What a widget set shows of the components, read back from its toolkit by a probe of
// that toolkit: the peers' behaviour is written once (PeersTest.h) against the
// widget-set interface and run on each widget set, each test program instantiating it
// with its own probe (headless/HeadlessProbe.cpp, qt/QtProbe.cpp, win32/Win32Probe.cpp).
//
// Texts come back as UTF-8, as the toolkit shows them: a character that is no character
// of the code page as "?". Where the toolkits differ (Qt's edit control joins CR LF into
// one line end; the headless widget set has no keyboard), the probe says how, and the
// tests give each way's expectation written out.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/MemoText.hpp"
#include "support/HandForm.h"

class TMemo;

namespace support {

class PeerProbe {
public:
    virtual ~PeerProbe() = default;

    // How the memo's control counts a line end, in its text and its positions.
    virtual MemoText::LineEnds LineEnds() const = 0;
    // Whether the widget set has windows, a keyboard and a mouse (focus, a close box,
    // cursors): the headless one has none.
    virtual bool HasWindows() const = 0;

    // Shows the form and waits until its window is the active one.
    virtual void Show(TForm *form) = 0;
    // A place: left, top, width, height. A form's outer bounds on the screen; a control's
    // place in its form's client area.
    using Place = std::vector<int>;
    virtual Place PlaceOf(TControl *control) = 0;
    // The caption a button or form shows, "&" before its access key.
    virtual std::string CaptionOf(TControl *control) = 0;
    virtual bool VisibleOf(TControl *control) = 0;
    // The captions of the items on a form's menu bar, in their order.
    virtual std::vector<std::string> MenuBarOf(TForm *form) = 0;

    // The user clicks a button, chooses the menu bar's item at `position`, presses Alt
    // and `key` (a capital letter); each returns when the toolkit has handled it.
    virtual void Click(TControl *button) = 0;
    virtual void Choose(TForm *form, int position) = 0;
    virtual void PressAccessKey(TForm *form, char key) = 0;
    // Lets the toolkit run for `ms` milliseconds, or until `done` holds.
    virtual bool RunUntil(const std::function<bool()> &done, int ms) = 0;

    // The keyboard's focus: given to a control, moved on by the Tab key, looked at.
    virtual void Focus(TControl *control) = 0;
    virtual void PressTab() = 0;
    virtual bool HasFocus(TControl *control) = 0;

    // The user asks the form's window to close (its close box): true when the window went.
    virtual bool AskToClose(TForm *form) = 0;
    // The same while the message loop runs: true when that ended the loop within `ms`.
    virtual bool CloseEndsTheLoop(TForm *form, int ms) = 0;

    // The cursor shown with the mouse over a part of a control: "arrow", "ibeam", "wait"
    // or "other". The scroll bar is the memo's, the menu bar the form's.
    enum class Part { Client, ScrollBar, MenuBar };
    virtual std::string CursorOf(TControl *control, Part part) = 0;

    // The memo's control: whether it is read-only, its scroll bars, the lines it shows
    // (a line wrapped counts as the lines it takes), and the user typing into it.
    virtual bool ReadOnlyOf(TMemo *memo) = 0;
    virtual TScrollStyle ScrollBarsOf(TMemo *memo) = 0;
    virtual int LinesShownOf(TMemo *memo) = 0;
    virtual void Type(TMemo *memo) = 0;  // "ab", Backspace, Enter

    // The memo's text as its control holds it, and the control's selection (from, to)
    // in its own positions.
    virtual std::string MemoTextOf(TMemo *memo) = 0;
    virtual std::pair<int, int> SelectionOf(TMemo *memo) = 0;

    // The clipboard's text, or "(none)" where it holds none.
    virtual std::string ClipboardText() = 0;

    // What a modal message box showed.
    struct Box {
        bool Shown = false;
        std::string Title, Text;
        int Icon = 0;  // as MessageBox's flags: stop 0x10, question 0x20, exclamation 0x30...
        std::vector<int> Buttons;  // IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7, in their order
        bool OwnedByForm = false;  // the shown form waits for it
    };
    // Answers the next message box with the button `id` until the returned object goes,
    // keeping what the box showed in `seen`.
    virtual std::shared_ptr<void> AnswerBox(Box &seen, int id) = 0;
};

// A widget set's probe, by the name that the tests' names carry.
struct ProbeMaker {
    const char *Name;
    std::unique_ptr<PeerProbe> (*Make)();
};
inline void PrintTo(const ProbeMaker &maker, std::ostream *out) { *out << maker.Name; }
inline std::string ProbeName(const testing::TestParamInfo<ProbeMaker> &info) {
    return info.param.Name;
}

// The hand-made form on the widget set of the probe made by the test's parameter, shown.
class WidgetSetPeers : public testing::TestWithParam<ProbeMaker>, protected HandForm {
protected:
    WidgetSetPeers() : probe(GetParam().Make()) {
        BuildHandForm();
        probe->Show(form);
    }

    std::unique_ptr<PeerProbe> probe;
};

// The same, on a widget set with windows, a keyboard and a mouse (HasWindows).
class WindowedWidgetSetPeers : public WidgetSetPeers {};

}  // namespace support
