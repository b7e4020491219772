"""On desktops whose tray speaks the StatusNotifierItem protocol, the real zorbel registers its
tray item with the watcher, titled and with its tooltip. A fake watcher stands for the desktop on
the private session bus. Run by CTest inside tests/support/test-env.sh."""
import os
import subprocess
import sys
import threading
import unittest

import dbus

sys.path.insert(0, os.path.dirname(__file__))
from test_desktop_shell import ZorbelTestCase  # noqa: E402
from x11 import wait_for  # noqa: E402

SUPPORT = os.path.join(os.path.dirname(__file__), "..", "support")


class StatusNotifierTest(ZorbelTestCase):
    def setUp(self):
        super().setUp()
        self.watcher = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(SUPPORT, "fake_status_notifier_watcher.py")],
            stdout=subprocess.PIPE, text=True)
        self.assertTrue(self.watcher.stdout.readline().startswith("ready"))
        self.items = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.watcher.stdout:
            if line.startswith("item "):
                self.items.append(line.split(" ", 1)[1].strip())

    def tearDown(self):
        self.watcher.terminate()
        self.watcher.wait()
        super().tearDown()

    def test_the_tray_item_registers_with_its_title_and_tooltip(self):
        self.start()
        self.assertTrue(wait_for(lambda: self.items), "no item registered with the watcher")
        service = self.items[0]
        bus = dbus.SessionBus()
        item = bus.get_object(service, "/StatusNotifierItem")
        properties = dbus.Interface(item, dbus.PROPERTIES_IFACE)
        tooltip = wait_for(lambda: properties.Get("org.kde.StatusNotifierItem", "ToolTip")[2])
        self.assertEqual(str(tooltip), "Zorbel")
        self.assertEqual(str(properties.Get("org.kde.StatusNotifierItem", "Status")), "Active")


if __name__ == "__main__":
    unittest.main()
