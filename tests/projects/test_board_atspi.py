"""The real zorbel's project board driven over the accessibility bus, as a screen reader user
would: a project and a task made through the name dialog, the task tracked and stopped, the
stored session read back, then the screen in French. Run by CTest inside
tests/support/test-env.sh."""
import os
import re
import sqlite3
import sys
import time
import unittest

import pyatspi

sys.path.insert(0, os.path.dirname(__file__))
import board_desktop as board  # noqa: E402
from board_desktop import desk  # noqa: E402
from test_desktop_shell import ZorbelTestCase  # noqa: E402
from x11 import wait_for, xdotool  # noqa: E402

HMS = re.compile(r"^\d\d:\d\d:\d\d$")


def seconds(hms):
    h, m, s = (int(x) for x in hms.split(":"))
    return h * 3600 + m * 60 + s


class BoardOverAccessibilityTest(ZorbelTestCase):
    def time_of(self, app, owner):
        node = desk.find(app, lambda n: n.description == owner and HMS.match(n.name or ""), timeout=10)
        self.assertIsNotNone(node, f"no time shown for {owner!r}")
        return node

    def enter_name(self, app, hint, name, confirm):
        field = desk.find(app, lambda n: n.name == hint and n.getRoleName() == "text")
        self.assertIsNotNone(field, f"no {hint!r} field")
        field.queryEditableText().setTextContents(name)
        desk.press(app, confirm)

    def test_create_track_stop_and_read_back_then_french(self):
        desk.create_database(self.home)
        p = desk.start_accessible(self.home)
        self.processes.append(p)
        app = desk.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not appear on the accessibility bus")
        self.assertIsNotNone(desk.find(app, lambda n: n.name == "No projects yet"))

        desk.press(app, "Project name")
        self.enter_name(app, "Project name", "Client, \"web\" 🚀", "Add")
        menu = board.control_of(app, "Client, \"web\" 🚀", "More actions for Client, \"web\" 🚀")
        self.assertIsNotNone(menu, "no menu on the new project's card")
        # Qt keeps popup menus out of the application's accessible tree, and its ShowMenu action
        # opens nothing under Xvfb: the pointer opens the menu and the keyboard picks its first
        # entry.
        box = menu.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", box.x + box.width // 2, box.y + box.height // 2, "click", "1")
        time.sleep(0.5)
        xdotool("key", "Down", "Return")
        self.enter_name(app, "Task name", "  Landing page  ", "Add")

        play = board.control_of(app, "Landing page", "Start tracking")
        self.assertIsNotNone(play, "no play button on the new task (name not trimmed?)")
        play.queryAction().doAction(0)
        self.assertIsNotNone(board.control_of(app, "Landing page", "Stop"), "the task's button did not turn to stop")
        self.assertIsNotNone(board.control_of(app, "Client, \"web\" 🚀", "Start tracking"),
                             "the project's own button keeps its play symbol")
        first = seconds(self.time_of(app, "Landing page").name)
        self.assertTrue(wait_for(lambda: seconds(self.time_of(app, "Landing page").name) >= first + 2, timeout=10),
                        "the task's time does not grow")
        self.assertGreaterEqual(seconds(self.time_of(app, "Client, \"web\" 🚀").name), first + 2,
                                "the project's time does not grow with its task")
        board.control_of(app, "Landing page", "Stop").queryAction().doAction(0)
        self.assertIsNotNone(board.control_of(app, "Landing page", "Start tracking"))

        def stored():
            db = sqlite3.connect(desk.database_path(self.home))
            try:
                return db.execute("SELECT p.name, t.name, s.active_ms FROM work_sessions s "
                                  "JOIN projects p ON p.id = s.project_id JOIN tasks t ON t.id = s.task_id").fetchall()
            finally:
                db.close()
        rows = wait_for(stored, timeout=10)
        self.assertEqual(len(rows), 1, rows)
        self.assertEqual(rows[0][:2], ("Client, \"web\" 🚀", "Landing page"))
        self.assertGreaterEqual(rows[0][2], 2000)

        # The same board in French.
        p.kill()
        desk.set_language(self.home, "fr")
        p = desk.start_accessible(self.home)
        self.processes.append(p)
        app = desk.application(p.pid)
        self.assertIsNotNone(board.control_of(app, "Landing page", "Démarrer le suivi"))
        self.assertIsNotNone(board.control_of(app, "Client, \"web\" 🚀", "Plus d’actions pour Client, \"web\" 🚀"))
        for name in ("Projets & tâches", "Réglages", "Statistiques", "Nom du projet"):
            self.assertIsNotNone(desk.find(app, lambda n, name=name: n.name == name, timeout=5), name)
        self.assertGreaterEqual(seconds(self.time_of(app, "Landing page").name), 2)


if __name__ == "__main__":
    unittest.main()
