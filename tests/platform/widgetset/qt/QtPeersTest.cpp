// The Qt peers of a form built by hand: what they show of the components' state, and the
// clicks, access keys and close requests that come back to the components.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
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

class QtPeersTest : public testing::Test, protected support::HandForm {
protected:
    QtPeersTest() {
        BuildHandForm();
        form->Show();
        window = WidgetOf<QMainWindow>(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    QPlainTextEdit *Edit() { return WidgetOf<QPlainTextEdit>(memo); }

    qttest::QtApplication qt;
    QMainWindow *window = nullptr;
};

TEST_F(QtPeersTest, WindowHasItsOuterBoundsAndControlsTheirPlacesBelowTheMenuBar) {
    // The offscreen platform draws a frame of 2 pixels: the frame has the outer size.
    EXPECT_EQ(window->frameGeometry(), QRect(109, 88, 528, 435));
    EXPECT_EQ(window->windowTitle(), QString("Quindral"));

    QWidget *client = window->centralWidget();
    EXPECT_EQ(client->y(), window->menuBar()->geometry().bottom() + 1);
    struct Case {
        TControl *control;
        QRect place;
    } cases[] = {
        {compare, QRect(112, 16, 73, 33)},
        {update, QRect(208, 352, 73, 33)},
        {memo, QRect(16, 72, 465, 265)},
    };
    for (const Case &c : cases) {
        QWidget *w = WidgetOf(c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), client);
        EXPECT_EQ(w->geometry(), c.place);
    }

    // The user resizes, maximises and restores: the controls keep their places.
    window->resize(300, 200);
    window->showMaximized();
    QTest::qWait(20);
    window->showNormal();
    QTest::qWait(20);
    for (const Case &c : cases) EXPECT_EQ(WidgetOf(c.control)->geometry(), c.place);
}

TEST_F(QtPeersTest, CaptionsShowConvertedWithTheirAccessKeys) {
    auto *button = WidgetOf<QPushButton>(compare);
    EXPECT_EQ(button->text(), QString::fromUtf16(u"比　較(&H)"));
    EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | Qt::Key_H));
    EXPECT_EQ(WidgetOf<QPushButton>(update)->text(), QString::fromUtf16(u"ﾌｧｲﾙ更新(&A)"));

    // A later change goes straight to the button.
    compare->Caption = AnsiString("\x8A\x72(&K)");
    EXPECT_EQ(button->text(), QString::fromUtf16(u"較(&K)"));
}

TEST_F(QtPeersTest, MenuItemsStandOnTheBarAndComeBackWhenChosen) {
    QList<QAction *> actions = window->menuBar()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf16(u"開始(&S)"));
    EXPECT_EQ(actions[1]->text(), QString::fromUtf16(u"閉じる(&E)"));
    for (QAction *a : actions) EXPECT_EQ(a->menu(), nullptr);  // no drop-down

    QTest::keyClick(window, Qt::Key_S, Qt::AltModifier);
    actions[1]->trigger();
    QTest::mouseClick(window->menuBar(), Qt::LeftButton, {},
                      window->menuBar()->actionGeometry(actions[0]).center());
    EXPECT_EQ(chosen, (std::vector<TObject *>{start, close, start}));

    close->Visible = false;
    EXPECT_FALSE(actions[1]->isVisible());
}

TEST_F(QtPeersTest, ButtonsComeBackWhenClickedOrTheirAccessKeyIsPressedWhileVisible) {
    QTest::mouseClick(WidgetOf(compare), Qt::LeftButton);
    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
    // The access key presses the button visibly first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks, (std::vector<TObject *>{compare, update}));

    compare->Visible = false;
    EXPECT_FALSE(WidgetOf(compare)->isVisible());
    QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(clicks.size(), 2u);

    compare->Visible = true;
    QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks.size() == 3; }));
}

