// quindral-clipboard: serves the text that the program left on the X clipboard after the
// program has ended, as the clipboard of Windows keeps it, until another program takes
// the clipboard. The program starts it on its way out where no clipboard manager runs
// (QtClipboardKeeper.cpp):
//
//     quindral-clipboard DISPLAY OWNER
//
// OWNER is the window (hexadecimal) through which the program holds the clipboard. The
// text, UTF-8, comes on standard input, a socket, up to its end; the keeper answers on the
// same socket with one byte, '1' when it holds the clipboard in the program's place, '0'
// when not (another program took the clipboard meanwhile, or the display cannot be
// reached), and then holds nothing of the program's any more.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Atoms {
    Atom clipboard, targets, timestamp, multiple, atomPair, utf8String, text, textPlain,
        textPlainUtf8;
};

Atoms InternAtoms(Display *display) {
    const char *names[] = {"CLIPBOARD", "TARGETS",    "TIMESTAMP",
                           "MULTIPLE",  "ATOM_PAIR",  "UTF8_STRING",
                           "TEXT",      "text/plain", "text/plain;charset=utf-8"};
    Atom atoms[9];
    XInternAtoms(display, const_cast<char **>(names), 9, False, atoms);
    return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],
            atoms[5], atoms[6], atoms[7], atoms[8]};
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return bytes;
        }
    }
}

// STRING is ISO Latin-1. A character beyond it becomes '?', as the program itself served
// it while it ran; the text is well-formed UTF-8 (it came from the toolkit).
std::string Latin1Of(const std::string &utf8, bool *exact) {
    std::string latin1;
    *exact = true;
    for (std::size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned code = 0x100;  // three and four bytes: beyond Latin-1
        if (length == 1) {
            code = lead;
        } else if (length == 2 && i + 1 < utf8.size()) {
            code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        }
        if (code <= 0xFF) {
            latin1 += static_cast<char>(code);
        } else {
            latin1 += '?';
            *exact = false;
        }
        i += length;
    }
    return latin1;
}

class Keeper {
public:
    Keeper(Display *display, Time time, std::string text)
        : display_(display), time_(time), atoms_(InternAtoms(display)), utf8_(std::move(text)) {
        latin1_ = Latin1Of(utf8_, &latin1Exact_);
        // A longer text would need the incremental transfer (INCR): the program puts at
        // most 10000 positions on the clipboard, far below the limit.
        long units = XExtendedMaxRequestSize(display);
        if (units == 0) units = XMaxRequestSize(display);
        maxBytes_ = static_cast<std::size_t>(units) * 4 - 64;
    }

    Atom ClipboardAtom() const { return atoms_.clipboard; }

