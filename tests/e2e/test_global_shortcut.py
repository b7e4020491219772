"""The real zorbel's system-wide Alt+Shift+A and its command line (--toggle, --help) under Xvfb.
Whether tracking runs is read from the preferences file: the running session's checkpoint is
there from the start of a session to its stop. Run by CTest inside tests/support/test-env.sh."""
import os
import signal
import sqlite3
import subprocess
import sys
import time
import unittest

from Xlib import X, XK, display as xdisplay

sys.path.insert(0, os.path.dirname(__file__))
from test_desktop_shell import ZorbelTestCase  # noqa: E402
from x11 import wait_for, xdotool  # noqa: E402

SHORTCUT = "alt+shift+a"


class OtherClient:
    """Another X client: it can grab Alt+Shift+A itself, and see the presses it then gets."""

    def __init__(self):
        self.d = xdisplay.Display()
        self.root = self.d.screen().root
        self.keycode = self.d.keysym_to_keycode(XK.string_to_keysym("a"))
        self.variants = [X.ShiftMask | X.Mod1Mask | lock
                         for lock in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask)]

    def grab(self):
        for modifiers in self.variants:
            self.root.grab_key(self.keycode, modifiers, False, X.GrabModeAsync, X.GrabModeAsync)
        self.d.sync()

    def presses(self, wait=1.0):
        """The key presses of the grabbed key delivered to this client within `wait` seconds."""
        count = 0
        end = time.monotonic() + wait
        while time.monotonic() < end:
            while self.d.pending_events():
                event = self.d.next_event()
                if event.type == X.KeyPress and event.detail == self.keycode:
                    count += 1
            time.sleep(0.02)
        return count

    def close(self):
        self.d.close()


class ShortcutTestCase(ZorbelTestCase):
    def config_dir(self):
        return os.path.join(self.home, ".config", "zorbel")

    def plant_settings(self, **values):
        os.makedirs(self.config_dir(), exist_ok=True)
        with open(os.path.join(self.config_dir(), "preferences.ini"), "w") as f:
            f.write("[General]\n")
            for key, value in values.items():
                f.write(f"{key}={value}\n")

    def prefs(self):
        path = os.path.join(self.config_dir(), "preferences.ini")
        if not os.path.exists(path):
            return ""
        with open(path) as f:
            return f.read()

    def started_at(self):
        """The running session's start (ms since the epoch), or None while stopped."""
        for line in self.prefs().splitlines():
            if line.startswith("session_ckpt_started_at_ms="):
                return int(line.split("=", 1)[1])
        return None

    def tracking(self):
        return self.started_at() is not None

    def stopped(self):
        return not self.tracking()

    def sessions(self):
        db = sqlite3.connect(os.path.join(self.home, ".local", "share", "zorbel", "zorbel.sqlite"))
        try:
            return db.execute("SELECT COUNT(*) FROM work_sessions").fetchone()[0]
        finally:
            db.close()

    def start_with_window(self, *args):
        p = self.start(*args)
        self.window = wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True))
        self.assertTrue(self.window, "no window")
        # The shortcut is applied once the application has started; give it that moment.
        time.sleep(1.0)
        return p

    def hide_to_tray(self):
        self.x.request_close(self.window)
        self.assertTrue(wait_for(lambda: not self.x.is_viewable(self.window)), "close did not hide the window")


class GlobalShortcutTest(ShortcutTestCase):
    def test_alt_shift_a_toggles_tracking_from_the_tray_with_any_lock_key_on(self):
        self.plant_settings(global_hotkey="true")
        p = self.start_with_window()
        self.hide_to_tray()

        xdotool("key", SHORTCUT)
        self.assertTrue(wait_for(self.tracking), "Alt+Shift+A did not start tracking")
        self.assertFalse(self.x.is_viewable(self.window), "the shortcut must not show the window")

        for lock in ("Caps_Lock", "Num_Lock"):
            with self.subTest(lock=lock):
                xdotool("key", lock)
                try:
                    before = self.tracking()
                    xdotool("key", SHORTCUT)
                    self.assertTrue(wait_for(lambda: self.tracking() != before), f"no toggle with {lock} on")
                finally:
                    xdotool("key", lock)
        self.assertFalse(self.x.is_viewable(self.window))
        self.assertIsNone(p.proc.poll())

    def test_holding_the_shortcut_toggles_once(self):
        # First make sure this X server repeats a held key at all, or the test proves nothing.
        other = OtherClient()
        try:
            other.grab()
            xdotool("keydown", SHORTCUT)
            time.sleep(1.5)
            xdotool("keyup", SHORTCUT)
            repeats = other.presses(wait=0.5)
        finally:
            other.close()
        self.assertGreater(repeats, 3, "the X server did not auto-repeat the held key")

        self.plant_settings(global_hotkey="true")
        self.start_with_window()
        pressed_at = time.time() * 1000
        xdotool("keydown", SHORTCUT)
        time.sleep(1.5)
        xdotool("keyup", SHORTCUT)
        self.assertTrue(wait_for(self.tracking), "holding Alt+Shift+A did not start tracking")
        time.sleep(1.0)
        # Started once, at the first press, and never stopped: had the repeats (from some 600 ms on,
        # every 40 ms) toggled it, the last start would be near the release, 1.5 s in.
        self.assertLess(self.started_at() - pressed_at, 1000)
        self.assertEqual(self.sessions(), 0, "a repeat stopped the session")

    def test_the_shortcut_is_the_key_labelled_a_and_follows_a_layout_change(self):
        query = subprocess.run(["setxkbmap", "-query"], capture_output=True, text=True, check=True).stdout
        layout = next(line.split()[-1] for line in query.splitlines() if line.startswith("layout:"))

        def key_of_a():
            other = OtherClient()
            try:
                return other.keycode
            finally:
                other.close()
        try:
            subprocess.run(["setxkbmap", "fr"], check=True)
            azerty = key_of_a()
            self.plant_settings(global_hotkey="true")
            self.start_with_window()
            # xdotool presses the key that types a: on AZERTY, QWERTY's Q key.
            xdotool("key", SHORTCUT)
            self.assertTrue(wait_for(self.tracking), "no toggle on AZERTY")

            subprocess.run(["setxkbmap", "us"], check=True)
            self.assertNotEqual(key_of_a(), azerty, "the layouts put a on the same key; the test proves nothing")
            time.sleep(0.5)
            xdotool("key", SHORTCUT)
            self.assertTrue(wait_for(self.stopped), "the shortcut did not follow the layout change")
        finally:
            subprocess.run(["setxkbmap", layout], check=True)

    def test_with_the_setting_off_nothing_happens(self):
        self.plant_settings(global_hotkey="false")
        self.start_with_window()
        xdotool("key", SHORTCUT)
        time.sleep(2.0)
        self.assertTrue(self.stopped())

    def test_a_combination_held_by_another_program_fails_silently(self):
        other = OtherClient()
        try:
            other.grab()
            self.plant_settings(global_hotkey="true")
            p = self.start_with_window()
            xdotool("key", SHORTCUT)
            self.assertEqual(other.presses(wait=1.5), 1, "the other program lost its shortcut")
            self.assertTrue(self.stopped())
            self.assertIsNone(p.proc.poll(), "zorbel ended")
            self.assertTrue(self.x.is_viewable(self.window))
            self.assertIn("true", [line.split("=", 1)[1] for line in self.prefs().splitlines()
                                   if line.startswith("global_hotkey=")])
        finally:
            other.close()


