#include "platform/widgetset/qt/QtClipboardKeeper.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

// After Qt's headers: Xlib's macros (Bool, Status, None) would break them.
#include <X11/Xlib.h>

extern char **environ;

namespace {

// Long enough for a keeper started on a loaded machine; bounds the program's end where
// the keeper hangs.
constexpr int KeeperAnswerMilliseconds = 5000;

// Beside the program in a build; in the program's own directory of helpers installed.
QString KeeperPath() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        dir + "/" QUINDRAL_KEEPER,
        dir + "/" QUINDRAL_KEEPER_INSTALLED_FROM_PROGRAM "/" QUINDRAL_KEEPER,
    };
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isExecutable()) return QFileInfo(candidate).canonicalFilePath();
    return {};
}

xcb_atom_t Intern(xcb_connection_t *connection, const char *name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t SelectionOwner(xcb_connection_t *connection, xcb_atom_t selection) {
    auto cookie = xcb_get_selection_owner(connection, selection);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> reply(
        xcb_get_selection_owner_reply(connection, cookie, nullptr), &free);
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// Starts the keeper in a session of its own, with none of the program's descriptors and
// its standard input the socket `channel`; the rest of its standard streams go nowhere, so
// that nothing waiting for the program's output waits for the keeper.
pid_t StartKeeper(const QByteArray &path, const QByteArray &display, const QByteArray &owner,
                  int channel) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Nor does it hold the program's directory.
    posix_spawn_file_actions_addchdir_np(&actions, "/");

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char *argv[] = {const_cast<char *>(path.constData()), const_cast<char *>(display.constData()),
                    const_cast<char *>(owner.constData()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void SendAll(int socket, const QByteArray &bytes) {
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t sent = send(socket, p, static_cast<std::size_t>(left), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return;  // the keeper is gone: its answer tells
        p += sent;
        left -= sent;
    }
}

// The keeper's one-byte answer: '1' it holds the clipboard, '0' it does not; 0 for none
// in time, -1 for none at all (it ended).
int KeeperAnswer(int socket) {
    pollfd wait{socket, POLLIN, 0};
    int ready;
    do {
        ready = poll(&wait, 1, KeeperAnswerMilliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return 0;
    char answer;
    ssize_t got;
    do {
        got = read(socket, &answer, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? answer : -1;
}

}  // namespace

void KeepClipboardAfterExit() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return;
    xcb_connection_t *connection = x11->connection();
    if (!connection || xcb_connection_has_error(connection)) return;

    // A clipboard manager takes the text over from the toolkit itself.
    if (SelectionOwner(connection, Intern(connection, "CLIPBOARD_MANAGER")) != XCB_WINDOW_NONE)
        return;
    // The clipboard is the program's while one of its own windows owns it: the ids of a
    // connection's windows share the connection's resource base.
    xcb_window_t owner = SelectionOwner(connection, Intern(connection, "CLIPBOARD"));
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (owner == XCB_WINDOW_NONE ||
        (owner & ~setup->resource_id_mask) != (setup->resource_id_base & ~setup->resource_id_mask))
        return;

    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    if (!data || !data->hasText()) return;
    const QByteArray text = data->text().toUtf8();
    const QByteArray path = KeeperPath().toLocal8Bit();
    if (path.isEmpty()) return;
    const char *name = x11->display() ? XDisplayString(x11->display()) : std::getenv("DISPLAY");
    if (!name) return;

    int channel[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return;
    pid_t keeper = StartKeeper(path, QByteArray(name), QByteArray::number(owner, 16), channel[1]);
    close(channel[1]);
    if (keeper < 0) {
        close(channel[0]);
        return;
    }
    SendAll(channel[0], text);
    shutdown(channel[0], SHUT_WR);
    int answer = KeeperAnswer(channel[0]);
    close(channel[0]);
    // A keeper that did not take the clipboard ends at once; one that did outlives the
    // program.
    if (answer == '0' || answer == -1) waitpid(keeper, nullptr, 0);
}
