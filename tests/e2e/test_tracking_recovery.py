"""The real zorbel tracks, is killed with SIGKILL, and the next start stores what the checkpoint
on disk held. Run by CTest inside tests/support/test-env.sh."""
import os
import sqlite3
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
from test_desktop_shell import ZorbelTestCase  # noqa: E402
from x11 import wait_for, xdotool  # noqa: E402


def prefs_path(home):
    return os.path.join(home, ".config", "zorbel", "preferences.ini")


class TrackingRecoveryTest(ZorbelTestCase):
    def start(self):
        p = super().start()
        self.window = wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True))
        self.assertTrue(self.window, "no window")
        return p

    def press_start(self, process):
        app = atspi.application(process.pid)
        self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
        button = atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON)
        self.assertIsNotNone(button, f"no \"Start tracking\" button; buttons: {atspi.names(app, pyatspi.ROLE_PUSH_BUTTON)}")
        atspi.press(button)
        # The same button now stops.
        self.assertIsNotNone(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON), "the button did not turn into Stop")

    def prefs(self):
        path = prefs_path(self.home)
        if not os.path.exists(path):
            return ""
        with open(path) as f:
            return f.read()

    def checkpoint_value(self, key):
        for line in self.prefs().splitlines():
            if line.startswith(key + "="):
                return int(line.split("=", 1)[1])
        return None

    def sessions(self):
        db = sqlite3.connect(os.path.join(self.home, ".local", "share", "zorbel", "zorbel.sqlite"))
        try:
            return db.execute("SELECT started_at, ended_at, active_ms, idle_ms FROM work_sessions").fetchall()
        finally:
            db.close()

    def test_killed_while_tracking_keeps_the_last_checkpoint(self):
        first = self.start()
        self.press_start(first)
        started = wait_for(lambda: self.checkpoint_value("session_ckpt_started_at_ms"))
        self.assertIsNotNone(started, "tracking did not start")
        # Keep the pointer moving so the session stays active, until the checkpoint of 10 s lands.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and (self.checkpoint_value("session_ckpt_active_ms") or 0) < 10000:
            xdotool("mousemove_relative", "--", "1", "0")
            time.sleep(0.5)
        checkpointed = self.checkpoint_value("session_ckpt_active_ms")
        self.assertGreaterEqual(checkpointed, 9000)
        first.kill()

        self.start()
        rows = wait_for(self.sessions)
        self.assertEqual(len(rows), 1, rows)
        started_at, ended_at, active_ms, idle_ms = rows[0]
        self.assertEqual(started_at, started)
        self.assertEqual(active_ms, checkpointed)
        self.assertEqual(idle_ms, 0)
        self.assertGreaterEqual(ended_at, started_at + active_ms)
        self.assertTrue(wait_for(lambda: "session_ckpt_" not in self.prefs()), "the checkpoint was not cleared")

    def test_a_checkpoint_claiming_years_of_work_is_set_aside_not_stored(self):
        os.makedirs(os.path.dirname(prefs_path(self.home)), exist_ok=True)
        started = int(time.time() * 1000) - 3_600_000
        with open(prefs_path(self.home), "w") as f:
            f.write("[General]\n"
                    f"session_ckpt_started_at_ms={started}\n"
                    f"session_ckpt_updated_at_ms={started + 20_000}\n"
                    "session_ckpt_active_ms=100000000000000\n")
        p = self.start()
        app = atspi.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
        warning = ("A session left by the last run could not be read and was not counted; "
                   f"its values are kept in {prefs_path(self.home)}.")
        self.assertIsNotNone(atspi.find(app, warning, pyatspi.ROLE_LABEL),
                             f"no such line; labels: {atspi.names(app, pyatspi.ROLE_LABEL)}")
        prefs = self.prefs()
        self.assertEqual([line for line in prefs.splitlines() if line.startswith("session_ckpt_")], [], prefs)
        self.assertIn("session_ckpt_active_ms=100000000000000", prefs, "the values are kept to be looked at")
        self.assertEqual(self.sessions(), [])
        p.kill()
        self.assertIn("session_ckpt_active_ms=100000000000000", p.proc.communicate()[1].decode(errors="replace"),
                      "the values are printed")


if __name__ == "__main__":
    unittest.main()
