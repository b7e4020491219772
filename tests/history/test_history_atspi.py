"""The real zorbel's session history over the accessibility bus: open it from the statistics
screen, delete a session and undo, save a short session of an archived project unchanged, add an
hour worked away from the computer, delete again, and see the statistics and today's total on the
home screen follow. Run by CTest inside tests/support/test-env.sh."""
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
import pyatspi  # noqa: E402
import stats_desktop as desk  # noqa: E402
from x11 import Display, wait_for, xdotool  # noqa: E402

LONG_NAME = "Archived client with a very long name " + "x" * 162


def pin_zone_to_midday():
    """The fixture needs hours of today behind it. Just after midnight there are none, so the test
    and the program it starts run in a fixed-offset zone where it is now about midday."""
    offset = 12 - datetime.datetime.now(datetime.timezone.utc).hour  # hours east of UTC
    os.environ["TZ"] = f"ZRB{-offset:+d}"  # POSIX counts west of UTC
    time.tzset()


class HistoryTest(unittest.TestCase):
    def setUp(self):
        self.zone = os.environ.get("TZ")
        pin_zone_to_midday()
        self.home = tempfile.mkdtemp(prefix="zorbel-history-")
        desk.create_database(self.home)
        desk.set_language(self.home, "en")
        now = datetime.datetime.now().replace(second=0, microsecond=0)
        # An hour of work that ended two hours ago, today, and 16 seconds on an archived project
        # with a long name, within the same minute.
        start = now - datetime.timedelta(hours=3)
        start_ms = int(start.timestamp() * 1000)
        short = start + datetime.timedelta(hours=1, minutes=5, seconds=42)
        self.short_ms = int(short.timestamp() * 1000)
        db = sqlite3.connect(desk.database_path(self.home))
        db.execute("INSERT INTO projects (name, archived, created_at) VALUES (?, 1, 0)", (LONG_NAME,))
        db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) "
                   "VALUES (?, ?, 3600000, 0, ?)", (start_ms, start_ms + 3600000, start_ms))
        db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, created_at) "
                   "VALUES (?, ?, 16000, 0, 1, ?)", (self.short_ms, self.short_ms + 16000, self.short_ms))
        db.commit()
        db.close()
        self.span = start.strftime("%H:%M") + "–" + (start + datetime.timedelta(hours=1)).strftime("%H:%M")
        self.short_span = short.strftime("%H:%M") + "–" + (short + datetime.timedelta(seconds=16)).strftime("%H:%M")
        self.process = None

    def tearDown(self):
        if self.process:
            self.process.kill()
        shutil.rmtree(self.home, ignore_errors=True)
        if self.zone is None:
            os.environ.pop("TZ", None)
        else:
            os.environ["TZ"] = self.zone
        time.tzset()

    def rows(self):
        db = sqlite3.connect(desk.database_path(self.home))
        try:
            return db.execute("SELECT active_ms, idle_ms FROM work_sessions WHERE project_id IS NULL "
                              "ORDER BY started_at").fetchall()
        finally:
            db.close()

    def short_row(self):
        db = sqlite3.connect(desk.database_path(self.home))
        try:
            return db.execute("SELECT started_at, ended_at, active_ms, project_id FROM work_sessions "
                              "WHERE project_id IS NOT NULL").fetchall()
        finally:
            db.close()

    def label(self, app, text):
        # The times are drawn by a widget of their own, named by the text it shows.
        return desk.find(app, lambda n: n.name == text and n.getRoleName() in ("label", "filler"), timeout=10)

    def menu_of(self, app, span, names=""):
        # A row of the list, which says whose actions its menu holds.
        return desk.find(app, lambda n: (n.description or "").startswith("More actions for " + span)
                         and n.description.endswith(names) and n.getRoleName() == "list item")

    def menu_shown(self):
        """Whether a popup of the program (a menu: override-redirect, outside the window's tree)
        is on the screen."""
        display = Display()
        try:
            return any(display.pid(w) == self.process.pid and display.is_viewable(w)
                       and w.get_attributes().override_redirect
                       for w in display.root.query_tree().children)
        finally:
            display.close()

    def focus_window(self):
        display = Display()
        try:
            window = display.top_level(self.process.pid, "Zorbel", viewable=True)
        finally:
            display.close()
        if window is not None:
            xdotool("windowfocus", "--sync", str(window.id))

    def open_menu(self, row):
        """Selects the row, which takes the keyboard, and opens its menu with the Menu key. Keys
        go out only once the row is chosen and the menu is up: on a busy machine a fixed pause
        was not always enough."""
        action = row.queryAction()
        if row.getState().contains(pyatspi.STATE_SELECTED):
            action.doAction(0)  # the action toggles: a selected row is let go, then chosen again
            wait_for(lambda: not row.getState().contains(pyatspi.STATE_SELECTED), timeout=3)
        action.doAction(0)
        self.assertTrue(wait_for(lambda: row.getState().contains(pyatspi.STATE_SELECTED), timeout=5),
                        "the row was not chosen")
        time.sleep(0.3)
        # A dialog that just closed can leave the keyboard nowhere (there is no window manager to
        # hand it back): the window takes it again before the key.
        self.focus_window()
        xdotool("key", "Menu")
        if not wait_for(self.menu_shown, timeout=3):
            # The right button opens the same menu, whatever has the keyboard; the open menu then
            # takes the keys itself.
            box = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            xdotool("mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "3")
        self.assertTrue(wait_for(self.menu_shown, timeout=5), "the row's menu did not open")

    def choose(self, app, span, downs):
        """Opens the menu of the row of that span without a project; the open menu has the
        keyboard (menus are not in the application's window list): Edit, Delete."""
        self.open_menu(self.menu_of(app, span, ", No project"))
        time.sleep(0.5)
        xdotool("key", *(["Down"] * downs), "Return")

    def statistics_total(self, app):
        node = desk.find(app, lambda n: n.name == "Total" and n.description not in ("", None)
                         and n.getRoleName() != "push button", timeout=2)
        return node.description if node else None

    def test_corrections_keep_what_is_untouched_and_every_total_follows(self):
        self.process = desk.start_accessible(self.home)
        app = desk.application(self.process.pid)
        self.assertIsNotNone(self.label(app, "01:00:16"), "today's total is not shown")

        desk.press(app, "Statistics")
        desk.press(app, "Sessions")

        # In a narrow window, a long project name is cut: the row's times and menu button stay
        # inside.
        display = Display()
        try:
            window = wait_for(lambda: display.top_level(self.process.pid, "Zorbel", viewable=True))
            xdotool("windowsize", str(window.id), "380", "600")
            self.assertTrue(wait_for(lambda: display.geometry(window)[2] == 380), "the window did not narrow")
            x, _, width, _ = display.geometry(window)
        finally:
            display.close()
        time.sleep(0.5)
        more = self.menu_of(app, self.short_span)
        self.assertIsNotNone(more, "the short session is not listed")
        self.assertIn(LONG_NAME, more.description, "the menu button does not say whose menu it is")
        # The row's times and menu button are painted inside it (checked on the screen itself by
        # the widget test); the row stays inside the window.
        for node in (more,):
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.assertLessEqual(box.x + box.width, x + width, f"{node.name[:40]} is cut off")
            self.assertGreaterEqual(box.x, x)

        # Saved unchanged, the 16-second session of an archived project keeps both.
        before = self.short_row()
        self.open_menu(self.menu_of(app, self.short_span))
        time.sleep(0.5)
        xdotool("key", "Down", "Return")
        desk.press(app, "Save")
        self.assertTrue(wait_for(lambda: desk.find(app, lambda n: n.name == "Save", timeout=0.2) is None),
                        "the dialog refused to save")
        time.sleep(0.5)
        self.assertEqual(self.short_row(), before)
        self.assertEqual(before[0][1] - before[0][0], 16000)

        self.choose(app, self.span, 2)
        self.assertTrue(wait_for(lambda: self.rows() == []), "the session was not deleted")
        desk.press(app, "Undo")
        self.assertTrue(wait_for(lambda: self.rows() == [(3600000, 0)]), "undo did not put it back")

        desk.press(app, "Add session")
        save = desk.find(app, lambda n: n.name == "Save" and n.getRoleName() == "push button")
        self.assertIsNotNone(save, "no session dialog")
        save.queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: len(self.rows()) == 2), "the added session was not stored")
        self.assertEqual(self.rows()[1], (3600000, 0), "an added hour is all active")

        # Both hours deleted for good: the statistics beneath show the new total.
        self.choose(app, self.span, 2)
        self.assertTrue(wait_for(lambda: len(self.rows()) == 1), "the session was not deleted")
        self.choose(app, "", 2)  # the added hour, now the only one without a project
        self.assertTrue(wait_for(lambda: self.rows() == []), "the added session was not deleted")
        desk.press(app, "Back")
        self.assertTrue(wait_for(lambda: self.statistics_total(app) == "00:00:16"),
                        f"the statistics show {self.statistics_total(app)}")
        desk.press(app, "Back")
        self.assertIsNotNone(self.label(app, "00:00:16"), "today's total did not follow the corrections")


if __name__ == "__main__":
    unittest.main()
