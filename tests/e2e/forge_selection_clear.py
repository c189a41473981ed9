"""Sends the clipboard's owner a SelectionClear of the CLIPBOARD selection, as any client
of the display may: a forged one, with send_event set, which the server never sent.
Exits with 1 where the clipboard has no owner.

Needs Debian's python3-xlib (run it with /usr/bin/python3)."""
import sys

from Xlib import X, display
from Xlib.protocol import event

d = display.Display()
clipboard = d.intern_atom('CLIPBOARD')
owner = d.get_selection_owner(clipboard)
if owner == X.NONE:
    sys.exit('the clipboard has no owner')
owner.send_event(event.SelectionClear(time=X.CurrentTime, window=owner, atom=clipboard),
                 event_mask=0)
d.sync()
