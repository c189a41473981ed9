// The real main window on the Qt widget set: what the user sees after start-up, and the
// program entry running the message loop until the window is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "QtTesting.h"
#include "app/Unit1.h"
#include "platform/rtl/Windows.hpp"
#include "support/RunStateReset.h"
#include "support/TempDrives.h"

namespace {

using qttest::WidgetOf;

// Base classes and members are built in order, so drive C exists and the Qt widget set is
// installed before a test creates its form. The destructor body runs before the members are
// destroyed, so Form1 is cleared before qt destroys the application's forms.
class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() {
        // AddDrive gives the new drive's root path, and the file Windows/System/Kernel32.dll is
        // made under it with two bytes of content.
        std::string c = drives.AddDrive('C');
        drives.MakeFile(c + "/Windows/System/Kernel32.dll", "MZ");
    }
    ~MainWindowTest() override { Form1 = nullptr; }

    RunStateReset reset;
    support::TempDrives drives;
    qttest::QtApplication qt;
};

TEST_F(MainWindowTest, AfterStartUpTheWindowShowsTheMenuBarAnEmptyTextAreaAndNoButton) {
    // CreateForm writes the new form into the global Form1. WidgetOf returns null when the peer's
    // widget is not a QMainWindow, which is why the result is asserted before use.
    Application->CreateForm<TForm1>(&Form1);
    Form1->Show();
    auto *window = WidgetOf<QMainWindow>(Form1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // frameGeometry includes the window frame, so 528 by 435 is the outer size, as PlaceOf in
    // QtProbe.cpp reads forms.
    EXPECT_EQ(window->frameGeometry(), QRect(109, 88, 528, 435));
    EXPECT_EQ(window->windowTitle(), QString("Quindral"));
    EXPECT_EQ(window->windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));

    // The bar holds exactly two top-level actions. Neither has a menu, so choosing one runs its
    // command directly.
    QList<QAction *> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), QString::fromUtf16(u"開始(&S)"));
    EXPECT_EQ(bar[1]->text(), QString::fromUtf16(u"閉じる(&E)"));
    EXPECT_EQ(bar[0]->menu(), nullptr);
    EXPECT_EQ(bar[1]->menu(), nullptr);

    struct Case {
        TButton *button;
        QRect place;
        const char16_t *caption;
        QKeySequence key;
    } buttons[] = {
        {Form1->Button1, QRect(208, 352, 73, 33), u"ﾌｧｲﾙ更新(&A)",
         QKeySequence(Qt::ALT | Qt::Key_A)},
        {Form1->Button2, QRect(112, 16, 73, 33), u"比　較(&H)", QKeySequence(Qt::ALT | Qt::Key_H)},
        {Form1->Button3, QRect(272, 16, 129, 33), u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&C)",
         QKeySequence(Qt::ALT | Qt::Key_C)},
    };
    for (const Case &c : buttons) {
        auto *b = WidgetOf<QPushButton>(c.button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parentWidget(), window->centralWidget());
        EXPECT_EQ(b->geometry(), c.place);
        EXPECT_EQ(b->text(), QString::fromUtf16(c.caption));
        // QKeySequence::mnemonic takes the letter after the ampersand in the caption; for example,
        // "(&A)" gives Alt+A.
        EXPECT_EQ(QKeySequence::mnemonic(b->text()), c.key);
        // The buttons already belong to the central widget but are hidden after start-up.
        EXPECT_FALSE(b->isVisible());
        // QFontInfo reports the font actually matched, not only the one requested.
        EXPECT_EQ(QFontInfo(b->font()).family(), QString("IPAGothic"));
        EXPECT_EQ(QFontInfo(b->font()).pixelSize(), 12);
    }

    auto *memo = WidgetOf<QPlainTextEdit>(Form1->Memo1);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->geometry(), QRect(16, 72, 465, 265));
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The text area's viewport shows an arrow rather than the I-beam that Qt text edits use by
    // default.
    EXPECT_EQ(memo->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(QFontInfo(memo->font()).family(), QString("IPAGothic"));
    EXPECT_EQ(QFontInfo(memo->font()).pixelSize(), 12);
}

// WinMain runs its own message loop. One timer closes the main window once it appears, and a
// second timer bounds the whole run at 10 seconds.
TEST_F(MainWindowTest, TheEntryRunsTheWindowUntilItsCloseBoxAndReturnsZero) {
    bool shown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<QMainWindow *>(w);
            // Hidden or non-main top-level widgets are skipped, so the 20 ms poll continues until
            // the main window is actually on screen.
            if (!window || !window->isVisible()) continue;
            // Stopping the timer first means the window is closed once only.
            closer.stop();
            shown = true;
            window->close();
        }
    });
    closer.start(20);
    QTimer guard;
    guard.setSingleShot(true);
    // If the window never ends the loop, the guard ends it with exit code 1 after 10 seconds.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);

    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(shown);
    // The single-shot guard is still active only if the loop ended before its 10 seconds ran out,
    // that is, when the window was closed.
    EXPECT_TRUE(guard.isActive()) << "the loop did not end with the window";
}

}  // namespace