    // Answers one request for the clipboard's contents.
    void Answer(const XSelectionRequestEvent &request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display_;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        // A request from before the keeper took the clipboard is not for it to answer.
        bool current = request.time == CurrentTime || request.time >= time_;
        if (request.selection == atoms_.clipboard && current) {
            // A client of the old conventions names no property: the target serves.
            Atom property = request.property != None ? request.property : request.target;
            if (request.target == atoms_.multiple) {
                if (request.property != None && ConvertMultiple(request.requestor, property))
                    reply.xselection.property = property;
            } else if (Convert(request.requestor, request.target, property)) {
                reply.xselection.property = property;
            }
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }

private:
    // Puts the text as `target` on the requestor's property; false where it has no such
    // form.
    bool Convert(Window requestor, Atom target, Atom property) {
        if (target == atoms_.targets) {
            Atom targets[] = {atoms_.targets,    atoms_.timestamp,     atoms_.multiple,
                              atoms_.utf8String, atoms_.textPlainUtf8, atoms_.textPlain,
                              XA_STRING,         atoms_.text};
            XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char *>(targets), 8);
            return true;
        }
        if (target == atoms_.timestamp) {
            long time = static_cast<long>(time_);
            XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<unsigned char *>(&time), 1);
            return true;
        }
        if (target == atoms_.utf8String || target == atoms_.textPlainUtf8 ||
            target == atoms_.textPlain)
            return Put(requestor, property, target, utf8_);
        if (target == XA_STRING) return Put(requestor, property, XA_STRING, latin1_);
        // TEXT leaves the encoding to the owner: STRING where it holds the whole text.
        if (target == atoms_.text)
            return latin1Exact_ ? Put(requestor, property, XA_STRING, latin1_)
                                : Put(requestor, property, atoms_.utf8String, utf8_);
        return false;
    }

    bool Put(Window requestor, Atom property, Atom type, const std::string &bytes) {
        if (bytes.size() > maxBytes_) return false;
        XChangeProperty(display_, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(bytes.data()),
                        static_cast<int>(bytes.size()));
        return true;
    }

    // MULTIPLE: the property holds pairs of target and property, each converted in turn;
    // a pair that fails gets None as its property.
    bool ConvertMultiple(Window requestor, Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display_, requestor, property, 0, LONG_MAX / 4, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
            format != 32 || count % 2 != 0) {
            if (data) XFree(data);
            return false;
        }
        // Format 32 comes as longs.
        auto *pairs = reinterpret_cast<long *>(data);
        for (unsigned long i = 0; i < count; i += 2) {
            auto target = static_cast<Atom>(pairs[i]);
            auto into = static_cast<Atom>(pairs[i + 1]);
            if (into == None || target == atoms_.multiple || !Convert(requestor, target, into))
                pairs[i + 1] = None;
        }
        XChangeProperty(display_, requestor, property, type, 32, PropModeReplace, data,
                        static_cast<int>(count));
        XFree(data);
        return true;
    }

    Display *display_;
    Time time_;
    Atoms atoms_;
    std::string utf8_;
    std::string latin1_;
    bool latin1Exact_ = true;
    std::size_t maxBytes_ = 0;
};

// A requestor's window may go before the answer reaches it: no error ends the keeper.
int IgnoreError(Display *, XErrorEvent *) { return 0; }

// The server's time now, which the ownership of a selection is stamped with: the time of
// a change to a property of the keeper's own window.
Time ServerTime(Display *display, Window window) {
    XSelectInput(display, window, PropertyChangeMask);
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

// Tells the program whether the keeper holds the clipboard, and lets go of the socket.
void Report(char status) {
    ssize_t written;
    do {
        written = write(STDIN_FILENO, &status, 1);
    } while (written < 0 && errno == EINTR);
    // From here on nothing of the program's is held: the socket goes.
    int null = open("/dev/null", O_RDONLY);
    if (null >= 0 && null != STDIN_FILENO) {
        dup2(null, STDIN_FILENO);
        close(null);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) return 2;
    // A program that is gone by the time of the report, or a display that goes, is an
    // error to handle, not an end.
    signal(SIGPIPE, SIG_IGN);
    std::string text = ReadAll(STDIN_FILENO);
    char *end = nullptr;
    Window owner = std::strtoul(argv[2], &end, 16);
    Display *display = XOpenDisplay(argv[1]);
    if (!display || *end != '\0') {
        Report('0');
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XStoreName(display, window, "quindral clipboard");
    Time time = ServerTime(display, window);
    Keeper keeper(display, time, std::move(text));

    // The clipboard is taken over only from the program: with the server grabbed, nobody
    // else can take it between the look and the taking.
    XGrabServer(display);
    bool taken = XGetSelectionOwner(display, keeper.ClipboardAtom()) == owner;
    if (taken) {
        XSetSelectionOwner(display, keeper.ClipboardAtom(), window, time);
        taken = XGetSelectionOwner(display, keeper.ClipboardAtom()) == window;
    }
    XUngrabServer(display);
    XSync(display, False);
    Report(taken ? '1' : '0');
    if (!taken) return 0;

    // Served until another program takes the clipboard; a display that goes ends the
    // keeper through Xlib's handling of a lost connection. Only the server's own
    // SelectionClear tells that: any client may send one (send_event set).
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            keeper.Answer(event.xselectionrequest);
        } else if (event.type == SelectionClear && !event.xselectionclear.send_event &&
                   event.xselectionclear.selection == keeper.ClipboardAtom()) {
            break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
