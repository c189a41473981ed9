"""A stand-in clipboard manager for the end-to-end tests, as a desktop's would be: it owns
CLIPBOARD_MANAGER, and when the clipboard's owner asks it to SAVE_TARGETS, it takes the
text (UTF8_STRING) from the clipboard, writes it to the file named by its argument, takes
the clipboard over and serves the text from then on. A request from any window but the
clipboard's owner is refused, so a text that reaches the file came from the owner itself.
Prints "ready" once it owns CLIPBOARD_MANAGER; runs until it is ended or its display goes.

Needs Debian's python3-xlib (run it with /usr/bin/python3)."""
import os
import sys

from Xlib import X, Xatom, display
from Xlib.error import ConnectionClosedError
from Xlib.protocol import event

saved_path = sys.argv[1]
d = display.Display()
window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                       event_mask=X.PropertyChangeMask)
MANAGER, SAVE_TARGETS, CLIPBOARD, TARGETS, UTF8_STRING, SAVED = (
    d.intern_atom(name) for name in
    ('CLIPBOARD_MANAGER', 'SAVE_TARGETS', 'CLIPBOARD', 'TARGETS', 'UTF8_STRING', '_SAVED'))


def server_time():
    window.change_property(Xatom.WM_NAME, Xatom.STRING, 8, b'', X.PropModeAppend)
    while True:
        e = d.next_event()
        if e.type == X.PropertyNotify and e.window == window:
            return e.time


def reply(request, prop):
    request.requestor.send_event(event.SelectionNotify(
        time=request.time, requestor=request.requestor, selection=request.selection,
        target=request.target, property=prop))
    d.flush()


window.set_selection_owner(MANAGER, server_time())
if d.get_selection_owner(MANAGER) != window:
    sys.exit('could not own CLIPBOARD_MANAGER')
print('ready', flush=True)

saved = None      # the text taken over
saving = None     # the SAVE_TARGETS request being carried out
try:
    while True:
        e = d.next_event()
        if e.type == X.SelectionRequest:
            if (e.selection == MANAGER and e.target == SAVE_TARGETS and saving is None
                    and d.get_selection_owner(CLIPBOARD) == e.requestor):
                saving = e
                window.convert_selection(CLIPBOARD, UTF8_STRING, SAVED, X.CurrentTime)
                d.flush()
            elif e.selection == CLIPBOARD and saved is not None and e.target == TARGETS:
                e.requestor.change_property(e.property, Xatom.ATOM, 32, [TARGETS, UTF8_STRING])
                reply(e, e.property)
            elif e.selection == CLIPBOARD and saved is not None and e.target == UTF8_STRING:
                e.requestor.change_property(e.property, UTF8_STRING, 8, saved)
                reply(e, e.property)
            else:
                reply(e, X.NONE)
        elif e.type == X.SelectionNotify and saving is not None:
            done = X.NONE
            if e.property != X.NONE:
                prop = window.get_full_property(SAVED, X.AnyPropertyType)
                if prop is not None and prop.property_type == UTF8_STRING:
                    saved = bytes(prop.value)
                    with open(saved_path + '.part', 'wb') as f:
                        f.write(saved)
                    os.rename(saved_path + '.part', saved_path)
                    window.set_selection_owner(CLIPBOARD, X.CurrentTime)
                    done = saving.property
            reply(saving, done)
            saving = None
        elif e.type == X.SelectionClear and e.atom == CLIPBOARD:
            saved = None
except ConnectionClosedError:
    pass
