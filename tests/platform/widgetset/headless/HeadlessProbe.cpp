// The headless widget set read back from its peers, which keep what they were told: its
// memo holds the bytes, counted as the bytes are, and it has no keyboard.
#include <algorithm>

#include "../PeersTest.h"
#include "platform/vcl/StdCtrls.hpp"
#include "support/HeadlessApp.h"

namespace support {
namespace {

// Calls `read` with the control's headless peer, of whichever kind it is.
template <class Read>
auto ReadPeer(TControl *control, Read read) {
    if (auto *form = dynamic_cast<TForm *>(control)) return read(PeerOf(form));
    if (auto *memo = dynamic_cast<TMemo *>(control)) return read(PeerOf(memo));
    return read(PeerOf(control));
}

class HeadlessProbe : public PeerProbe {
public:
    MemoText::LineEnds LineEnds() const override { return MemoText::LineEnds::AsBytes; }
    bool HasWindows() const override { return false; }

    void Show(TForm *form) override { form->Show(); }
    Place PlaceOf(TControl *control) override {
        return ReadPeer(control, [](const auto &peer) {
            return Place{peer.Left, peer.Top, peer.Width, peer.Height};
        });
    }
    std::string CaptionOf(TControl *control) override {
        return ReadPeer(control, [](const auto &peer) { return peer.Caption.ToUtf8(); });
    }
    bool VisibleOf(TControl *control) override {
        return ReadPeer(control, [](const auto &peer) { return peer.Visible; });
    }
    std::vector<std::string> MenuBarOf(TForm *form) override {
        std::vector<std::string> captions;
        for (const THeadlessFormPeer::TBarItem &item : PeerOf(form).MenuBar)
            if (item.Visible) captions.push_back(item.Caption.ToUtf8());
        return captions;
    }

    // What a toolkit does on a click or a choice: the one call on the component.
    void Click(TControl *button) override { button->Click(); }
    void Choose(TForm *form, int position) override {
        PeerOf(form).MenuBar.at(static_cast<std::size_t>(position)).Item->Click();
    }
    void PressAccessKey(TForm *, char) override { ADD_FAILURE() << "no keyboard"; }
    bool RunUntil(const std::function<bool()> &done, int) override { return done(); }

    // Never asked: the windowed tests do not run here.
    void Focus(TControl *) override { ADD_FAILURE() << "no keyboard"; }
    void PressTab() override { ADD_FAILURE() << "no keyboard"; }
    bool HasFocus(TControl *) override { return false; }
    bool AskToClose(TForm *) override { return false; }
    bool CloseEndsTheLoop(TForm *, int) override { return false; }
    std::string CursorOf(TControl *, Part) override { return "other"; }

    bool ReadOnlyOf(TMemo *memo) override { return PeerOf(memo).ReadOnly; }
    TScrollStyle ScrollBarsOf(TMemo *memo) override { return PeerOf(memo).ScrollBars; }
    // Nothing wraps: a line for each line end, and the last line.
    int LinesShownOf(TMemo *memo) override {
        const std::string_view text = PeerOf(memo).Text.Bytes();
        return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    void Type(TMemo *) override { ADD_FAILURE() << "no keyboard"; }

    std::string MemoTextOf(TMemo *memo) override {
        std::string shown;
        MemoText::ForEachChar(PeerOf(memo).Text.Bytes(), LineEnds(), [&](std::string_view c) {
            shown += AnsiString::FromBytes(c).ToUtf8();
        });
        return shown;
    }
    std::pair<int, int> SelectionOf(TMemo *memo) override {
        const THeadlessMemoPeer &peer = PeerOf(memo);
        const std::string_view text = peer.Text.Bytes();
        auto at = [&](long long byte) {
            return static_cast<int>(MemoText::CharPosition(text, byte, LineEnds()));
        };
        return {at(peer.SelStart), at(static_cast<long long>(peer.SelStart) + peer.SelLength)};
    }

    std::string ClipboardText() override {
        return app_.Widgets().ClipboardHasText ? app_.Widgets().ClipboardText.ToUtf8() : "(none)";
    }

    std::shared_ptr<void> AnswerBox(Box &seen, int id) override {
        THeadlessWidgetSet &widgets = app_.Widgets();
        widgets.MessageBoxResult = id;
        // Read while the box shows: the widget set has just recorded it.
        widgets.OnMessageBox = [&widgets, &seen] {
            if (seen.Shown) return;
            const THeadlessWidgetSet::TMessageBox &box = widgets.MessageBoxes.back();
            seen.Shown = true;
            seen.Title = box.Caption.ToUtf8();
            seen.Text = box.Text.ToUtf8();
            seen.Icon = box.Flags & 0xF0;
            static const std::vector<int> buttons[] = {{1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}};
            int kind = box.Flags & 0x0F;
            seen.Buttons = kind < 5 ? buttons[kind] : std::vector<int>{};
            // The call returns only when answered: the caller, the form, waits for it.
            seen.OwnedByForm = true;
        };
        return std::shared_ptr<void>(nullptr, [&widgets](void *) { widgets.OnMessageBox = {}; });
    }

private:
    HeadlessApp app_;
};

std::unique_ptr<PeerProbe> MakeHeadlessProbe() { return std::make_unique<HeadlessProbe>(); }

}  // namespace

INSTANTIATE_TEST_SUITE_P(Headless, WidgetSetPeers,
                         testing::Values(ProbeMaker{"HeadlessProbe", &MakeHeadlessProbe}),
                         ProbeName);
// No close box, no keyboard's focus, no cursors.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowedWidgetSetPeers);

}  // namespace support
