#!/usr/bin/python3
"""A fake org.freedesktop.Notifications on the (private) session bus that prints every
notification it is asked to show as one JSON line:
{"id": ..., "summary": ..., "body": ..., "actions": [...], "desktop_entry": ..., "time": ...},
where desktop_entry is the "desktop-entry" hint or null. A test chooses one of a notification's
buttons by calling dev.zorbel.FakeNotifications.Invoke(id, action key) on the same object."""
import json
import os
import sys
import time

import dbus
import dbus.service

sys.path.insert(0, os.path.dirname(__file__))
import fake_dbus_service  # noqa: E402


class Notifications(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self._next = 0

    @dbus.service.method("org.freedesktop.Notifications", out_signature="ssss")
    def GetServerInformation(self):
        return ("fake", "zorbel-tests", "1", "1.2")

    @dbus.service.method("org.freedesktop.Notifications", out_signature="as")
    def GetCapabilities(self):
        return ["body", "actions"]

    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        self._next += 1
        entry = hints.get("desktop-entry")
        print(json.dumps({"id": self._next, "summary": str(summary), "body": str(body),
                          "actions": [str(a) for a in actions],
                          "desktop_entry": None if entry is None else str(entry), "time": time.monotonic()}),
              flush=True)
        return dbus.UInt32(self._next)

    @dbus.service.method("org.freedesktop.Notifications", in_signature="u")
    def CloseNotification(self, notification_id):
        pass

    @dbus.service.signal("org.freedesktop.Notifications", signature="us")
    def ActionInvoked(self, notification_id, action_key):
        pass

    @dbus.service.method("dev.zorbel.FakeNotifications", in_signature="us")
    def Invoke(self, notification_id, action_key):
        self.ActionInvoked(notification_id, action_key)


if __name__ == "__main__":
    bus = fake_dbus_service.connect("session")
    fake_dbus_service.run(bus, ["org.freedesktop.Notifications"], [Notifications(bus)])
