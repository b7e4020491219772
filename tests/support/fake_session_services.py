#!/usr/bin/python3
"""Fake idle and screen-saver services on the (private) session bus.
Usage: fake_session_services.py IDLE_MS NAME...
Each NAME is owned and served: org.gnome.Mutter.IdleMonitor answers GetIdletime with IDLE_MS,
org.freedesktop.ScreenSaver answers GetSessionIdleTime with IDLE_MS. Both screen savers answer
GetActive, false until the test's SetActive (dev.zorbel.FakeScreenSaver) changes it; their
ActiveChanged is emitted through the control interface."""
import os
import sys

import dbus
import dbus.service

sys.path.insert(0, os.path.dirname(__file__))
import fake_dbus_service  # noqa: E402


class MutterIdleMonitor(dbus.service.Object):
    def __init__(self, bus, idle_ms):
        super().__init__(bus, "/org/gnome/Mutter/IdleMonitor/Core")
        self._idle_ms = idle_ms

    @dbus.service.method("org.gnome.Mutter.IdleMonitor", out_signature="t")
    def GetIdletime(self):
        return dbus.UInt64(self._idle_ms)


def screen_saver(interface):
    """A screen saver's GetActive, answered as the test set it."""
    class ScreenSaver(dbus.service.Object):
        _active = False

        @dbus.service.method(interface, out_signature="b")
        def GetActive(self):
            return dbus.Boolean(self._active)

        @dbus.service.method("dev.zorbel.FakeScreenSaver", in_signature="b")
        def SetActive(self, active):
            self._active = bool(active)
    return ScreenSaver


class FreedesktopScreenSaver(screen_saver("org.freedesktop.ScreenSaver")):
    def __init__(self, bus, idle_ms):
        super().__init__(bus, "/org/freedesktop/ScreenSaver")
        self._idle_ms = idle_ms

    @dbus.service.method("org.freedesktop.ScreenSaver", out_signature="u")
    def GetSessionIdleTime(self):
        return dbus.UInt32(self._idle_ms)


class GnomeScreenSaver(screen_saver("org.gnome.ScreenSaver")):
    def __init__(self, bus):
        super().__init__(bus, "/org/gnome/ScreenSaver")


if __name__ == "__main__":
    idle_ms = int(sys.argv[1])
    names = sys.argv[2:]
    bus = fake_dbus_service.connect("session")
    builders = {
        "org.gnome.Mutter.IdleMonitor": lambda: MutterIdleMonitor(bus, idle_ms),
        "org.freedesktop.ScreenSaver": lambda: FreedesktopScreenSaver(bus, idle_ms),
        "org.gnome.ScreenSaver": lambda: GnomeScreenSaver(bus),
    }
    fake_dbus_service.run(bus, names, [builders[name]() for name in names])
