#!/usr/bin/python3
"""Shared part of the fake D-Bus services: owns names, answers a control interface that lets a
test make the service emit signals, and prints "ready <unique name>" once every name is owned."""
import sys

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

CONTROL = "dev.zorbel.FakeControl"


class Control(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/dev/zorbel/FakeControl")
        self._bus = bus

    def _emit(self, path, interface, member, signature=None, *args):
        message = dbus.lowlevel.SignalMessage(path, interface, member)
        if signature:
            message.append(*args, signature=signature)
        self._bus.send_message(message)

    # The signal goes out before the reply, so a caller that waited for the reply on the
    # connection it listens on has the signal queued already.
    @dbus.service.method(CONTROL, in_signature="sssb")
    def EmitBool(self, path, interface, member, value):
        self._emit(path, interface, member, "b", bool(value))

    @dbus.service.method(CONTROL, in_signature="sss")
    def Emit(self, path, interface, member):
        self._emit(path, interface, member)


def run(bus, names, objects):
    """Owns names on bus, keeps objects alive, and serves until terminated."""
    keep = [Control(bus)] + list(objects)
    owned = [dbus.service.BusName(name, bus, do_not_queue=True) for name in names]
    print("ready " + bus.get_unique_name(), flush=True)
    loop = GLib.MainLoop()
    try:
        loop.run()
    except KeyboardInterrupt:
        pass
    del keep, owned


def connect(kind):
    DBusGMainLoop(set_as_default=True)
    return dbus.SystemBus() if kind == "system" else dbus.SessionBus()


if __name__ == "__main__":
    sys.exit("import this module")
