"""The real zorbel when its files, its lock or the session misbehave: an orderly termination keeps
the tracked time, and files that are not its own to change are refused with exit code 1 and left
as they were. Run by CTest inside tests/support/test-env.sh."""
import os
import signal
import sqlite3
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from test_desktop_shell import BINARY, ZorbelProcess, ZorbelTestCase  # noqa: E402
import atspi  # noqa: E402
import pyatspi  # noqa: E402
import test_tracking_recovery  # noqa: E402
from x11 import wait_for, xdotool  # noqa: E402


class FailurePathsTest(ZorbelTestCase):
    # Borrowed, not inherited, so the recovery test does not run twice.
    press_start = test_tracking_recovery.TrackingRecoveryTest.press_start
    prefs = test_tracking_recovery.TrackingRecoveryTest.prefs
    checkpoint_value = test_tracking_recovery.TrackingRecoveryTest.checkpoint_value
    sessions = test_tracking_recovery.TrackingRecoveryTest.sessions

    def start_with_window(self):
        p = self.start()
        self.window = wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True))
        self.assertTrue(self.window, "no window")
        return p

    def database_path(self):
        return os.path.join(self.home, ".local", "share", "zorbel", "zorbel.sqlite")

    def config_dir(self):
        return os.path.join(self.home, ".config", "zorbel")

    def expect_refusal(self, text):
        """Starts zorbel, answers its message box, and returns what it printed."""
        p = self.start()
        box = wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True))
        self.assertIsNotNone(box, "no message box")
        self.x.request_close(box)
        code, err = p.wait(timeout=15)
        self.assertEqual(code, 1, err)
        self.assertIn(text, err)
        return err

    def test_sigterm_while_tracking_keeps_every_second(self):
        first = self.start_with_window()
        self.press_start(first)
        started = wait_for(lambda: self.checkpoint_value("session_ckpt_started_at_ms"))
        self.assertIsNotNone(started, "tracking did not start")
        began = time.monotonic()
        while time.monotonic() - began < 15:
            xdotool("mousemove_relative", "--", "1", "0")
            time.sleep(0.5)
        # Measured against the session's own start on the wall clock, not against when this test
        # saw the checkpoint, so a slow machine cannot move what "every second" means.
        signalled_ms = time.time() * 1000
        first.proc.send_signal(signal.SIGTERM)
        code, err = first.wait(timeout=15)
        exited_ms = time.time() * 1000
        self.assertEqual(code, 0, err)

        self.start_with_window()
        rows = wait_for(self.sessions)
        self.assertEqual(len(rows), 1, rows)
        started_at, ended_at, active_ms, idle_ms = rows[0]
        self.assertEqual(started_at, started)
        tracked_ms = signalled_ms - started_at
        print(f"recovered after SIGTERM: {active_ms / 1000:.2f} s active of {tracked_ms / 1000:.2f} s tracked",
              file=sys.stderr)
        self.assertGreaterEqual(active_ms, tracked_ms - 1000, "more than the last second was lost")
        self.assertLessEqual(active_ms, exited_ms - started_at, "more time was stored than was tracked")
        self.assertEqual(idle_ms, 0)

    def test_stop_while_another_process_reads_the_database_stores_the_session(self):
        p = self.start_with_window()
        self.press_start(p)
        self.assertIsNotNone(wait_for(lambda: self.checkpoint_value("session_ckpt_started_at_ms")))
        time.sleep(3)

        reader = sqlite3.connect(self.database_path(), isolation_level=None)
        reader.execute("BEGIN")
        reader.execute("SELECT COUNT(*) FROM work_sessions").fetchall()  # holds a shared lock
        app = atspi.application(p.pid)
        clicked = time.monotonic()
        atspi.press(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON))
        time.sleep(2)
        reader.execute("COMMIT")
        reader.close()
        rows = wait_for(self.sessions, timeout=10)
        stored_after = time.monotonic() - clicked
        print(f"stored {stored_after:.2f} s after Stop under a 2 s reader lock", file=sys.stderr)
        self.assertEqual(len(rows), 1, rows)
        self.assertGreaterEqual(rows[0][2], 3000)
        self.assertTrue(wait_for(lambda: "session_ckpt_" not in self.prefs()), "the checkpoint was not cleared")
        self.assertIsNotNone(atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON),
                             "the screen did not return to its stopped state")

    def test_a_lock_file_that_cannot_be_created_is_reported(self):
        os.makedirs(os.path.join(self.config_dir(), "zorbel.lock"))
        err = self.expect_refusal("cannot create the lock file")
        self.assertIn(os.path.join(self.config_dir(), "zorbel.lock"), err)

    def test_a_lock_left_by_a_crash_in_a_folder_made_read_only_is_named_as_such(self):
        crashed = self.start_with_window()
        crashed.kill()
        # The folder read-only for this launch alone (a mount of its own, as a read-only home is).
        folder = self.config_dir()
        p = ZorbelProcess(self.home, binary="unshare",
                          args=["-m", "sh", "-c", f'mount --bind -o ro "{folder}" "{folder}" && exec "{os.path.abspath(BINARY)}"'])
        self.processes.append(p)
        box = wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True))
        self.assertIsNotNone(box, "no message box")
        self.x.request_close(box)
        code, err = p.wait(timeout=15)
        self.assertEqual(code, 1, err)
        self.assertIn(f"the folder {folder} cannot be written (Read-only file system)", err)
        self.assertIn(f"the lock left by process {crashed.pid}, which has ended", err)
        self.assertNotIn("already running", err)

    def test_a_socket_that_cannot_be_made_is_said_on_screen(self):
        # No runtime folder, and a file where our own folder for the socket would go.
        os.makedirs(self.config_dir())
        with open(os.path.join(self.config_dir(), "run"), "w"):
            pass
        p = ZorbelProcess(self.home, extra_env={"XDG_RUNTIME_DIR": None})
        self.processes.append(p)
        app = atspi.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
        text = ("Zorbel cannot be reached by a later launch or by \u201czorbel --toggle\u201d while it runs: the folder "
                f"{os.path.join(self.config_dir(), 'run')} is not safe for its socket: it is not a folder")
        self.assertIsNotNone(atspi.find(app, text), "the problem is not on screen")
        self.assertIsNone(p.proc.poll(), "the program must go on")

    def test_files_not_ours_to_change_are_left_untouched(self):
        checkpoint = ("[General]\nsession_ckpt_started_at_ms=1780000000000\n"
                      "session_ckpt_updated_at_ms=1780000020000\nsession_ckpt_active_ms=20000\n")

        def database(*statements):
            def make(path):
                db = sqlite3.connect(path)
                for statement in statements:
                    db.execute(statement)
                db.commit()
                db.close()
            return make

        def cut_in_half(path):
            database("CREATE TABLE work_sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, started_at INTEGER NOT NULL, "
                     "ended_at INTEGER, active_ms INTEGER NOT NULL DEFAULT 0, idle_ms INTEGER NOT NULL DEFAULT 0, "
                     "project_id INTEGER, task_id INTEGER, created_at INTEGER NOT NULL)",
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO work_sessions (started_at, ended_at, active_ms, created_at) "
                     "SELECT i * 1000, i * 1000 + 500, 500, i FROM n", "PRAGMA user_version = 3")(path)
            os.truncate(path, os.path.getsize(path) // 2)

        def random_bytes(path):
            with open(path, "wb") as f:
                f.write(os.urandom(8192))

        cases = [
            ("newer version", database("CREATE TABLE work_sessions (id INTEGER PRIMARY KEY, started_at INTEGER, "
                                       "ended_at INTEGER, active_ms INTEGER, idle_ms INTEGER, project_id INTEGER, "
                                       "task_id INTEGER, created_at INTEGER)", "PRAGMA user_version = 5"),
             "zorbel.sqlite was written by a newer version of Zorbel"),
            ("another program's file", database("CREATE TABLE work_sessions (id INTEGER PRIMARY KEY, note TEXT)",
                                                "INSERT INTO work_sessions (note) VALUES ('mine')"),
             "zorbel.sqlite is not a Zorbel database"),
            ("random bytes", random_bytes, "zorbel.sqlite cannot be read as a database"),
            ("a database cut in half", cut_in_half, "zorbel.sqlite cannot be read as a database"),
            ("a folder in its place", os.makedirs, "zorbel.sqlite is not a file"),
        ]
        for name, make, message in cases:
            with self.subTest(name):
                os.makedirs(os.path.dirname(self.database_path()), exist_ok=True)
                if os.path.isdir(self.database_path()):
                    os.rmdir(self.database_path())
                elif os.path.exists(self.database_path()):
                    os.remove(self.database_path())
                make(self.database_path())
                os.makedirs(self.config_dir(), exist_ok=True)
                prefs_path = os.path.join(self.config_dir(), "preferences.ini")
                with open(prefs_path, "w") as f:
                    f.write(checkpoint)
                before = self.contents(self.database_path())

                err = self.expect_refusal(message)
                self.assertIn(self.database_path(), err)
                self.assertIn("Nothing was changed", err)
                self.assertEqual(self.contents(self.database_path()), before)
                with open(prefs_path) as f:
                    self.assertEqual(f.read(), checkpoint, "the preferences and checkpoint must stay as they were")

    @staticmethod
    def contents(path):
        if os.path.isdir(path):
            return sorted(os.listdir(path))
        with open(path, "rb") as f:
            return f.read()


if __name__ == "__main__":
    unittest.main()
