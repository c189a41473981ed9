// The Qt peers of a form built by hand, where the toolkit has more to show than the other
// widget sets: frames and resizing, mnemonics, focus, scroll bars, cursors, fonts,
// rendering and icons. What every widget set shows: ../PeersTest.h.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QtMath>
#include <string>

#include "QtTesting.h"
#include "platform/vcl/Clipbrd.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/vcl/Menus.hpp"
#include "platform/vcl/StdCtrls.hpp"
#include "support/HandForm.h"

namespace {

using qttest::WidgetOf;

// The HandForm base is constructed before the qt member, but BuildHandForm runs in the constructor
// body after qt exists, so the hand-built form gets Qt peers. The fixture then shows the form and
// waits for its main window to become active.
class QtPeersTest : public testing::Test, protected support::HandForm {
protected:
    QtPeersTest() {
        BuildHandForm();
        form->Show();
        window = WidgetOf<QMainWindow>(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The widget is looked up again on each call instead of being cached.
    QPlainTextEdit *Edit() { return WidgetOf<QPlainTextEdit>(memo); }

    qttest::QtApplication qt;
    QMainWindow *window = nullptr;
};

// The places themselves: WidgetSetPeers (../PeersTest.h).
TEST_F(QtPeersTest, ControlsStandBelowTheMenuBarAndKeepTheirPlacesWhenTheUserResizes) {
    QWidget *client = window->centralWidget();
    // QRect::bottom is top + height - 1, so adding 1 gives the first row under the menu bar.
    EXPECT_EQ(client->y(), window->menuBar()->geometry().bottom() + 1);
    struct Case {
        TControl *control;
        QRect place;
    } cases[] = {
        {compare, QRect(112, 16, 73, 33)},
        {update, QRect(208, 352, 73, 33)},
        {memo, QRect(16, 72, 465, 265)},
    };
    // Each place is relative to the central widget, which is checked to be the parent of every
    // control.
    for (const Case &c : cases) {
        QWidget *w = WidgetOf(c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), client);
        EXPECT_EQ(w->geometry(), c.place);
    }

    // The user resizes, maximises and restores: the controls keep their places.
    window->resize(300, 200);
    window->showMaximized();
    // The short waits let the maximise and restore pass through the event loop before the places
    // are read again.
    QTest::qWait(20);
    window->showNormal();
    QTest::qWait(20);
    for (const Case &c : cases) EXPECT_EQ(WidgetOf(c.control)->geometry(), c.place);
}

TEST_F(QtPeersTest, AccessKeysOfCaptionsAreTheToolkitsMnemonics) {
    auto *button = WidgetOf<QPushButton>(compare);
    EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | Qt::Key_H));
    // Assigning Caption updates the button's text at once, and the letter after the new ampersand
    // becomes the mnemonic.
    compare->Caption = AnsiString("\x8A\x72(&K)");
    EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | Qt::Key_K));
}

TEST_F(QtPeersTest, MenuItemsAreActionsWithoutADropDown) {
    QList<QAction *> actions = window->menuBar()->actions();
    ASSERT_EQ(actions.size(), 2);
    for (QAction *a : actions) EXPECT_EQ(a->menu(), nullptr);  // no drop-down
    // Triggering the second action records the close item in chosen, which HandForm collects from
    // the menu's handlers.
    actions[1]->trigger();
    EXPECT_EQ(chosen, std::vector<TObject *>{close});
}

// Read-only, the scroll bars, no wrapping, typing: WidgetSetPeers (../PeersTest.h).
TEST_F(QtPeersTest, MemoIsSelectableByKeyboardWithoutWrappingAndShowsNoSelectionUnfocused) {
    QPlainTextEdit *edit = Edit();
    EXPECT_TRUE(edit->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    // FlushPeers passes the new line to the widget. A 400-character line with wrapping off must
    // give the horizontal scroll bar a range above zero.
    memo->Lines->Add(AnsiString::StringOfChar('x', 400));
    FlushPeers();
    EXPECT_GT(edit->horizontalScrollBar()->maximum(), 0);

    // Without the focus the selection is not highlighted, as in the Windows edit control.
    const QPalette &palette = edit->palette();
    // An inactive highlight equal to the base colour hides the selection. The active highlight
    // must still differ, so the selection shows again when focused.
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
              palette.color(QPalette::Inactive, QPalette::Base));
    EXPECT_NE(palette.color(QPalette::Active, QPalette::Highlight),
              palette.color(QPalette::Active, QPalette::Base));
}

// The click handler adds 300 lines, yet while it runs the widget still holds only the earlier
// line. The lines reach the widget after the handler returns, with the caret left at the end of
// the text.
TEST_F(QtPeersTest, ACommandsLinesShowWhenItEndsWithTheEndInView) {
    QPlainTextEdit *edit = Edit();
    memo->Lines->Add(u8"前回");
    FlushPeers();
    QString expected = QString::fromUtf16(u"前回\n");
    QString duringHandler;
    compare->OnClick = [&](TObject *) {
        for (int i = 0; i < 300; ++i) memo->Lines->Add(AnsiString::FromBytes(std::to_string(i)));
        duringHandler = edit->toPlainText();
    };
    for (int i = 0; i < 300; ++i) expected += QString::number(i) + u'\n';
    QTest::mouseClick(WidgetOf(compare), Qt::LeftButton);
    EXPECT_EQ(duringHandler, QString::fromUtf16(u"前回\n"));
    EXPECT_EQ(edit->toPlainText(), expected);
    // The position counts UTF-16 units of the QString, so equality with expected.size() puts the
    // caret after the final line end.
    EXPECT_EQ(edit->textCursor().position(), expected.size());
    EXPECT_FALSE(edit->textCursor().hasSelection());
    // Scrolled down to the caret, after the last line.
    EXPECT_GT(edit->verticalScrollBar()->value(), 250);
    EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect()));
}