class CommandLineTest(ShortcutTestCase):
    def run_zorbel(self, *args):
        p = self.start(*args)
        out, err = p.proc.communicate(timeout=30)
        return p.proc.returncode, out.decode(), err.decode(), p

    def test_toggle_asks_the_running_instance_and_leaves(self):
        first = self.start_with_window()
        self.hide_to_tray()
        code, _, err, second = self.run_zorbel("--toggle")
        self.assertEqual(code, 0, err)
        self.assertTrue(wait_for(self.tracking), "--toggle did not start tracking in the running zorbel")
        self.assertIsNone(self.x.top_level(second.pid), "the second launch must not show a window")
        self.assertFalse(self.x.is_viewable(self.window), "--toggle must not show the window")

        code, _, err, _ = self.run_zorbel("--toggle")
        self.assertEqual(code, 0, err)
        self.assertTrue(wait_for(self.stopped), "--toggle did not stop tracking")
        self.assertEqual(wait_for(self.sessions), 1)
        self.assertIsNone(first.proc.poll())

    def test_toggle_without_a_running_instance_starts_zorbel_tracking_and_returns(self):
        code, _, err, p = self.run_zorbel("--toggle")
        self.assertEqual(code, 0, err)
        # Its checkpoint, which this reads, is written as tracking starts.
        self.assertTrue(wait_for(self.tracking, timeout=3), "zorbel --toggle returned before Zorbel tracked")
        # The Zorbel it started runs on, with its window.
        self.assertIsNone(self.x.top_level(p.pid))
        instance = self.instance_pid()
        self.assertNotIn(instance, (None, p.pid))
        self.assertTrue(wait_for(lambda: self.x.top_level(instance, "Zorbel", viewable=True)), "no window")

    def test_toggle_to_an_instance_that_does_not_answer_fails_and_says_why(self):
        first = self.start_with_window()
        first.proc.send_signal(signal.SIGSTOP)
        try:
            began = time.monotonic()
            code, _, err, second = self.run_zorbel("--toggle")
            print(f"--toggle to a stopped instance gave up after {time.monotonic() - began:.1f} s", file=sys.stderr)
        finally:
            first.proc.send_signal(signal.SIGCONT)
        self.assertEqual(code, 1, err)
        self.assertIn("did not answer", err)
        self.assertIsNone(self.x.top_level(second.pid))
        # Reported as failed, so never done: the instance, running again, does not toggle.
        time.sleep(3)
        self.assertTrue(self.stopped(), "the toggle reported as failed was carried out later")

    def test_help_and_unknown_options_print_nothing_but_their_own_text(self):
        code, out, err, p = self.run_zorbel("--help")
        self.assertEqual(code, 0, err)
        self.assertIn("--toggle", out)
        self.assertIn("--help", out)
        self.assertEqual(err, "")
        self.assertIsNone(self.x.top_level(p.pid))

        for argument in ("--frobnicate", ""):
            with self.subTest(argument=argument):
                code, out, err, p = self.run_zorbel(argument)
                self.assertEqual(code, 2, err)
                self.assertEqual(out, "")
                self.assertEqual(err, f"zorbel: unknown option '{argument}' (zorbel --help lists the options)\n")
                self.assertIsNone(self.x.top_level(p.pid))
        # Nothing was started: no lock, no settings written.
        self.assertFalse(os.path.exists(os.path.join(self.config_dir(), "preferences.ini")))

if __name__ == "__main__":
    unittest.main()
