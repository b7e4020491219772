"""The real zorbel's settings screen driven over the accessibility bus, as a screen reader user
would: the steppers' values are read back, the break reminder modes chosen, the shortcut switched
on and used, and the language switched. Run by CTest inside tests/support/test-env.sh."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
from test_desktop_shell import ZorbelTestCase  # noqa: E402
from x11 import wait_for, xdotool  # noqa: E402


class SettingsOverAccessibilityTest(ZorbelTestCase):
    def setUp(self):
        super().setUp()
        config = os.path.join(self.home, ".config", "zorbel")
        os.makedirs(config)
        with open(os.path.join(config, "preferences.ini"), "w") as f:
            f.write("[General]\nidle_threshold_sec=60\n")
        self.p = self.start()
        self.assertIsNotNone(wait_for(lambda: self.x.top_level(self.p.pid, "Zorbel", viewable=True)), "no window")
        self.app = atspi.application(self.p.pid)
        self.assertIsNotNone(self.app, "zorbel did not join the accessibility bus")

    def prefs(self):
        with open(os.path.join(self.home, ".config", "zorbel", "preferences.ini")) as f:
            return f.read()

    def button(self, name, role=None):
        found = atspi.find(self.app, name, role)
        self.assertIsNotNone(found, f"no control named {name!r}; buttons: {atspi.names(self.app, pyatspi.ROLE_PUSH_BUTTON)}")
        return found

    def press(self, name):
        atspi.press(self.button(name))

    def value(self, setting):
        """What a screen reader reads after the setting's name: the stepper's value."""
        def read():
            try:
                node = pyatspi.findDescendant(
                    self.app, lambda a: a is not None and a.name == setting and a.description
                    and a.getRole() == pyatspi.ROLE_LABEL)
                return node.description if node else None
            except Exception:
                return None
        return wait_for(read, timeout=5)

    def expect_value(self, setting, expected):
        self.assertTrue(wait_for(lambda: self.value(setting) == expected, timeout=5),
                        f"{setting}: {self.value(setting)!r}, expected {expected!r}")

    def open_settings(self, name="Settings"):
        self.press(name)
        self.assertIsNotNone(atspi.find(self.app, name, pyatspi.ROLE_LABEL), "the settings screen did not open")

    def test_steppers_modes_and_the_shortcut_switch(self):
        self.open_settings()
        self.expect_value("Daily goal", "None")
        for expected in ("30 min", "1h", "1h 30"):
            self.press("Daily goal: Increase")
            self.expect_value("Daily goal", expected)
        for expected in ("1h", "30 min", "None", "None"):
            self.press("Daily goal: Decrease")
            self.expect_value("Daily goal", expected)

        self.expect_value("Idle pause after", "1 min")
        self.press("Idle pause after: Decrease")
        self.expect_value("Idle pause after", "0 min")
        self.press("Idle pause after: Increase")
        self.expect_value("Idle pause after", "1 min")
        self.assertIn("idle_threshold_sec=70", self.prefs())

        # The first run chose the eye-rest reminder: its interval shows, Pomodoro's does not.
        self.expect_value("Reminder interval", "20 min")
        self.press("Break reminder: Pomodoro")
        self.expect_value("Pomodoro work", "25 min")
        self.expect_value("Pomodoro break", "5 min")
        self.assertIsNone(atspi.find(self.app, "Reminder interval: Increase", timeout=1))
        self.press("Break reminder: Off")
        self.assertTrue(wait_for(lambda: atspi.find(self.app, "Pomodoro work: Increase", timeout=0.2) is None))
        self.assertIn("reminder_mode=off", self.prefs())

        # Switched on here, the shortcut works at once, from any program.
        shortcut = self.button("Global start/stop shortcut (Alt+Shift+A)", pyatspi.ROLE_CHECK_BOX)
        self.assertFalse(shortcut.getState().contains(pyatspi.STATE_CHECKED))
        atspi.press(shortcut)
        self.assertTrue(wait_for(lambda: shortcut.getState().contains(pyatspi.STATE_CHECKED)))
        self.assertTrue(wait_for(lambda: "global_hotkey=true" in self.prefs()))
        xdotool("key", "alt+shift+a")
        self.assertTrue(wait_for(lambda: "session_ckpt_started_at_ms=" in self.prefs()), "the shortcut did not start tracking")

    def test_choosing_french_turns_every_screen_french(self):
        self.open_settings()
        # Named by its tile's label, as a screen reader reads it; its own name is its value.
        language = atspi.find(self.app, "System", pyatspi.ROLE_COMBO_BOX)
        self.assertIsNotNone(language, "no language selector")
        labels = [r.getTarget(0).name for r in language.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        self.assertEqual(labels, ["Language"])
        # A wheel step with the pointer over the box, as when scrolling the page, leaves it.
        box = language.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2))
        xdotool("click", "5")
        time.sleep(1)
        self.assertIsNotNone(atspi.find(self.app, "System", pyatspi.ROLE_COMBO_BOX, timeout=2),
                             "a wheel step changed the language")
        self.assertNotIn("language=", self.prefs())
        # Opened as a user opens it, then the next entry chosen with the keyboard.
        atspi.press(language)
        time.sleep(0.5)
        xdotool("key", "Down")
        xdotool("key", "Return")
        self.assertIsNotNone(atspi.find(self.app, "Réglages", pyatspi.ROLE_LABEL), "the title did not turn French")
        self.expect_value("Objectif quotidien", "Aucun")
        self.assertIsNotNone(atspi.find(self.app, "Rappel de pause : Désactivé"))
        self.assertTrue(wait_for(lambda: "language=fr" in self.prefs()))
        self.press("Retour")
        self.assertIsNotNone(atspi.find(self.app, "Démarrer le suivi", pyatspi.ROLE_PUSH_BUTTON),
                             "the home screen is not French")


if __name__ == "__main__":
    unittest.main()
