#!/usr/bin/python3
"""A fake desktop portal offering org.freedesktop.portal.GlobalShortcuts on the (private) session
bus. Usage: fake_portal.py [refuse]
Sessions and bindings are answered through Request objects' Response signals, sent after the
method's reply, as the real portal does; "refuse" answers every binding with code 1 (the user
declined). The test drives it through dev.zorbel.FakePortal on /dev/zorbel/FakePortal: Bound()
lists "<session> <id> <preferred trigger>" for every live binding, Activate(id) sends Activated
for the live session holding that id."""
import os
import sys

import dbus
import dbus.service
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(__file__))
import fake_dbus_service  # noqa: E402

PORTAL = "org.freedesktop.portal.GlobalShortcuts"
PATH = "/org/freedesktop/portal/desktop"


def request_path(sender, token):
    return f"{PATH}/request/{sender[1:].replace('.', '_')}/{token}"


class Request(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)

    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal

    @dbus.service.method("org.freedesktop.portal.Session")
    def Close(self):
        self.portal.bindings.pop(self.path, None)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, refuse):
        super().__init__(bus, PATH)
        self.bus = bus
        self.refuse = refuse
        self.bindings = {}  # session path -> [(id, trigger)]
        self.keep = []

    def _answer(self, sender, token, code, results):
        request = Request(self.bus, request_path(sender, token))
        self.keep.append(request)
        GLib.idle_add(lambda: request.Response(dbus.UInt32(code), results) and False)
        return dbus.ObjectPath(request_path(sender, token))

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == PORTAL and name == "version":
            return dbus.UInt32(1, variant_level=1)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PORTAL, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        session = f"{PATH}/session/{sender[1:].replace('.', '_')}/{options['session_handle_token']}"
        self.keep.append(Session(self.bus, session, self))
        self.bindings[session] = []
        return self._answer(sender, options["handle_token"], 0, {"session_handle": dbus.String(session)})

    @dbus.service.method(PORTAL, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        if self.refuse or str(session) not in self.bindings:
            return self._answer(sender, options["handle_token"], 1, {})
        self.bindings[str(session)] = [(str(i), str(p.get("preferred_trigger", ""))) for i, p in shortcuts]
        return self._answer(sender, options["handle_token"], 0, {"shortcuts": shortcuts})

    @dbus.service.signal(PORTAL, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass


class Control(dbus.service.Object):
    def __init__(self, bus, portal):
        super().__init__(bus, "/dev/zorbel/FakePortal")
        self.portal = portal

    @dbus.service.method("dev.zorbel.FakePortal", out_signature="as")
    def Bound(self):
        return [f"{s} {i} {t}" for s, ids in self.portal.bindings.items() for i, t in ids]

    @dbus.service.method("dev.zorbel.FakePortal", in_signature="s")
    def Activate(self, shortcut_id):
        for session, ids in self.portal.bindings.items():
            if any(i == shortcut_id for i, _ in ids):
                self.portal.Activated(dbus.ObjectPath(session), shortcut_id, dbus.UInt64(0), dbus.Dictionary({}, "sv"))


if __name__ == "__main__":
    bus = fake_dbus_service.connect("session")
    portal = Portal(bus, refuse="refuse" in sys.argv[1:])
    fake_dbus_service.run(bus, ["org.freedesktop.portal.Desktop"], [portal, Control(bus, portal)])
