"""The real zorbel's data actions through Qt's own file dialogs, driven over the accessibility bus:
an export written where the save dialog says, and a restore chosen in the open dialog that the
next start puts in place. Run by CTest inside tests/support/test-env.sh."""
import datetime
import os
import shutil
import signal
import sqlite3
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
import stats_desktop as desk  # noqa: E402
from test_desktop_shell import ZorbelTestCase  # noqa: E402
import test_tracking_recovery  # noqa: E402
from x11 import wait_for, xdotool  # noqa: E402

HEADER = "id,project,started_at,ended_at,active_seconds,idle_seconds"


def click(accessible):
    """A real mouse click in the middle of the control, as a user opens a dialog."""
    x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", x + w // 2, y + h // 2)
    xdotool("click", 1)


def text_of(accessible):
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def reveal(x11, pid, accessible):
    """Scrolls the settings screen with the mouse wheel until the control is inside the window:
    the Data section is at its bottom."""
    window = wait_for(lambda: x11.top_level(pid, "Zorbel", viewable=True))
    wx, wy, ww, wh = x11.geometry(window)
    for _ in range(40):
        x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if y >= wy and y + h <= wy + wh:
            return
        xdotool("mousemove", wx + ww // 2, wy + wh // 2)
        xdotool("click", "5" if y + h > wy + wh else "4")
        time.sleep(0.1)
    raise AssertionError("the control could not be scrolled into view")


class DataManagementTest(ZorbelTestCase):
    # Borrowed, not inherited, so the recovery test does not run twice.
    prefs = test_tracking_recovery.TrackingRecoveryTest.prefs
    checkpoint_value = test_tracking_recovery.TrackingRecoveryTest.checkpoint_value

    def open_data_section(self, p, app, action):
        """The Data section of the settings screen, scrolled to the action's button."""
        atspi.press(atspi.find(app, "Settings", pyatspi.ROLE_PUSH_BUTTON))
        button = atspi.find(app, action, pyatspi.ROLE_PUSH_BUTTON)
        self.assertIsNotNone(button, f"no {action} button; buttons: {atspi.names(app, pyatspi.ROLE_PUSH_BUTTON)}")
        reveal(self.x, p.pid, button)
        return button

    def seed(self, db_path, rows):
        db = sqlite3.connect(db_path)
        db.executemany("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) "
                       "VALUES (?, ?, ?, 0, ?)", [(s, s + a, a, s) for s, a in rows])
        db.commit()
        db.close()

    def sessions(self, db_path):
        db = sqlite3.connect(db_path)
        try:
            return db.execute("SELECT started_at, active_ms FROM work_sessions ORDER BY started_at").fetchall()
        finally:
            db.close()

    def start_in_home(self):
        """Started from the home folder, so the dialogs open there."""
        here = os.getcwd()
        os.chdir(self.home)
        try:
            p = self.start()
        finally:
            os.chdir(here)
        app = atspi.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
        return p, app

    def choose_on_data_screen(self, action):
        """Starts zorbel, opens the data screen and clicks the action's button."""
        p, app = self.start_in_home()
        click(self.open_data_section(p, app, action))
        return p, app

    # The dialog's tree holds entries that are gone by the time they are read; the walk of
    # stats_desktop passes over them.
    def dialog_button(self, app, name):
        button = desk.find(app, lambda a: a.name == name and a.getRole() == pyatspi.ROLE_PUSH_BUTTON, timeout=15)
        self.assertIsNotNone(button, f"no {name} button in the dialog")
        return button

    def file_name_field(self, app, initial):
        return desk.find(app, lambda a: a.getRole() == pyatspi.ROLE_TEXT and a.name == "File name:"
                         and text_of(a) == initial, timeout=15)

    def test_export_csv_through_the_save_dialog_writes_the_suggested_file(self):
        desk.create_database(self.home)
        day = desk.local_ms(datetime.date(2026, 3, 9), 9, 15)
        self.seed(desk.database_path(self.home), [(day, 59_900)])
        p, app = self.choose_on_data_screen("Export CSV")
        field = self.file_name_field(app, "zorbel-export.csv")
        self.assertIsNotNone(field, "the save dialog did not offer zorbel-export.csv")
        atspi.press(self.dialog_button(app, "Save"))

        target = os.path.join(self.home, "zorbel-export.csv")
        self.assertTrue(wait_for(lambda: os.path.exists(target), timeout=15), "no file was written")
        self.assertIsNotNone(atspi.find(app, "Done"), "no Done message")
        with open(target, "rb") as f:
            content = f.read().decode("utf-8")
        self.assertEqual(content, f"{HEADER}\n1,,2026-03-09T09:15:00.000,2026-03-09T09:15:59.900,59,0\n")

    def test_a_large_json_export_shows_its_progress_and_its_cancel_leaves_the_older_file(self):
        desk.create_database(self.home)
        db = sqlite3.connect(desk.database_path(self.home))
        # Two million sessions, a few seconds of export: long enough to be caught under way.
        db.execute("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 1999999) "
                   "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) "
                   "SELECT 1420070400000 + i * 150000, 1420070400000 + i * 150000 + 60000, 60000, 0, 0 FROM k")
        db.commit()
        db.close()
        target = os.path.join(self.home, "zorbel-export.json")
        with open(target, "w") as f:
            f.write("an older export")
        p, app = self.choose_on_data_screen("Export JSON")
        self.assertIsNotNone(self.file_name_field(app, "zorbel-export.json"), "no suggested export name")
        atspi.press(self.dialog_button(app, "Save"))
        # Saving over a file asks first.
        replace = desk.find(app, lambda a: a.name in ("Yes", "&Yes") and a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                            and a.getState().contains(pyatspi.STATE_SHOWING), timeout=10)
        if replace is not None:
            atspi.press(replace)
        bar = atspi.find(app, "Export progress", pyatspi.ROLE_PROGRESS_BAR, timeout=10)
        self.assertIsNotNone(bar, "no progress bar while the export runs")
        cancel = atspi.find(app, "Cancel the export", pyatspi.ROLE_PUSH_BUTTON, timeout=5)
        self.assertIsNotNone(cancel, "no Cancel button while the export runs")
        # The window answers meanwhile: another action says what it waits for.
        atspi.press(atspi.find(app, "Backup", pyatspi.ROLE_PUSH_BUTTON))
        self.assertIsNotNone(atspi.find(app, "An export is under way — wait for it to finish or cancel it", timeout=5),
                             "the backup pressed meanwhile said nothing")
        atspi.press(cancel)
        self.assertIsNotNone(atspi.find(app, "Export cancelled", timeout=15), "no Export cancelled message")
        with open(target) as f:
            self.assertEqual(f.read(), "an older export")
        self.assertEqual([n for n in os.listdir(self.home) if n.endswith(".part")], [])

    def test_backup_taken_while_tracking_holds_every_stored_row(self):
        desk.create_database(self.home)
        rows = [(1_000_000 * i, 60_000 * i) for i in range(1, 6)]
        self.seed(desk.database_path(self.home), rows)
        p, app = self.start_in_home()
        start = atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON)
        self.assertIsNotNone(start, "no Start tracking button")
        atspi.press(start)
        self.assertIsNotNone(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON), "tracking did not start")
        click(self.open_data_section(p, app, "Backup"))
        self.assertIsNotNone(self.file_name_field(app, "zorbel-backup.sqlite"), "no suggested backup name")
        atspi.press(self.dialog_button(app, "Save"))
        self.assertIsNotNone(atspi.find(app, "Done"), "no Done message")
        backup = os.path.join(self.home, "zorbel-backup.sqlite")
        self.assertEqual(self.sessions(backup), rows)
        db = sqlite3.connect(backup)
        try:
            self.assertEqual(db.execute("PRAGMA quick_check").fetchall(), [("ok",)])
            self.assertEqual(db.execute("PRAGMA user_version").fetchone(), (4,))
        finally:
            db.close()

    def test_restore_chosen_in_the_open_dialog_is_in_place_after_a_restart(self):
        desk.create_database(self.home)
        live = desk.database_path(self.home)
        backup = os.path.join(self.home, "zorbel-backup.sqlite")
        shutil.copyfile(live, backup)
        self.seed(backup, [(1_000_000, 60_000), (2_000_000, 120_000)])
        self.seed(live, [(5_000_000, 1_000), (6_000_000, 2_000), (7_000_000, 3_000)])
        before = self.sessions(live)

        p, app = self.choose_on_data_screen("Restore")
        field = self.file_name_field(app, "")
        self.assertIsNotNone(field, "the open dialog has no file name field")
        field.queryEditableText().setTextContents(backup)
        atspi.press(self.dialog_button(app, "Open"))
        self.assertIsNotNone(atspi.find(app, "Restored — restart the app to load it"), "no restart message")
        # Until the restart, the old database goes on as it was.
        self.assertEqual(self.sessions(live), before)

        p.kill()
        again = self.start()
        self.assertIsNotNone(atspi.application(again.pid))
        time.sleep(1)
        self.assertEqual(self.sessions(live), [(1_000_000, 60_000), (2_000_000, 120_000)])
        self.assertEqual(self.sessions(live + ".before-restore"), before)
        self.assertFalse(os.path.exists(live + ".restore"))

    def test_after_a_restore_stop_works_and_restart_now_loads_the_backup_with_the_sessions(self):
        desk.create_database(self.home)
        live = desk.database_path(self.home)
        backup = os.path.join(self.home, "zorbel-backup.sqlite")
        shutil.copyfile(live, backup)
        self.seed(backup, [(1_000_000, 60_000), (2_000_000, 120_000)])

        p, app = self.start_in_home()
        atspi.press(atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON))
        self.assertIsNotNone(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON), "tracking did not start")
        time.sleep(2)
        click(self.open_data_section(p, app, "Restore"))
        field = self.file_name_field(app, "")
        self.assertIsNotNone(field, "the open dialog has no file name field")
        field.queryEditableText().setTextContents(backup)
        atspi.press(self.dialog_button(app, "Open"))
        self.assertIsNotNone(atspi.find(app, "Restart Zorbel to finish the restore"), "no restart offer in the data section")

        # Back on the tracker screen, Stop stops: the session waits for the restart.
        atspi.press(atspi.find(app, "Back", pyatspi.ROLE_PUSH_BUTTON))
        atspi.press(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON))
        self.assertIsNotNone(atspi.find(app, "Session kept — it will be saved after the restart"), "no kept message")
        self.assertIsNotNone(atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON), "Stop did not stop")
        self.assertEqual(self.sessions(live), [], "nothing is written to the database that goes")
        # A second session runs when the restart comes.
        atspi.press(atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON))
        self.assertIsNotNone(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON))
        time.sleep(2)
        atspi.press(atspi.find(app, "Restart now", pyatspi.ROLE_PUSH_BUTTON))

        # The old process ends in order; it is not read from (the new one may hold its pipes).
        self.assertEqual(p.proc.wait(timeout=20), 0)
        lock = os.path.join(self.home, ".config", "zorbel", "zorbel.lock")

        def new_instance():
            try:
                with open(lock) as f:
                    pid = int(f.readline())
            except (OSError, ValueError):
                return None
            return pid if pid != p.pid else None
        pid = wait_for(new_instance, timeout=20)
        self.assertIsNotNone(pid, "no new instance took the lock")
        self.processes.append(_Pid(pid))
        self.assertIsNotNone(atspi.application(pid), "the new instance did not come up")
        self.assertIsNotNone(atspi.find(atspi.application(pid), "Start tracking", pyatspi.ROLE_PUSH_BUTTON))
        # The backup's rows and both sessions, recovered into the restored database.
        rows = wait_for(lambda: (lambda r: r if len(r) == 4 else None)(self.sessions(live)), timeout=15)
        self.assertIsNotNone(rows, f"sessions after the restart: {self.sessions(live)}")
        self.assertEqual(rows[:2], [(1_000_000, 60_000), (2_000_000, 120_000)])
        self.assertTrue(all(active >= 1_000 for _, active in rows[2:]), rows)
        self.assertFalse(os.path.exists(live + ".restore"))

    def test_sigterm_with_the_backup_dialog_open_while_tracking_ends_cleanly_and_keeps_the_session(self):
        # As at logout: the file dialog runs its own event loop on top of the main one.
        desk.create_database(self.home)
        p, app = self.start_in_home()
        atspi.press(atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON))
        started = wait_for(lambda: self.checkpoint_value("session_ckpt_started_at_ms"))
        self.assertIsNotNone(started, "tracking did not start")
        click(self.open_data_section(p, app, "Backup"))
        self.assertIsNotNone(self.file_name_field(app, "zorbel-backup.sqlite"), "the backup dialog did not open")
        time.sleep(1)

        p.proc.send_signal(signal.SIGTERM)
        code, err = p.wait(timeout=20)
        self.assertEqual(code, 0, err)
        self.assertFalse(os.path.exists(os.path.join(self.home, "zorbel-backup.sqlite")), "the cancelled dialog wrote")
        self.assertEqual(self.checkpoint_value("session_ckpt_started_at_ms"), started)

        again = self.start()
        self.assertIsNotNone(atspi.application(again.pid))
        rows = wait_for(lambda: test_tracking_recovery.TrackingRecoveryTest.sessions(self))
        self.assertEqual(len(rows), 1, rows)
        self.assertEqual(rows[0][0], started)

    def test_back_pressed_by_a_screen_reader_beneath_the_restore_dialog_then_sigterm_ends_cleanly(self):
        # A screen reader presses the Back that the dialog covers; the screen stays under the
        # dialog, and the quit that closes the dialog finds its controller still there.
        desk.create_database(self.home)
        p, app = self.start_in_home()
        restore = self.open_data_section(p, app, "Restore")
        atspi.press(restore)
        self.assertIsNotNone(self.file_name_field(app, ""), "the open dialog did not open")
        atspi.press(atspi.find(app, "Back", pyatspi.ROLE_PUSH_BUTTON))
        time.sleep(1)
        self.assertIsNotNone(atspi.find(app, "Restore", pyatspi.ROLE_PUSH_BUTTON, timeout=2),
                             "the settings screen went from under the dialog")

        p.proc.send_signal(signal.SIGTERM)
        code, err = p.wait(timeout=20)
        self.assertEqual(code, 0, err)
        self.assertNotIn("runtime error", err)


class _Pid:
    """A zorbel this test did not start itself (the restarted one), killed at the end like the others."""

    def __init__(self, pid):
        self.pid = pid

    def kill(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


if __name__ == "__main__":
    unittest.main()
