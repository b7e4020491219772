"""The real zorbel's session history over the accessibility bus: open it from the statistics
screen, delete a session and undo, add an hour worked away from the computer, and see today's total
on the home screen follow. Run by CTest inside tests/support/test-env.sh."""
import datetime
import os
import shutil
import sqlite3
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import stats_desktop as desk  # noqa: E402
from x11 import wait_for, xdotool  # noqa: E402


class HistoryTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="zorbel-history-")
        desk.create_database(self.home)
        desk.set_language(self.home, "en")
        now = datetime.datetime.now()
        # An hour of work that ended two hours ago, today (or just after midnight's start).
        start = max(now - datetime.timedelta(hours=3), datetime.datetime.combine(now.date(), datetime.time()))
        start_ms = int(start.timestamp() * 1000)
        db = sqlite3.connect(desk.database_path(self.home))
        db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) "
                   "VALUES (?, ?, 3600000, 0, ?)", (start_ms, start_ms + 3600000, start_ms))
        db.commit()
        db.close()
        self.span = start.strftime("%H:%M") + "–" + (start + datetime.timedelta(hours=1)).strftime("%H:%M")
        self.process = None

    def tearDown(self):
        if self.process:
            self.process.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    def rows(self):
        db = sqlite3.connect(desk.database_path(self.home))
        try:
            return db.execute("SELECT active_ms, idle_ms FROM work_sessions ORDER BY started_at").fetchall()
        finally:
            db.close()

    def label(self, app, text):
        # The times are drawn by a widget of their own, named by the text it shows.
        return desk.find(app, lambda n: n.name == text and n.getRoleName() in ("label", "filler"), timeout=10)

    def test_delete_undo_and_add_change_todays_total(self):
        self.process = desk.start_accessible(self.home)
        app = desk.application(self.process.pid)
        self.assertIsNotNone(self.label(app, "01:00:00"), "today's total is not shown")

        desk.press(app, "Statistics")
        desk.press(app, "Sessions")
        more = desk.find(app, lambda n: n.name == "More actions " + self.span and n.getRoleName() == "push button")
        self.assertIsNotNone(more, "the session is not listed")
        more.queryAction().doAction(0)
        # The open menu has the keyboard (menus are not in the application's window list):
        # Edit, Delete.
        time.sleep(0.5)
        xdotool("key", "Down", "Down", "Return")
        self.assertTrue(wait_for(lambda: self.rows() == []), "the session was not deleted")
        desk.press(app, "Undo")
        self.assertTrue(wait_for(lambda: self.rows() == [(3600000, 0)]), "undo did not put it back")

        desk.press(app, "Add session")
        save = desk.find(app, lambda n: n.name == "Save" and n.getRoleName() == "push button")
        self.assertIsNotNone(save, "no session dialog")
        save.queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: len(self.rows()) == 2), "the added session was not stored")
        self.assertEqual(self.rows()[1], (3600000, 0), "an added hour is all active")

        desk.press(app, "Back")
        desk.press(app, "Back")
        self.assertIsNotNone(self.label(app, "02:00:00"), "today's total did not follow the corrections")


if __name__ == "__main__":
    unittest.main()
