"""The real zorbel reminds the user to rest: with a one-minute eye-rest interval, the notification
with the exact English texts arrives about a minute after tracking starts, shown by a fake
notification service on the private session bus. Run by CTest inside tests/support/test-env.sh."""
import json
import os
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
from test_desktop_shell import ZorbelTestCase  # noqa: E402
from x11 import wait_for, xdotool  # noqa: E402

SUPPORT = os.path.join(os.path.dirname(__file__), "..", "support")


def serve_notifications(test):
    """Starts the fake notification service for the test (stopped at its end) and returns the list
    it fills with every notification shown, as the service prints them."""
    server = subprocess.Popen(["/usr/bin/python3", os.path.join(SUPPORT, "fake_notifications.py")],
                              stdout=subprocess.PIPE, text=True)
    test.assertTrue(server.stdout.readline().startswith("ready"))
    shown = []

    def read():
        for line in server.stdout:
            shown.append(json.loads(line))

    threading.Thread(target=read, daemon=True).start()

    def stop():
        server.terminate()
        server.wait()

    test.addCleanup(stop)
    return shown


class BreakRemindersTest(ZorbelTestCase):
    def setUp(self):
        super().setUp()
        self.shown = serve_notifications(self)

    def test_eye_rest_reminder_after_one_minute(self):
        config = os.path.join(self.home, ".config", "zorbel")
        os.makedirs(config)
        with open(os.path.join(config, "preferences.ini"), "w") as f:
            f.write("[General]\nfirst_run_done=true\nreminder_mode=eyeRest\neye_rest_interval_min=1\n"
                    "language=en\nclose_to_tray=false\n")
        p = self.start()
        self.assertIsNotNone(wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True)), "no window")
        app = atspi.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
        atspi.press(atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON))
        self.assertIsNotNone(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON), "tracking did not start")
        started = time.monotonic()
        # Input keeps coming, so the session stays running and the cycle is not reset.
        while not self.shown and time.monotonic() - started < 80:
            xdotool("mousemove_relative", "--", "1", "0")
            time.sleep(0.5)
        self.assertEqual(len(self.shown), 1, self.shown)
        reminder = self.shown[0]
        self.assertEqual(reminder["summary"], "Rest your eyes")
        self.assertEqual(reminder["body"], "Look ~6 m (20 ft) away for 20 seconds.")
        self.assertEqual(reminder["desktop_entry"], "dev.zorbel.Zorbel", "the notification must name the desktop entry")
        after = reminder["time"] - started
        print(f"eye-rest reminder {after:.2f} s after start", file=sys.stderr)
        self.assertAlmostEqual(after, 60, delta=2)


if __name__ == "__main__":
    unittest.main()
