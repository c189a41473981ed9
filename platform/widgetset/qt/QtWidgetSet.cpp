// The Qt widget set itself: the message loop, the message box and the clipboard; the
// peers are made in the files of their units (QtWSForms, QtWSStdCtrls, QtWSMenus).
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <vector>

#include "platform/widgetset/qt/QtWrappers.hpp"

using QtText::ToUnicode;

TQtWidgetSet::TQtWidgetSet() {
    // Only the main form's closing (through the form) ends the message loop.
    QApplication::setQuitOnLastWindowClosed(false);
}

TQtWidgetSet::~TQtWidgetSet() = default;

void TQtWidgetSet::SetApplicationIcon(const std::string &icoBytes) {
    QApplication::setWindowIcon(QtWS::IconOf(icoBytes));
}

void TQtWidgetSet::Run() {
    // A Terminate that came before the loop ends it at once.
    if (!terminated_) QApplication::exec();
    terminated_ = false;
}

void TQtWidgetSet::Terminate() {
    terminated_ = true;
    QCoreApplication::exit(0);
}

int TQtWidgetSet::MessageBox(const AnsiString &text, const AnsiString &caption, int flags) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
        case 0x10:
            icon = QMessageBox::Critical;
            break;  // MB_ICONSTOP
        case 0x20:
            icon = QMessageBox::Question;
            break;  // MB_ICONQUESTION
        case 0x30:
            icon = QMessageBox::Warning;
            break;  // MB_ICONEXCLAMATION
        case 0x40:
            icon = QMessageBox::Information;
            break;  // MB_ICONINFORMATION
        default:
            break;
    }
    // The buttons of MB_OK, MB_OKCANCEL, MB_YESNOCANCEL and MB_YESNO, with the number
    // that each gives back (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7).
    struct Choice {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (flags & 0x0F) {
        case 1:
            choices = {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}};
            break;
        case 3:
            choices = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}};
            break;
        case 4:
            choices = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}};
            break;
        default:
            choices = {{QMessageBox::Ok, 1}};
            break;
    }
    QMessageBox box(icon, ToUnicode(caption), ToUnicode(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    for (const Choice &c : choices) box.addButton(c.button);
    box.setDefaultButton(choices.front().button);
    int chosen = box.exec();
    for (const Choice &c : choices)
        if (chosen == c.button) return c.id;
    return choices.size() > 1 ? 2 : 1;  // closed by its close box: Cancel, or OK alone
}

void TQtWidgetSet::ClipboardClear() { QGuiApplication::clipboard()->clear(); }

void TQtWidgetSet::ClipboardSetText(const AnsiString &text) {
    QGuiApplication::clipboard()->setText(ToUnicode(text));
}
