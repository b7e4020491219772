"""The real zorbel on Wayland desktops without an idle service on the session bus: under sway the
idle time comes from the compositor's idle protocol; under weston, which has none, automatic pause
is said to be unavailable; and a compositor that dies ends the program with one line and exit 1,
keeping the running session. Run by CTest inside tests/support/test-env.sh."""
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
from compositors import Sway, Weston  # noqa: E402
from test_desktop_shell import ZorbelProcess  # noqa: E402
from x11 import wait_for  # noqa: E402

UNAVAILABLE = "zorbel: automatic pause is unavailable"
NO_IDLE_HINT = "Automatic pause unavailable: this desktop does not report idle time"


class WaylandDesktopCase(unittest.TestCase):
    compositor = Weston

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="zorbel-home-")
        config = os.path.join(self.home, ".config", "zorbel")
        os.makedirs(config)
        with open(os.path.join(config, "preferences.ini"), "w") as f:
            f.write("[General]\nfirst_run_done=true\nidle_threshold_sec=10\nlanguage=en\nreminder_mode=off\n")
        self.display = self.compositor()
        self.zorbel = None

    def tearDown(self):
        if self.zorbel:
            self.zorbel.kill()
        self.display.stop()
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self, env=None):
        self.zorbel = ZorbelProcess(self.home, extra_env=env or self.display.env())
        app = atspi.application(self.zorbel.pid)
        self.assertIsNotNone(app, "zorbel did not start on Wayland or did not join the accessibility bus")
        return app

    def press(self, app, name):
        button = atspi.find(app, name, pyatspi.ROLE_PUSH_BUTTON)
        self.assertIsNotNone(button, f"no \"{name}\" button; buttons: {atspi.names(app, pyatspi.ROLE_PUSH_BUTTON)}")
        atspi.press(button)

    def start_tracking(self, app):
        self.press(app, "Start tracking")
        self.assertIsNotNone(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON), "tracking did not start")

    def launch_again(self, token=None):
        """A second launch, given the launcher's activation token if any: it hands over and ends."""
        env = self.display.env()
        env["XDG_ACTIVATION_TOKEN"] = token or ""
        second = ZorbelProcess(self.home, extra_env=env)
        code, err = second.wait()
        self.assertEqual(code, 0, err)

    def end(self):
        """Ends zorbel in order and gives its stderr."""
        self.zorbel.proc.send_signal(signal.SIGTERM)
        code, err = self.zorbel.wait()
        self.assertEqual(code, 0, err)
        return err

    def sessions(self):
        db = sqlite3.connect(os.path.join(self.home, ".local", "share", "zorbel", "zorbel.sqlite"))
        try:
            return db.execute("SELECT active_ms, idle_ms FROM work_sessions").fetchall()
        finally:
            db.close()


class SwayIdleProtocolTest(WaylandDesktopCase):
    """sway 1.7 offers org_kde_kwin_idle (not yet ext-idle-notify-v1) and no idle service runs."""
    compositor = Sway

    def test_pauses_on_the_compositors_idle_and_resumes_on_input(self):
        app = self.start(dict(self.display.env(), ZORBEL_REPORT_IDLE_SOURCE="1"))
        self.start_tracking(app)
        # No input reaches sway: past the 10 s threshold the session pauses.
        time.sleep(15)
        self.display.type_key()
        time.sleep(4)
        self.press(app, "Stop")
        rows = wait_for(self.sessions, timeout=10)
        self.assertEqual(len(rows), 1, rows)
        active_ms, idle_ms = rows[0]
        print(f"sway session: {active_ms} ms active, {idle_ms} ms idle", file=sys.stderr)
        # About 15 s idle (the threshold's worth moved at the pause), about 4 s active again
        # after the key.
        self.assertGreaterEqual(idle_ms, 11000)
        self.assertGreaterEqual(active_ms, 2500)
        self.assertLessEqual(active_ms, 7000)
        err = self.end()
        self.assertNotIn(UNAVAILABLE, err)
        self.assertEqual(err.count("zorbel: idle time from org_kde_kwin_idle"), 1, err)


