"""The real zorbel under Xvfb with a tray: window, tray icon, close to tray, quit, first-run
seeding, single instance. Run by CTest inside tests/support/test-env.sh."""
import configparser
import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from x11 import Display, wait_for, xdotool  # noqa: E402

BUNDLE = os.environ.get("ZORBEL_BUNDLE_DIR", os.path.join(os.path.dirname(__file__), "../../build/bundle"))
BINARY = os.path.join(BUNDLE, "zorbel")


class ZorbelProcess:
    def __init__(self, home, binary=BINARY, args=(), extra_env=None):
        self.home = home
        # Accessibility on, as for a user with a screen reader: tests find controls by name.
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
                   XDG_DATA_HOME=f"{home}/.local/share", QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # A value of None takes the variable away.
        for key, value in (extra_env or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        self.proc = subprocess.Popen([binary, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    @property
    def pid(self):
        return self.proc.pid

    def wait(self, timeout=15):
        try:
            out, err = self.proc.communicate(timeout=timeout)
            return self.proc.returncode, err.decode(errors="replace")
        except subprocess.TimeoutExpired:
            return None, ""

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()


class ZorbelTestCase(unittest.TestCase):
    """A fresh home per test; every zorbel started is killed at the end."""

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="zorbel-home-")
        self.x = Display()
        self.processes = []

    def tearDown(self):
        for p in self.processes:
            p.kill()
        self.kill_detached_instance()
        self.x.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def instance_pid(self):
        """The process that holds the lock, or None: a --start or --toggle with none running
        leaves a Zorbel of its own."""
        try:
            with open(os.path.join(self.home, ".config", "zorbel", "zorbel.lock")) as f:
                pid = int(f.readline())
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                return pid if b"zorbel" in f.read() else None
        except (OSError, ValueError):
            return None

    def kill_detached_instance(self):
        pid = self.instance_pid()
        if pid:
            os.kill(pid, signal.SIGKILL)

    def start(self, *args):
        p = ZorbelProcess(self.home, args=args)
        self.processes.append(p)
        return p


class DesktopShellTest(ZorbelTestCase):
    def prefs_path(self):
        return os.path.join(self.home, ".config", "zorbel", "preferences.ini")

    def read_prefs(self):
        parser = configparser.ConfigParser()
        parser.optionxform = str
        parser.read(self.prefs_path())
        return dict(parser["General"]) if parser.has_section("General") else {}

    def main_window(self, p, viewable=True):
        return wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=viewable))

    def test_first_run_window_tray_and_seeded_settings(self):
        p = self.start()
        window = self.main_window(p)
        self.assertIsNotNone(window, "no viewable window titled Zorbel")
        _, _, width, height = self.x.geometry(window)
        self.assertEqual((width, height), (440, 720))
        x, y, _, _ = self.x.geometry(window)
        self.assertEqual((x + width // 2, y + height // 2), (960, 540), "centred on the 1920x1080 screen")

        icons = wait_for(lambda: self.x.tray_icons(p.pid))
        self.assertTrue(icons, "the tray icon did not dock")

        prefs = wait_for(self.read_prefs)
        self.assertEqual(prefs.get("close_to_tray"), "true")
        self.assertEqual(prefs.get("weekly_report_enabled"), "true")
        self.assertEqual(prefs.get("reminder_mode"), "eyeRest")
        self.assertEqual(prefs.get("first_run_done"), "true")
        self.assertEqual(prefs.get("autostart"), "false")
        self.assertEqual(prefs.get("autostart_unconsented_revoked"), "true")
        # The weekly summary (seeded on) marks this week handled: its Monday, without leading zeros.
        monday = datetime.date.today() - datetime.timedelta(days=datetime.date.today().weekday())
        self.assertEqual(wait_for(lambda: self.read_prefs().get("weekly_report_last")),
                         f"{monday.year}-{monday.month}-{monday.day}")

        # A second run rewrites nothing.
        p.kill()
        before = os.stat(self.prefs_path()).st_mtime_ns
        with open(self.prefs_path()) as f:
            content = f.read()
        time.sleep(0.05)
        second = self.start()
        self.assertIsNotNone(self.main_window(second))
        time.sleep(0.5)
        with open(self.prefs_path()) as f:
            self.assertEqual(f.read(), content)
        self.assertEqual(os.stat(self.prefs_path()).st_mtime_ns, before)

    def test_close_hides_to_tray_and_tray_click_brings_it_back(self):
        p = self.start()
        window = self.main_window(p)
        self.assertIsNotNone(window)
        self.x.request_close(window)
        self.assertTrue(wait_for(lambda: not self.x.is_viewable(window)), "close did not hide the window")
        self.assertIsNone(p.proc.poll(), "closing to the tray must not end the program")

        icon = wait_for(lambda: self.x.tray_icons(p.pid))[0]
        ix, iy, iw, ih = self.x.geometry(icon)
        xdotool("mousemove", ix + iw // 2, iy + ih // 2)
        xdotool("click", 1)
        self.assertTrue(wait_for(lambda: self.x.is_viewable(window)), "tray click did not show the window")

    def test_quit_from_tray_menu_ends_with_code_zero(self):
        p = self.start()
        self.assertIsNotNone(self.main_window(p))
        icon = wait_for(lambda: self.x.tray_icons(p.pid))[0]
        ix, iy, iw, ih = self.x.geometry(icon)
        xdotool("mousemove", ix + iw // 2, iy + ih // 2)
        xdotool("click", 3)
        # The menu: "Zorbel", a separator, "Quit". Choose the last entry with the keyboard.
        menu = wait_for(lambda: [w for w in self.x.root.query_tree().children
                                 if self.x.pid(w) == p.pid and self.x.is_viewable(w)
                                 and self.x.name(w) != "Zorbel"])
        self.assertTrue(menu, "the tray menu did not open")
        xdotool("key", "Up")
        xdotool("key", "Return")
        code, err = p.wait()
        self.assertEqual(code, 0, err)

    def test_second_launch_raises_the_first_and_exits(self):
        first = self.start()
        window = self.main_window(first)
        self.x.request_close(window)
        self.assertTrue(wait_for(lambda: not self.x.is_viewable(window)))

        second = self.start()
        code, err = second.wait()
        self.assertEqual(code, 0, err)
        self.assertTrue(wait_for(lambda: self.x.is_viewable(window)), "the first instance did not show itself")
        self.assertIsNone(self.x.top_level(second.pid), "the second launch must not show a window")


class WithoutDisplayTest(unittest.TestCase):
    def test_no_display_prints_one_line_and_exits_1(self):
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", DISPLAY=":1999",
                       QT_QPA_PLATFORM="xcb")
            env.pop("WAYLAND_DISPLAY", None)
            result = subprocess.run([BINARY], env=env, capture_output=True, timeout=30)
        lines = result.stderr.decode().strip().splitlines()
        self.assertEqual(result.returncode, 1, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("cannot open a display", lines[0])


if __name__ == "__main__":
    unittest.main()