TEST_F(QtPeersTest, AnExceptionLeavingAClickIsShownInAStopBoxAndTheWindowGoesOn) {
    update->OnClick = [](TObject *) {
        throw Exception(u8"ﾌｧｲﾙ C:\\Kavru\\Z.log を作成できません");
    };
    Application->Title = "Quindral";
    qttest::SeenBox seen;
    auto answer = qttest::AnswerMessageBox(seen, QMessageBox::Ok);
    QTest::mouseClick(WidgetOf(update), Qt::LeftButton);
    ASSERT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Title, QString("Quindral"));
    EXPECT_EQ(seen.Text, QString::fromUtf16(u"ﾌｧｲﾙ C:\\Kavru\\Z.log を作成できません."));
    EXPECT_EQ(seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_NE(seen.Modality, Qt::NonModal);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(QtPeersTest, TheCloseBoxAsksTheFormWhichEndsTheApplication) {
    EXPECT_FALSE(window->close());  // refused by the window: the form decides
    EXPECT_TRUE(Application->Terminated());

    // Inside the message loop, closing the main form ends it.
    qt.Widgets().Run();  // the Terminate above ends it at once
    QTimer::singleShot(0, window, [this] { window->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    qt.Widgets().Run();
    EXPECT_TRUE(guard.isActive()) << "the loop went on after the close";
}

TEST_F(QtPeersTest, TabKeyFollowsTheTabOrder) {
    Edit()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edit()->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(update));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(compare));
}

TEST_F(QtPeersTest, MemoIsReadOnlyWithBothScrollBarsAndNoWrapping) {
    QPlainTextEdit *edit = Edit();
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // A long line is reached sideways, not wrapped.
    memo->Lines->Add(AnsiString::StringOfChar('x', 400));
    FlushPeers();
    EXPECT_EQ(edit->document()->blockCount(), 2);
    EXPECT_GT(edit->horizontalScrollBar()->maximum(), 0);

    // Typing changes nothing.
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(memo->Text, AnsiString::StringOfChar('x', 400) + "\r\n");
    EXPECT_EQ(edit->toPlainText(), QString(400, u'x') + u'\n');

    // Without the focus the selection is not highlighted, as in the Windows edit control.
    const QPalette &palette = edit->palette();
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
              palette.color(QPalette::Inactive, QPalette::Base));
    EXPECT_NE(palette.color(QPalette::Active, QPalette::Highlight),
              palette.color(QPalette::Active, QPalette::Base));
}

TEST_F(QtPeersTest, MemoShowsItsTextAsLinesAndAppendsAtTheEnd) {
    QPlainTextEdit *edit = Edit();
    memo->Text = "Memo1\r\n";
    memo->Clear();
    FlushPeers();
    EXPECT_EQ(edit->toPlainText(), QString());
    memo->Lines->Add(u8"前回 97/05/01 18:20:07 から");
    memo->Lines->Add(u8"今回 97/05/03 9:05:03 までの変化の有無");
    FlushPeers();
    EXPECT_EQ(edit->toPlainText(),
              QString::fromUtf16(
                  u"前回 97/05/01 18:20:07 から\n今回 97/05/03 9:05:03 までの変化の有無\n"));
    EXPECT_EQ(edit->textCursor().position(), edit->document()->characterCount() - 1);

    // A tail that completes the last character: the whole is shown anew.
    TMemoPeer *peer = memo->MemoPeer();
    peer->SetText(AnsiString("a\x95"));
    EXPECT_EQ(edit->toPlainText(), QString("a?"));
    peer->AppendText(AnsiString("\x5C\r\n"));
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf16(u"a表\n"));
    peer->SetText(AnsiString("a\r"));
    peer->AppendText(AnsiString("\nb"));
    EXPECT_EQ(edit->toPlainText(), QString("a\nb"));
}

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
    memo->Text = "__SM~VK0.TXT\r\nxxxx\r\n";
    FlushPeers();
    QFontMetrics metrics(edit->font());
    QTextCursor cursor(edit->document());
    QRect first = edit->cursorRect(cursor);
    const int cell = 6;  // a half-width character at 12 pixels
    for (qreal scale : {1.0, 1.25, 1.5, 2.0}) {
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
                int from = qRound((first.left() + c * cell) * scale);
                int to = qRound((first.left() + (c + 1) * cell) * scale);
                int black = 0;
                for (int x = from; x < to; ++x) black += qGray(shot.pixel(x, y)) < 64;
                both = both && 2 * black >= to - from;
            }
            found = both;
        }
        EXPECT_TRUE(found) << "at " << scale;
    }
}

