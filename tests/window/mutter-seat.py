#!/usr/bin/python3
"""A pointer and a keyboard on a headless mutter's seat, which has none of
its own: a session of mutter's remote-desktop interface, on the D-Bus
session that DBUS_SESSION_BUS_ADDRESS names, whose virtual devices join the
seat at their first event. The session lives as long as this process.

    mutter-seat.py FIFO REPLIES

reads commands from FIFO, one a line, each beginning with a number of the
caller's choosing, and appends "NUMBER ok" (or "NUMBER error: ...") to
REPLIES once it is carried out:

    N key KEY[+KEY...]   presses the keys in order and releases them in reverse
    N move DX DY         moves the pointer by so many pixels (it stops at the
                         monitor's edges)
    N click              presses and releases the left button

Before it takes commands it moves the pointer to the monitor's top-left
corner and taps Shift, so that the seat has both devices from the start,
and writes "ready" to REPLIES.
"""

import sys

from gi.repository import Gio, GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = SERVICE + ".Session"
# X keysyms of the keys the tests type.
KEYSYMS = {"Return": 0xFF0D, "space": 0x20, "Escape": 0xFF1B, "Shift_L": 0xFFE1, "Alt_L": 0xFFE9, "F4": 0xFFC1}
BTN_LEFT = 0x110
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(path, interface, method, args=None):
    return bus.call_sync(SERVICE, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 10000, None)


def key(session, names):
    keysyms = [KEYSYMS[name] for name in names.split("+")]
    for keysym in keysyms:
        call(session, SESSION, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, True)))
    for keysym in reversed(keysyms):
        call(session, SESSION, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, False)))


def move(session, dx, dy):
    call(session, SESSION, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (float(dx), float(dy))))


def click(session):
    for pressed in (True, False):
        call(session, SESSION, "NotifyPointerButton", GLib.Variant("(ib)", (BTN_LEFT, pressed)))


def main():
    commands, replies = sys.argv[1], sys.argv[2]
    session = call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession").unpack()[0]
    call(session, SESSION, "Start")
    move(session, -100000, -100000)
    key(session, "Shift_L")
    with open(replies, "a") as out:
        print("ready", file=out, flush=True)
        while True:
            # Each writer opens the FIFO, writes its line and closes it.
            with open(commands) as lines:
                for line in lines:
                    number, command, *arguments = line.split()
                    try:
                        if command == "key":
                            key(session, *arguments)
                        elif command == "move":
                            move(session, *arguments)
                        elif command == "click":
                            click(session)
                        else:
                            raise ValueError(f"no command {command}")
                        print(number, "ok", file=out, flush=True)
                    except (GLib.Error, ValueError, KeyError, TypeError) as error:
                        print(number, f"error: {error}", file=out, flush=True)


if __name__ == "__main__":
    main()
