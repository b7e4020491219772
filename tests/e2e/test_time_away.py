"""Time away decided on return, on the real zorbel with a 10 s idle threshold and the real idle
time of the X server: the user starts tracking, leaves the input alone until the automatic pause,
comes back a few seconds later and counts that time as work, from the bar under the panel or,
with the window hidden in the tray, from the notification's button (shown by the fake
notification service on the private session bus). The stored session is then all active.

The bar's pictures, in English and French, go into $ZORBEL_SCREENSHOT_DIR when set, else into
the test's temporary home. Run by CTest inside tests/support/test-env.sh."""
import os
import sqlite3
import sys
import time
import unittest

import dbus

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
import stats_desktop as desk  # noqa: E402
from test_break_reminders import serve_notifications  # noqa: E402
from test_desktop_shell import ZorbelProcess, ZorbelTestCase  # noqa: E402
import test_walkthrough as walkthrough  # noqa: E402
from x11 import wait_for  # noqa: E402

BUTTON = pyatspi.ROLE_PUSH_BUTTON


class TimeAwayTest(ZorbelTestCase):
    def setUp(self):
        super().setUp()
        self.shots = os.environ.get("ZORBEL_SCREENSHOT_DIR") or os.path.join(self.home, "screenshots")
        os.makedirs(self.shots, exist_ok=True)
        self.shown = serve_notifications(self)

    def launch(self, language, close_to_tray):
        config = os.path.join(self.home, ".config", "zorbel")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "preferences.ini"), "w") as f:
            f.write(f"[General]\nfirst_run_done=true\nidle_threshold_sec=10\nreminder_mode=off\n"
                    f"weekly_report_enabled=false\nlanguage={language}\n"
                    f"close_to_tray={'true' if close_to_tray else 'false'}\n")
        p = self.start()
        self.window = wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True), timeout=20)
        self.assertIsNotNone(self.window, "no window titled Zorbel")
        app = atspi.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
        return p, app

    # The walk-through's: a control by name (failing the test when missing), and the window's picture.
    find = walkthrough.Walkthrough.find
    shoot = walkthrough.Walkthrough.shoot

    def sessions(self):
        db = sqlite3.connect(desk.database_path(self.home))
        try:
            return db.execute("SELECT started_at, ended_at, active_ms, idle_ms FROM work_sessions").fetchall()
        finally:
            db.close()

    def away_until_paused(self, app, start, stop):
        """Starts tracking, leaves the input alone until the automatic pause, and comes back a
        few seconds later."""
        walkthrough.nudge()
        atspi.press(self.find(app, start, BUTTON))
        self.find(app, stop, BUTTON)
        self.assertIsNotNone(atspi.find(app, "PAUSE", pyatspi.ROLE_FILLER, timeout=25),
                             "no automatic pause after 10 s without input")
        time.sleep(3)
        walkthrough.nudge()

    def assert_stored_all_active(self):
        self.assertTrue(wait_for(lambda: len(self.sessions()) == 1), "the session was not stored")
        started, ended, active, idle = self.sessions()[0]
        self.assertLessEqual(idle, 2000, f"the time away was not counted as work: {self.sessions()}")
        self.assertGreaterEqual(active, 12_000, self.sessions())
        self.assertLessEqual(active + idle, ended - started, self.sessions())

    def test_the_bar_counts_the_time_away_as_work(self):
        for language, start, stop, away, count, dismiss, counted, undo in (
                ("en", "Start tracking", "Stop", "You were away for", "Count as work", "Dismiss", "Counted as work",
                 "Undo"),
                ("fr", "Démarrer le suivi", "Arrêter", "min d’absence", "Compter comme travail", "Ignorer",
                 "Compté comme travail", "Annuler")):
            with self.subTest(language=language):
                p, app = self.launch(language, close_to_tray=False)
                self.away_until_paused(app, start, stop)
                line = desk.find(app, lambda n: away in n.name and n.getRoleName() == "label", timeout=10)
                self.assertIsNotNone(line, f"no bar saying {away!r}")
                self.find(app, dismiss, BUTTON)
                self.shoot(f"time-away-bar-{language}.png")
                atspi.press(self.find(app, count, BUTTON))
                self.find(app, counted)
                self.find(app, undo, BUTTON)
                self.shoot(f"time-away-counted-{language}.png")
                atspi.press(self.find(app, stop, BUTTON))
                self.assert_stored_all_active()
                self.assertEqual(self.shown, [], "the window was shown: no notification")
                p.kill()
                os.remove(desk.database_path(self.home))

    def test_hidden_in_the_tray_the_notification_button_counts(self):
        p, app = self.launch("en", close_to_tray=True)
        walkthrough.nudge()
        atspi.press(self.find(app, "Start tracking", BUTTON))
        self.find(app, "Stop", BUTTON)
        self.x.request_close(self.window)
        self.assertTrue(wait_for(lambda: not self.x.is_viewable(self.window)), "close did not hide the window")
        time.sleep(14)  # past the 10 s threshold without input
        walkthrough.nudge()
        self.assertTrue(wait_for(lambda: self.shown, timeout=10), "no notification on return")
        shown = self.shown[0]
        self.assertTrue(shown["body"].startswith("You were away for "), shown)
        self.assertIn("Count as work", shown["actions"])
        key = shown["actions"][shown["actions"].index("Count as work") - 1]
        dbus.Interface(dbus.SessionBus().get_object("org.freedesktop.Notifications",
                                                    "/org/freedesktop/Notifications"),
                       "dev.zorbel.FakeNotifications").Invoke(dbus.UInt32(shown["id"]), key)
        time.sleep(1)
        # Stopped from outside, as a shortcut bound to `zorbel --toggle` would.
        toggle = ZorbelProcess(self.home, args=("--toggle",))
        self.processes.append(toggle)
        code, err = toggle.wait()
        self.assertEqual(code, 0, err)
        self.assert_stored_all_active()


if __name__ == "__main__":
    unittest.main()