TEST_F(QtPeersTest, MemoSelectionInBytesBecomesCharacters) {
    QPlainTextEdit *edit = Edit();
    // 比　較 CR LF: 8 bytes, 4 characters; then "ab" CR LF.
    memo->Text = AnsiString("\x94\xE4\x81\x40\x8A\x72\r\nab\r\n");
    struct Case {
        int selStart, selLength;
        int from, to;
        const char16_t *selected;
    } cases[] = {
        {0, 2, 0, 1, u"比"},      {2, 6, 1, 4, u"　較\u2029"},
        {2, 5, 1, 3, u"　較"},  // the middle of the CR LF
        {0, 3, 0, 1, u"比"},    // the middle of a double-byte character
        {6, 3, 3, 5, u"\u2029a"}, {0, 10000, 0, 7, u"比　較\u2029ab\u2029"},
        {9, 0, 5, 5, u""},
    };
    for (const Case &c : cases) {
        memo->SelStart = c.selStart;
        memo->SelLength = c.selLength;
        FlushPeers();
        QTextCursor cursor = edit->textCursor();
        EXPECT_EQ(cursor.selectionStart(), c.from) << c.selStart << "+" << c.selLength;
        EXPECT_EQ(cursor.selectionEnd(), c.to) << c.selStart << "+" << c.selLength;
        EXPECT_EQ(cursor.selectedText(), QString::fromUtf16(c.selected));
    }
}

TEST_F(QtPeersTest, CursorsFollowTheCursorProperty) {
    struct Case {
        TControl *control;
        TCursor cursor;
        Qt::CursorShape shape;
    } cases[] = {
        {memo, crDefault, Qt::IBeamCursor},  // the edit control's own
        {memo, crArrow, Qt::ArrowCursor},      {memo, crHourGlass, Qt::WaitCursor},
        {compare, crDefault, Qt::ArrowCursor}, {compare, crHourGlass, Qt::WaitCursor},
        {compare, crArrow, Qt::ArrowCursor},   {form, crHourGlass, Qt::WaitCursor},
        {form, crDefault, Qt::ArrowCursor},
    };
    for (const Case &c : cases) {
        c.control->Cursor = c.cursor;
        QWidget *w = WidgetOf(c.control);
        if (c.control == memo) w = Edit()->viewport();
        if (c.control == form) w = window->centralWidget();
        EXPECT_EQ(w->cursor().shape(), c.shape) << c.control->Name().c_str() << " " << c.cursor;
    }
    // The memo's cursor stays the text's: its scroll bars and the buttons keep the arrow
    // while the form shows the hour-glass.
    form->Cursor = crHourGlass;
    EXPECT_EQ(Edit()->horizontalScrollBar()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(WidgetOf(update)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(window->menuBar()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(QtPeersTest, FontsAreTheNamedFamilyOrIpaGothicAtTheirPixelSize) {
    for (TControl *c : {static_cast<TControl *>(compare), static_cast<TControl *>(memo)}) {
        QFontInfo shown(WidgetOf(c)->font());
        if (!QFontDatabase::families().contains(QString::fromUtf16(u"ＭＳ ゴシック"))) {
            EXPECT_EQ(shown.family(), QString("IPAGothic"));
        }
        EXPECT_EQ(shown.pixelSize(), 12);
    }
    EXPECT_EQ(QFontInfo(window->menuBar()->font()).pixelSize(), 12);
}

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

TEST(QtWidgetSetTest, ClipboardIsEmptiedAndGetsUnicodeText) {
    qttest::QtApplication qt;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText("earlier");
    Clipboard()->Clear();
    EXPECT_EQ(clipboard->text(), QString());
    Clipboard()->SetTextBuf("\x91\x4F\x89\xF1 97/05/01\r\n\xB8\xD8");
    EXPECT_EQ(clipboard->text(), QString::fromUtf16(u"前回 97/05/01\r\nｸﾘ"));
}

TEST(QtWidgetSetTest, MessageBoxShowsItsIconAndButtonsAndAnswersTheChoice) {
    qttest::QtApplication qt;
    struct Case {
        int flags;
        QMessageBox::StandardButton press;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        int result;
    } cases[] = {
        {0x10, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, 1},
        {0x30 | 1, QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel,
         2},
        {0x20 | 4, QMessageBox::No, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, 7},
        {0x40 | 3, QMessageBox::Yes, QMessageBox::Information,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, 6},
    };
    for (const Case &c : cases) {
        qttest::SeenBox seen;
        auto answer = qttest::AnswerMessageBox(seen, c.press);
        int result = qt.Widgets().MessageBox(AnsiString("<b>\x95\x5C</b>"), "Quindral", c.flags);
        EXPECT_EQ(result, c.result) << c.flags;
        EXPECT_EQ(seen.Icon, c.icon) << c.flags;
        EXPECT_EQ(seen.Buttons, c.buttons) << c.flags;
        EXPECT_EQ(seen.Text, QString::fromUtf16(u"<b>表</b>"));  // plain text, as given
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
    form->HandleNeeded();
    EXPECT_EQ(WidgetOf(form)->windowIcon().availableSizes(),
              (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    qt.Widgets().SetApplicationIcon(read("Quindral.ico"));
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
}

}  // namespace
