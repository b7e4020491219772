"""The real zorbel under the compositors of the two largest Linux desktops, as Debian ships them:
GNOME's mutter (idle time from its org.gnome.Mutter.IdleMonitor service) and KDE's kwin_wayland
(idle time from its ext-idle-notify-v1 protocol: its org.freedesktop.ScreenSaver service does not
tell the idle time on Wayland). No fake service runs: automatic pause follows each compositor's
own idle report, and a second launch hands over to the first, which KWin activates through
its xdg-activation. Run by CTest inside tests/support/test-env.sh; `scripts/install-deps.sh
--compositors` installs the compositors."""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
from compositors import KWin, Mutter  # noqa: E402
from test_desktop_shell import ZorbelProcess  # noqa: E402
from test_wayland_desktops import UNAVAILABLE, WaylandDesktopCase  # noqa: E402
from x11 import wait_for  # noqa: E402

IDLE_SOURCE = "zorbel: idle time from "


def require(program):
    """Skips the tests of a compositor that is not installed, except in CI, which must run them."""
    if shutil.which(program):
        return
    if os.environ.get("CI") == "true":
        # Not the skip message, which CTest reads as a skip.
        raise RuntimeError(f"{program} is missing, and CI must run these tests")
    raise unittest.SkipTest(f"{program} is not installed (scripts/install-deps.sh --compositors installs it)")


class DesktopCase(WaylandDesktopCase):
    program = ""

    @classmethod
    def setUpClass(cls):
        require(cls.program)

    def start(self, env=None):
        return super().start(dict(env or self.display.env(), ZORBEL_REPORT_IDLE_SOURCE="1"))

    def end_and_check_idle_source(self, expected):
        err = self.end()
        self.assertNotIn(UNAVAILABLE, err)
        chosen = [line[len(IDLE_SOURCE):] for line in err.splitlines() if line.startswith(IDLE_SOURCE)]
        print(f"{self.program}: idle time from {chosen}", file=sys.stderr)
        self.assertEqual(chosen, [expected], err)

    def stored_session(self):
        rows = wait_for(self.sessions, timeout=10)
        self.assertEqual(len(rows), 1, rows)
        active_ms, idle_ms = rows[0]
        print(f"{self.program} session: {active_ms} ms active, {idle_ms} ms idle", file=sys.stderr)
        return active_ms, idle_ms

    def pauses_and_resumes_on_input(self):
        """Tracks, leaves the keyboard alone past the 10 s threshold, then presses a key."""
        app = self.start()
        self.start_tracking(app)
        self.display.type_key()  # the click on "Start tracking", as far as the compositor can tell
        time.sleep(15)
        self.assertIsNotNone(atspi.find(app, "PAUSE", timeout=2), "15 s without input did not pause the session")
        self.display.type_key()
        self.assertIsNotNone(atspi.find(app, "REC", timeout=3), "the key did not resume the session")
        time.sleep(3)
        self.press(app, "Stop")
        active_ms, idle_ms = self.stored_session()
        # About 15 s idle (the threshold's worth moved at the pause), about 4 s active again
        # after the key.
        self.assertGreaterEqual(idle_ms, 11000)
        self.assertGreaterEqual(active_ms, 2500)
        self.assertLessEqual(active_ms, 7000)

    # Activation ------------------------------------------------------------------------------

    def active(self, process):
        """Whether the compositor made this process's window the active one (Qt tells AT-SPI)."""
        app = atspi.application(process.pid, timeout=2)
        try:
            return app is not None and any(
                app.getChildAtIndex(i).getState().contains(pyatspi.STATE_ACTIVE) for i in range(app.childCount))
        except Exception:
            return False  # the tree changed under the walk

    def hands_over_to_the_first_window(self):
        self.start()
        self.assertTrue(wait_for(lambda: self.active(self.zorbel)), "the first window never became active")
        launcher = self.display.launcher()
        self.addCleanup(launcher.close)
        self.assertTrue(launcher.focused(), "the launcher's window did not get the focus")
        self.assertTrue(wait_for(lambda: not self.active(self.zorbel)), "the first window kept the focus")

        self.launch_again()
        time.sleep(2)
        self.assertFalse(self.active(self.zorbel), "the focus moved without a token")

        token = launcher.token()
        self.assertTrue(token, f"{self.program} gave the launcher no activation token")
        self.launch_again(token)
        self.assertTrue(wait_for(lambda: self.active(self.zorbel)), f"token {token} did not activate the first window")


class MutterTest(DesktopCase):
    """GNOME's compositor: the idle monitor on its session bus; input from a remote desktop
    session, as a remote desktop client gives it."""
    compositor = Mutter
    program = "mutter"

    def test_pauses_on_the_idle_monitor_and_resumes_on_input(self):
        self.pauses_and_resumes_on_input()
        self.end_and_check_idle_source("org.gnome.Mutter.IdleMonitor")

    def test_a_second_launch_hands_over_without_taking_the_focus(self):
        """mutter honours only a token asked for with the serial of a key or button press in the
        asking window, and its headless seat has no input device that reaches clients (the remote
        desktop's do not), so no launcher here can get such a token. The hand-over itself still
        works: the second launch ends, the first runs on, and the focus stays where it is."""
        self.assertIn("xdg_activation_v1", self.display.globals())
        self.start()
        self.assertTrue(wait_for(lambda: self.active(self.zorbel)), "the first window never became active")
        other_home = tempfile.mkdtemp(prefix="zorbel-other-")
        self.addCleanup(shutil.rmtree, other_home, True)
        other = ZorbelProcess(other_home, extra_env=self.display.env())
        self.addCleanup(other.kill)
        self.assertTrue(wait_for(lambda: self.active(other) and not self.active(self.zorbel)),
                        "the other window did not take the focus")

        token = self.display.activation_token()
        self.assertTrue(token, "mutter gave no activation token")
        self.launch_again(token)
        time.sleep(2)
        self.assertIsNone(self.zorbel.proc.poll(), "the first instance ended")
        self.assertTrue(self.active(other), "the focus moved on a token mutter does not honour")


class KWinTest(DesktopCase):
    """KDE's compositor: offers ext-idle-notify-v1 (and org_kde_kwin_idle); the first is taken."""
    compositor = KWin
    program = "kwin_wayland"

    def test_pauses_on_the_idle_protocol(self):
        offered = self.display.globals()
        self.assertTrue({"ext_idle_notifier_v1", "org_kde_kwin_idle"} <= offered, offered)
        self.pauses_and_resumes_on_input()
        self.end_and_check_idle_source("ext-idle-notify-v1")

    def test_a_second_launch_activates_the_first_window(self):
        self.assertIn("xdg_activation_v1", self.display.globals())
        self.hands_over_to_the_first_window()


if __name__ == "__main__":
    unittest.main()