TEST_F(QtPeersTest, UnderscoresInTheMemoAreBlackAtEveryScale) {
    // Smoothed, IPAGothic's underscore was a pale grey line: "__SM~VK0.TXT" read as
    // "  SM~VK0.TXT".
    QPlainTextEdit *edit = Edit();
    // The CR LF pairs become line ends, so the underscores are on the first line and "xxxx" is on
    // the second.
    memo->Text = "__SM~VK0.TXT\r\nxxxx\r\n";
    FlushPeers();
    QFontMetrics metrics(edit->font());
    QTextCursor cursor(edit->document());
    QRect first = edit->cursorRect(cursor);
    const int cell = 6;  // a half-width character at 12 pixels
    for (qreal scale : {1.0, 1.25, 1.5, 2.0}) {
        // The image is scaled by the factor, and its device pixel ratio lets render draw in
        // logical coordinates at that resolution.
        QImage shot(edit->viewport()->size() * scale, QImage::Format_RGB32);
        shot.setDevicePixelRatio(scale);
        edit->viewport()->render(&shot);
        // From the first line's baseline down to the second line's top, a row in which
        // each of the two underscores is black over at least half its cell.
        int baseline = qFloor((first.top() + metrics.ascent()) * scale);
        int nextLine = qCeil((first.top() + metrics.height()) * scale);
        bool found = false;
        for (int y = baseline; y < nextLine && !found; ++y) {
            bool both = true;
            for (int c = 0; c < 2; ++c) {
                // With first.left 4 at scale 1.5, the first underscore spans columns 6 to 15,
                // which is 9 pixels, so at least 5 of them must be black.
                int from = qRound((first.left() + c * cell) * scale);
                int to = qRound((first.left() + (c + 1) * cell) * scale);
                int black = 0;
                // A pixel counts as black when its grey level is below 64.
                for (int x = from; x < to; ++x) black += qGray(shot.pixel(x, y)) < 64;
                both = both && 2 * black >= to - from;
            }
            found = both;
        }
        EXPECT_TRUE(found) << "at " << scale;
    }
}

TEST_F(QtPeersTest, FontsAreTheNamedFamilyOrIpaGothicAtTheirPixelSize) {
    for (TControl *c : {static_cast<TControl *>(compare), static_cast<TControl *>(memo)}) {
        QFontInfo shown(WidgetOf(c)->font());
        // The family is checked only when the named family is not installed, in which case
        // IPAGothic must stand in. The 12-pixel size is always checked.
        if (!QFontDatabase::families().contains(QString::fromUtf16(u"ＭＳ ゴシック"))) {
            EXPECT_EQ(shown.family(), QString("IPAGothic"));
        }
        EXPECT_EQ(shown.pixelSize(), 12);
    }
    EXPECT_EQ(QFontInfo(window->menuBar()->font()).pixelSize(), 12);
}

// In the cases, an unknown name falls back to IPAGothic, and a negative or a positive height both
// give that many pixels. The style bits map as 1 bold, 2 italic, 4 underline and 8 strike-out.
TEST(QtFontTest, FontDataBecomesAToolkitFont) {
    ASSERT_TRUE(QFontDatabase::families().contains("IPAGothic")) << "fonts-ipafont-gothic";
    struct Case {
        const char8_t *name;
        int height, style;
        const char *family;
        int pixels;
        bool bold, italic, underline, strikeOut;
    } cases[] = {
        {u8"No Such Font", -12, 0, "IPAGothic", 12, false, false, false, false},
        {u8"IPAPGothic", -16, 0, "IPAPGothic", 16, false, false, false, false},
        {u8"IPAGothic", 14, 1 | 8, "IPAGothic", 14, true, false, false, true},
        {u8"IPAGothic", -12, 2 | 4, "IPAGothic", 12, false, true, true, false},
    };
    for (const Case &c : cases) {
        TFontData data;
        data.Name = c.name;
        data.Height = c.height;
        data.Style = c.style;
        // The family is read through QFontInfo as matched, while the pixel size and styles are
        // read from the requested QFont.
        QFont f = QtFontOf(data);
        EXPECT_EQ(QFontInfo(f).family(), QString(c.family))
            << reinterpret_cast<const char *>(c.name);
        EXPECT_EQ(f.pixelSize(), c.pixels);
        EXPECT_EQ(f.bold(), c.bold);
        EXPECT_EQ(f.italic(), c.italic);
        EXPECT_EQ(f.underline(), c.underline);
        EXPECT_EQ(f.strikeOut(), c.strikeOut);
    }
}

TEST(QtWidgetSetTest, IconsKeepEveryImageOfTheIconFile) {
    qttest::QtApplication qt;
    auto read = [](const char *name) {
        QFile f(QString(QUINDRAL_SOURCE_DIR "/app/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll().toStdString();
    };
    TForm *form = nullptr;
    Application->CreateForm<TForm>(&form);
    form->Icon->SetData(read("Form1.ico"));
    // HandleNeeded creates the peer, so WidgetOf has a widget to read without showing the form.
    form->HandleNeeded();
    EXPECT_EQ(WidgetOf(form)->windowIcon().availableSizes(),
              (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    // The application icon from Quindral.ico keeps its single 32-pixel image, while the form's
    // icon kept both of its sizes.
    qt.Widgets().SetApplicationIcon(read("Quindral.ico"));
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
}

}  // namespace