class SwayActivationTest(WaylandDesktopCase):
    """A second launch, given an xdg-activation token by its launcher, brings the first window to
    the front through that token; without one, the focus stays where it is."""
    compositor = Sway

    def view(self, process):
        return self.display.views().get(process.pid, {"focused": False, "urgent": False})

    def test_the_launchers_token_brings_the_first_window_to_the_front(self):
        self.start()
        self.assertTrue(wait_for(lambda: self.view(self.zorbel)["focused"]), self.display.views())
        # Another window (a zorbel of another user's home: not the same instance) takes the focus.
        other_home = tempfile.mkdtemp(prefix="zorbel-other-")
        self.addCleanup(shutil.rmtree, other_home, True)
        other = ZorbelProcess(other_home, extra_env=self.display.env())
        self.addCleanup(other.kill)
        self.assertTrue(wait_for(lambda: self.view(other)["focused"]), self.display.views())

        self.launch_again()
        time.sleep(2)
        self.assertFalse(self.view(self.zorbel)["focused"], "the focus moved without a token")
        print(f"without a token: {self.view(self.zorbel)}", file=sys.stderr)

        token = self.display.activation_token()
        self.assertTrue(token, "sway gave no activation token")
        self.launch_again(token)
        self.assertTrue(wait_for(lambda: self.view(self.zorbel)["focused"]), self.display.views())
        self.assertFalse(self.view(other)["focused"])


class WestonWithoutIdleTest(WaylandDesktopCase):
    """weston 10 offers no idle protocol, and no idle service runs on the session bus."""

    def test_says_once_that_automatic_pause_is_unavailable(self):
        app = self.start()
        self.press(app, "Settings")
        hint = atspi.find(app, NO_IDLE_HINT, pyatspi.ROLE_LABEL)
        self.assertIsNotNone(hint, "the idle tile does not say automatic pause is unavailable")
        self.press(app, "Back")
        self.start_tracking(app)
        time.sleep(4)  # several polls
        self.press(app, "Stop")
        rows = wait_for(self.sessions, timeout=10)
        self.assertEqual(len(rows), 1, rows)
        self.assertEqual(rows[0][1], 0, "idle time counted without any idle source")
        err = self.end()
        self.assertEqual(err.count(UNAVAILABLE), 1, err)


class CompositorGoneTest(WaylandDesktopCase):
    def prefs(self):
        with open(os.path.join(self.home, ".config", "zorbel", "preferences.ini")) as f:
            return f.read()

    def test_ends_with_one_line_and_code_1_keeping_the_session(self):
        app = self.start()
        started = time.monotonic()
        self.start_tracking(app)
        time.sleep(4)  # under the 10 s between regular checkpoints
        self.display.kill()
        code, err = self.zorbel.wait(timeout=20)
        tracked_ms = (time.monotonic() - started) * 1000
        self.assertEqual(code, 1, err)
        # Earlier lines are about the start (no tray, no login service here); the end says one thing.
        lines = err.strip().splitlines()
        self.assertEqual(lines[-1], "zorbel: lost the connection to the Wayland display", err)
        self.assertEqual(err.count("Wayland"), 1, err)
        self.assertIn("session_ckpt_active_ms", self.prefs())

        # The next start (on a new compositor) stores the checkpointed session.
        self.display = Weston()
        self.start()
        rows = wait_for(self.sessions, timeout=15)
        self.assertEqual(len(rows), 1, rows)
        active_ms, idle_ms = rows[0]
        print(f"recovered: {active_ms} ms active, {idle_ms} ms idle, {tracked_ms:.0f} ms tracked", file=sys.stderr)
        self.assertGreaterEqual(active_ms + idle_ms, 3500)
        self.assertLessEqual(active_ms + idle_ms, tracked_ms)


if __name__ == "__main__":
    unittest.main()
