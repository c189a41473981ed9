// The Qt widget set read back from its widgets, on the offscreen platform: its edit
// control joins CR LF into one line end; keys go through Qt's own event handling.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "../PeersTest.h"
#include "QtTesting.h"
#include "platform/vcl/StdCtrls.hpp"

namespace support {
namespace {

using qttest::WidgetOf;

std::string Utf8(const QString &text) { return text.toUtf8().toStdString(); }

// The probe serves the shared WidgetSetPeers suites by reading Qt widgets back and driving them
// through Qt's own mouse and key handling. Its qt_ member installs the Qt widget set for as long
// as the probe lives.
class QtProbe : public PeerProbe {
public:
    MemoText::LineEnds LineEnds() const override { return MemoText::LineEnds::Joined; }
    bool HasWindows() const override { return true; }

    void Show(TForm *form) override {
        form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(WidgetOf<QMainWindow>(form)));
    }
    Place PlaceOf(TControl *control) override {
        // A form's window has the outer size with its frame.
        QWidget *w = WidgetOf(control);
        // Forms report their outer frame, and controls report their geometry within their parent
        // widget.
        QRect r = dynamic_cast<TForm *>(control) ? w->frameGeometry() : w->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    std::string CaptionOf(TControl *control) override {
        // Forms give their window title, and any other control is read as a push button.
        if (dynamic_cast<TForm *>(control)) return Utf8(WidgetOf(control)->windowTitle());
        return Utf8(WidgetOf<QPushButton>(control)->text());
    }
    bool VisibleOf(TControl *control) override { return WidgetOf(control)->isVisible(); }
    std::vector<std::string> MenuBarOf(TForm *form) override {
        std::vector<std::string> captions;
        // Only visible actions are counted, so positions here and in Choose skip hidden items.
        for (QAction *a : VisibleItems(form)) captions.push_back(Utf8(a->text()));
        return captions;
    }

    void Click(TControl *button) override { QTest::mouseClick(WidgetOf(button), Qt::LeftButton); }
    void Choose(TForm *form, int position) override {
        QMenuBar *bar = WidgetOf<QMainWindow>(form)->menuBar();
        QAction *item = VisibleItems(form).at(position);
        // The click lands at the centre of the item's rectangle in the bar, so it goes through the
        // bar's own mouse handling rather than QAction::trigger.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
    }
    void PressAccessKey(TForm *form, char key) override {
        // The key is found by its offset from 'A'; for example, 'H' gives Qt::Key_A + 7, which is
        // Qt::Key_H.
        QTest::keyClick(WidgetOf(form), static_cast<Qt::Key>(Qt::Key_A + (key - 'A')),
                        Qt::AltModifier);
    }
    bool RunUntil(const std::function<bool()> &done, int ms) override {
        // qWaitFor processes events until done returns true or ms milliseconds pass, and it
        // returns done's last result.
        return QTest::qWaitFor(done, ms);
    }

    void Focus(TControl *control) override { WidgetOf(control)->setFocus(); }
    void PressTab() override { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    bool HasFocus(TControl *control) override {
        return QApplication::focusWidget() == WidgetOf(control);
    }
    // close returns false when the window's close event was ignored.
    bool AskToClose(TForm *form) override { return WidgetOf(form)->close(); }
    bool CloseEndsTheLoop(TForm *form, int ms) override {
        QWidget *window = WidgetOf(form);
        // The zero-delay close is queued and runs once Run enters the loop. The probe returns
        // whether the loop ended before the guard fired.
        QTimer::singleShot(0, window, [window] { window->close(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(ms);
        qt_.Widgets().Run();
        return guard.isActive();
    }
    std::string CursorOf(TControl *control, Part part) override {
        QWidget *w = Widget(control);
        // The scroll bar and menu bar parts replace the area that Widget picks.
        if (part == Part::ScrollBar) w = WidgetOf<QPlainTextEdit>(control)->horizontalScrollBar();
        if (part == Part::MenuBar) w = WidgetOf<QMainWindow>(control)->menuBar();
        switch (w->cursor().shape()) {
            case Qt::ArrowCursor:
                return "arrow";
            case Qt::IBeamCursor:
                return "ibeam";
            case Qt::WaitCursor:
                return "wait";
            default:
                return "other";
        }
    }

    bool ReadOnlyOf(TMemo *memo) override { return WidgetOf<QPlainTextEdit>(memo)->isReadOnly(); }
    TScrollStyle ScrollBarsOf(TMemo *memo) override {
        auto *edit = WidgetOf<QPlainTextEdit>(memo);
        bool h = edit->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        bool v = edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        return static_cast<TScrollStyle>((h ? ssHorizontal : 0) | (v ? ssVertical : 0));
    }
    // The lines laid out in each block of the document.
    int LinesShownOf(TMemo *memo) override {
        auto *edit = WidgetOf<QPlainTextEdit>(memo);
        int lines = 0;
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
            lines += b.layout() ? std::max(b.layout()->lineCount(), 1) : 1;
        return lines;
    }
    void Type(TMemo *memo) override {
        auto *edit = WidgetOf<QPlainTextEdit>(memo);
        // The keys type "ab", erase the "b" and press Return, so the shared tests can see what a
        // read-only memo keeps.
        QTest::keyClicks(edit, "ab");
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::string MemoTextOf(TMemo *memo) override {
        return Utf8(WidgetOf<QPlainTextEdit>(memo)->toPlainText());
    }
    std::pair<int, int> SelectionOf(TMemo *memo) override {
        QTextCursor cursor = WidgetOf<QPlainTextEdit>(memo)->textCursor();
        // The selection bounds are positions in the edit's characters, not in bytes.
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }

    std::string ClipboardText() override {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // An empty clipboard, one with no text, or one with empty text is reported as "(none)".
        return data && data->hasText() && !data->text().isEmpty() ? Utf8(data->text()) : "(none)";
    }

    // The caller must hold the returned timer, and seen must outlive it, since the lambda writes
    // to seen by reference. The timer polls every 10 ms until a modal message box is active, then
    // stops.
    std::shared_ptr<void> AnswerBox(Box &seen, int id) override {
        auto timer = std::make_shared<QTimer>();
        timer->setInterval(10);
        QTimer *t = timer.get();
        // Using t as the context object drops the connection when the timer is destroyed.
        QObject::connect(t, &QTimer::timeout, t, [t, &seen, id] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            t->stop();
            seen.Shown = true;
            seen.Title = Utf8(box->windowTitle());
            seen.Text = Utf8(box->text());
            const std::pair<QMessageBox::Icon, int> icons[] = {
                {QMessageBox::Critical, 0x10},
                {QMessageBox::Question, 0x20},
                {QMessageBox::Warning, 0x30},
                {QMessageBox::Information, 0x40},
            };
            // If no entry matches the box's icon, seen.Icon keeps its earlier value.
            for (auto [icon, flag] : icons)
                if (box->icon() == icon) seen.Icon = flag;
            // In the order Windows places them.
            const std::pair<QMessageBox::StandardButton, int> buttons[] = {
                {QMessageBox::Ok, 1},
                {QMessageBox::Yes, 6},
                {QMessageBox::No, 7},
                {QMessageBox::Cancel, 2}};
            QMessageBox::StandardButton press = QMessageBox::NoButton;
            for (auto [button, buttonId] : buttons) {
                if (box->standardButtons() & button) seen.Buttons.push_back(buttonId);
                // The button to press is the one whose id equals id. An id not in the table leaves
                // NoButton, button returns null, and the box is rejected instead.
                if (buttonId == id) press = button;
            }
            // Any modality other than non-modal counts as owned by the form.
            seen.OwnedByForm = box->windowModality() != Qt::NonModal;
            if (QAbstractButton *b = box->button(press))
                b->click();
            else
                box->reject();
        });
        timer->start();
        return timer;
    }

private:
    // The widget under the mouse for a control: a memo's text area, a form's client area.
    static QWidget *Widget(TControl *control) {
        // The memo test comes first, then the form test, and any other control falls through to
        // its own widget.
        if (auto *edit = WidgetOf<QPlainTextEdit>(control)) return edit->viewport();
        if (auto *window = WidgetOf<QMainWindow>(control)) return window->centralWidget();
        return WidgetOf(control);
    }
    static QList<QAction *> VisibleItems(TForm *form) {
        QList<QAction *> items;
        for (QAction *a : WidgetOf<QMainWindow>(form)->menuBar()->actions())
            if (a->isVisible()) items.push_back(a);
        return items;
    }

    qttest::QtApplication qt_;
};

// Both shared suites below are instantiated with this single factory under the name QtProbe.
std::unique_ptr<PeerProbe> MakeQtProbe() { return std::make_unique<QtProbe>(); }

}  // namespace

INSTANTIATE_TEST_SUITE_P(Qt, WidgetSetPeers, testing::Values(ProbeMaker{"QtProbe", &MakeQtProbe}),
                         ProbeName);
INSTANTIATE_TEST_SUITE_P(Qt, WindowedWidgetSetPeers,
                         testing::Values(ProbeMaker{"QtProbe", &MakeQtProbe}), ProbeName);

}  // namespace support
