// The program: the Windows GUI entry of app/Project1.cpp, run on the Qt widget set.
// On Linux it is also met from a terminal, so before the window it answers --help and
// --version, refuses arguments it does not know, and where the toolkit finds no display
// says so in one line instead of the toolkit's abort.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/Windows.hpp"
#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/qt/ProgramIcon.hpp"
#include "platform/widgetset/qt/QtClipboardKeeper.hpp"
#include "platform/widgetset/qt/QtWidgetSet.hpp"

namespace {

const char Usage[] = "Usage: quindral [--help | --version]\n";
const char Help[] =
    "Shows in a window which entries of the Windows folder and of its System subfolder\n"
    "were added or rewritten since the last snapshot, and saves each report as a log file\n"
    "in the folder Kavru at the root of the Windows drive. The drives are those of the\n"
    "Wine prefix ($WINEPREFIX, by default ~/.wine). It needs a desktop (a display).\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The toolkit's own options (such as -platform or -display) are taken as well.\n"
    "Exit status: 0 when the window was closed, 1 when no display could be opened,\n"
    "2 for an argument it does not know. See quindral(1), and quindral-check(1) for the\n"
    "same comparison without a window.\n";
const char NoDisplay[] =
    "quindral: this is a desktop program and needs a display; none could be opened "
    "(quindral-check works without one)\n";

// Prints text on standard output; a full disk or closed pipe is a failure, not a help.
int print(const std::string &text) {
    bool written = std::fputs(text.c_str(), stdout) >= 0;
    written = std::fflush(stdout) == 0 && written;
    return written ? 0 : 2;
}

// The toolkit's messages while it starts: held back, so that a start that fails for
// want of a display says one line only, and passed on as they were once it has started.
std::string heldMessages;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtFatalMsg) {
        // The toolkit would abort next; there is no display (or none it can use).
        std::fputs(NoDisplay, stderr);
        std::_Exit(1);
    }
    heldMessages += qFormatLogMessage(type, context, message).toStdString();
    heldMessages += '\n';
}

}  // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return print(std::string(Usage) + Help);
        if (std::strcmp(argv[i], "--version") == 0) return print("quindral " QUINDRAL_VERSION "\n");
    }
    QtMessageHandler toolkitHandler = qInstallMessageHandler(holdMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(toolkitHandler);
    std::fputs(heldMessages.c_str(), stderr);
    // The toolkit has taken its own options out of argv; whatever is left is not ours.
    if (argc > 1) {
        std::fprintf(stderr, "quindral: unknown argument '%s'\n%s", argv[1], Usage);
        return 2;
    }
    TQtWidgetSet widgetSet;
    SetWidgetSet(&widgetSet);
    widgetSet.SetApplicationIcon(ProgramIcon());
    // The entry's four arguments are ignored; there is no instance or command line.
    int result = WinMain(nullptr, nullptr, nullptr, 0);
    // The forms' windows go while the toolkit is still there.
    DoneApplication();
    SetWidgetSet(nullptr);
    // What was copied stays on the clipboard after the program, as on Windows.
    KeepClipboardAfterExit();
    return result;
}
