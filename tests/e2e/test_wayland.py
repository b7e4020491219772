"""The real zorbel on Wayland: a headless weston compositor, Qt's wayland platform, the idle time
from the desktop's screen-saver service (a fake on the private session bus reports 15 s without
input). Start over AT-SPI, pause on idle past a 10 s threshold, stop, and the stored row carries
the idle time. Run by CTest inside tests/support/test-env.sh."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
from test_wayland_desktops import WaylandDesktopCase  # noqa: E402
from x11 import wait_for  # noqa: E402

SUPPORT = os.path.join(os.path.dirname(__file__), "..", "support")


class WaylandTest(WaylandDesktopCase):
    def setUp(self):
        super().setUp()
        self.idle = subprocess.Popen(["/usr/bin/python3", os.path.join(SUPPORT, "fake_session_services.py"),
                                      "15000", "org.freedesktop.ScreenSaver"], stdout=subprocess.PIPE, text=True)
        self.addCleanup(lambda: (self.idle.terminate(), self.idle.wait()))
        self.assertTrue(self.idle.stdout.readline().startswith("ready"))

    def test_tracks_pauses_on_idle_and_stores_on_wayland(self):
        app = self.start()
        self.start_tracking(app)
        time.sleep(4)
        atspi.press(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON))
        rows = wait_for(self.sessions, timeout=10)
        self.assertEqual(len(rows), 1, rows)
        active_ms, idle_ms = rows[0]
        print(f"Wayland session: {active_ms} ms active, {idle_ms} ms idle", file=sys.stderr)
        self.assertGreaterEqual(idle_ms, 2500, "the idle reported by the screen-saver service paused tracking")
        self.assertLessEqual(active_ms, 1500)


if __name__ == "__main__":
    unittest.main()
