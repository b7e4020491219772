#!/usr/bin/python3
"""A fake org.freedesktop.login1 on the (private) system bus.
Usage: fake_login1.py SESSION_ID [--no-pid-lookup] [--impostor] [--no-locked-hint]
GetSessionByPID names session SESSION_ID for any pid unless --no-pid-lookup, in which case it
fails as for a process outside any session; GetSession(SESSION_ID) always answers. An --impostor owns no name: it only sends the same
signals from its own connection. The session's object has the LockedHint property, false until
SetLockedHint (which a screen locker calls) changes it, unless --no-locked-hint, for a logind
that cannot tell."""
import sys

import dbus
import dbus.service

sys.path.insert(0, __import__("os").path.dirname(__file__))
import fake_dbus_service  # noqa: E402

MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"


def session_path(session_id):
    return "/org/freedesktop/login1/session/_3" + session_id


class Manager(dbus.service.Object):
    def __init__(self, bus, session_id, pid_lookup):
        super().__init__(bus, "/org/freedesktop/login1")
        self._session_id = session_id
        self._pid_lookup = pid_lookup

    @dbus.service.method(MANAGER, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        if not self._pid_lookup:
            raise dbus.exceptions.DBusException(
                "PID %d does not belong to any known session" % pid, name="org.freedesktop.login1.NoSessionForPID")
        return dbus.ObjectPath(session_path(self._session_id))

    @dbus.service.method(MANAGER, in_signature="s", out_signature="o")
    def GetSession(self, session_id):
        if session_id != self._session_id:
            raise dbus.exceptions.DBusException(
                "No session '%s' known" % session_id, name="org.freedesktop.login1.NoSuchSession")
        return dbus.ObjectPath(session_path(session_id))


class Session(dbus.service.Object):
    def __init__(self, bus, session_id):
        super().__init__(bus, session_path(session_id))
        self._locked_hint = False

    @dbus.service.method(SESSION, in_signature="b")
    def SetLockedHint(self, locked):
        self._locked_hint = bool(locked)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface != SESSION or name != "LockedHint":
            raise dbus.exceptions.DBusException("No such property '%s'" % name,
                                                name="org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.Boolean(self._locked_hint)


if __name__ == "__main__":
    session_id = sys.argv[1]
    pid_lookup = "--no-pid-lookup" not in sys.argv[2:]
    bus = fake_dbus_service.connect("system")
    impostor = "--impostor" in sys.argv[2:]
    objects = [Manager(bus, session_id, pid_lookup)]
    if "--no-locked-hint" not in sys.argv[2:]:
        objects.append(Session(bus, session_id))
    fake_dbus_service.run(bus, [] if impostor else ["org.freedesktop.login1"], objects)
