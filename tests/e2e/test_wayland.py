"""The real zorbel on Wayland: a headless weston compositor, Qt's wayland platform, the idle time
from the desktop's screen-saver service (a fake on the private session bus reports 15 s without
input). Start over AT-SPI, pause on idle past a 10 s threshold, stop, and the stored row carries
the idle time. Run by CTest inside tests/support/test-env.sh."""
import os
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
from test_desktop_shell import ZorbelProcess  # noqa: E402
from x11 import wait_for  # noqa: E402

SUPPORT = os.path.join(os.path.dirname(__file__), "..", "support")
SOCKET = "wayland-zorbel-test"


class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="zorbel-home-")
        runtime = os.environ["XDG_RUNTIME_DIR"]
        self.weston = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--socket={SOCKET}",
                                        "--idle-time=0", "--width=1280", "--height=800"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertTrue(wait_for(lambda: os.path.exists(os.path.join(runtime, SOCKET)), timeout=30),
                        "weston did not start")
        self.idle = subprocess.Popen(["/usr/bin/python3", os.path.join(SUPPORT, "fake_session_services.py"),
                                      "15000", "org.freedesktop.ScreenSaver"], stdout=subprocess.PIPE, text=True)
        self.assertTrue(self.idle.stdout.readline().startswith("ready"))
        self.zorbel = None

    def tearDown(self):
        if self.zorbel:
            self.zorbel.kill()
        for p in (self.idle, self.weston):
            p.terminate()
            p.wait()

    def sessions(self):
        db = sqlite3.connect(os.path.join(self.home, ".local", "share", "zorbel", "zorbel.sqlite"))
        try:
            return db.execute("SELECT active_ms, idle_ms FROM work_sessions").fetchall()
        finally:
            db.close()

    def test_tracks_pauses_on_idle_and_stores_on_wayland(self):
        config = os.path.join(self.home, ".config", "zorbel")
        os.makedirs(config)
        with open(os.path.join(config, "preferences.ini"), "w") as f:
            f.write("[General]\nfirst_run_done=true\nidle_threshold_sec=10\nlanguage=en\nreminder_mode=off\n")
        self.zorbel = ZorbelProcess(self.home, extra_env={"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": SOCKET,
                                                          "DISPLAY": ""})
        app = atspi.application(self.zorbel.pid)
        self.assertIsNotNone(app, "zorbel did not start on Wayland or did not join the accessibility bus")
        atspi.press(atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON))
        self.assertIsNotNone(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON), "tracking did not start")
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
