"""A screen lock on the real zorbel under X11, with the X server's own idle time (the IDLETIME
alarm) and the lock from a fake login service on the private system bus, 10 s idle threshold:
the work just before a lock stays active however long the lock lasts, and a lock whose end is
never announced ends once the user works and the login service says the session is unlocked.

Run by CTest inside tests/support/test-env.sh."""
import os
import sqlite3
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
import stats_desktop as desk  # noqa: E402
from test_desktop_shell import ZorbelProcess, ZorbelTestCase  # noqa: E402
from test_walkthrough import login_session_signal, nudge, serve_login, set_locked_hint  # noqa: E402
from x11 import wait_for  # noqa: E402

BUTTON = pyatspi.ROLE_PUSH_BUTTON


class ScreenLockTest(ZorbelTestCase):
    def setUp(self):
        super().setUp()
        serve_login(self)

    def launch(self):
        config = os.path.join(self.home, ".config", "zorbel")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "preferences.ini"), "w") as f:
            f.write("[General]\nfirst_run_done=true\nidle_threshold_sec=10\nreminder_mode=off\n"
                    "weekly_report_enabled=false\nlanguage=en\nclose_to_tray=false\n")
        p = ZorbelProcess(self.home, extra_env={"XDG_SESSION_ID": "7"})
        self.processes.append(p)
        self.assertIsNotNone(wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True), timeout=20),
                             "no window titled Zorbel")
        app = atspi.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
        return app

    def press(self, app, name):
        button = atspi.find(app, name, BUTTON, timeout=15)
        self.assertIsNotNone(button, f"no {name!r} button; buttons: {atspi.names(app, BUTTON)}")
        atspi.press(button)

    def pill(self, app, label, timeout=15):
        return atspi.find(app, label, pyatspi.ROLE_FILLER, timeout=timeout) is not None

    def work_for(self, seconds):
        """Steady mouse input, as from a user at work."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            nudge()
            time.sleep(0.2)

    def stored(self):
        self.assertTrue(wait_for(lambda: os.path.exists(desk.database_path(self.home))), "no database")
        db = sqlite3.connect(desk.database_path(self.home))
        try:
            return db.execute("SELECT started_at, ended_at, active_ms, idle_ms FROM work_sessions").fetchall()
        finally:
            db.close()

    def stop_and_read(self, app):
        self.press(app, "Stop")
        self.assertTrue(self.pill(app, "IDLE"))
        self.assertTrue(wait_for(lambda: len(self.stored()) == 1), "the session was not stored")
        return self.stored()[0]

    def test_the_work_just_before_a_lock_stays_active(self):
        app = self.launch()
        nudge()
        self.press(app, "Start tracking")
        self.assertTrue(self.pill(app, "REC"), "tracking did not start")
        started = time.monotonic()
        self.work_for(24)
        worked = time.monotonic() - started
        # The locker locks the session at once, as a lock key would, and says so to logind.
        set_locked_hint(True)
        login_session_signal("Lock")
        self.assertTrue(self.pill(app, "PAUSE", timeout=5), "the lock did not pause the session")
        time.sleep(25)  # away, behind the lock: more than twice the threshold without input
        set_locked_hint(False)
        login_session_signal("Unlock")
        nudge()
        self.assertTrue(self.pill(app, "REC", timeout=5), "unlocking did not resume the session")
        started_at, ended_at, active, idle = self.stop_and_read(app)
        row = f"stored {active} ms active, {idle} ms idle after {worked:.1f} s of work"
        print(row, file=sys.stderr)
        # Before the fix the threshold's 10 s of that work went to idle once the lock had lasted
        # past it.
        self.assertGreaterEqual(active, worked * 1000 - 1500, row)
        self.assertGreaterEqual(idle, 23_000, row)
        self.assertLessEqual(idle, 28_000, row)
        self.assertLessEqual(active + idle, ended_at - started_at, row)

    def test_a_lock_never_announced_as_ended_ends_when_the_user_works(self):
        app = self.launch()
        nudge()
        self.press(app, "Start tracking")
        self.assertTrue(self.pill(app, "REC"), "tracking did not start")
        # A locker that takes logind's Lock and, unlocked, neither sends Unlock nor keeps the
        # session's LockedHint set.
        login_session_signal("Lock")
        self.assertTrue(self.pill(app, "PAUSE", timeout=5), "the lock did not pause the session")
        time.sleep(2)
        # Back at work: within a few seconds tracking runs again (before the fix it stayed
        # paused however long the user worked).
        deadline = time.monotonic() + 8
        while not self.pill(app, "REC", timeout=0) and time.monotonic() < deadline:
            self.work_for(0.5)
        self.assertTrue(self.pill(app, "REC", timeout=0), "still paused while the user works")
        self.work_for(3)
        self.assertTrue(self.pill(app, "REC", timeout=0), "paused again while the user works")
        _, _, active, idle = self.stop_and_read(app)
        self.assertGreaterEqual(active, 3000, f"stored {active} ms active, {idle} ms idle")


if __name__ == "__main__":
    unittest.main()
