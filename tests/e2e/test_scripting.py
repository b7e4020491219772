"""The real zorbel driven from a terminal, as a status bar or a key binding would: --start, --stop
and --status against the running instance, and the sessions they store. Run by CTest inside
tests/support/test-env.sh."""
import json
import signal
import subprocess
import os
import sqlite3
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "projects"))
import board_desktop  # noqa: E402
from test_desktop_shell import ZorbelTestCase  # noqa: E402
from x11 import wait_for  # noqa: E402


class ScriptingTest(ZorbelTestCase):
    def run_zorbel(self, *args):
        p = self.start(*args)
        out, err = p.proc.communicate(timeout=30)
        return p.proc.returncode, out.decode(), err.decode()

    def status(self):
        code, out, err = self.run_zorbel("--status", "--json")
        self.assertEqual(code, 0, err)
        self.assertEqual(out.count("\n"), 1, out)
        return json.loads(out)

    def bus(self, method, *args):
        return subprocess.run(["gdbus", "call", "--session", "--dest", "dev.zorbel.Zorbel", "--object-path",
                               "/dev/zorbel/Zorbel", "--method", f"dev.zorbel.Tracker.{method}", *args],
                              capture_output=True, text=True, timeout=30)

    def bus_property(self, name):
        return subprocess.run(["gdbus", "call", "--session", "--dest", "dev.zorbel.Zorbel", "--object-path",
                               "/dev/zorbel/Zorbel", "--method", "org.freedesktop.DBus.Properties.Get",
                               "dev.zorbel.Tracker", name], capture_output=True, text=True, timeout=30).stdout

    def sessions(self):
        db = sqlite3.connect(board_desktop.desk.database_path(self.home))
        try:
            return db.execute("SELECT p.name, t.name FROM work_sessions s LEFT JOIN projects p ON p.id = s.project_id "
                              "LEFT JOIN tasks t ON t.id = s.task_id ORDER BY s.id").fetchall()
        finally:
            db.close()

    def test_start_status_and_stop_from_a_terminal(self):
        board_desktop.seed(self.home, [("Writing", ["Chapter 3"], 0, {}), ("Twin", [], 0, {}),
                                       ("twin", [], 0, {})])
        self.assertEqual(self.status()["running"], False)
        code, out, _ = self.run_zorbel("--status")
        self.assertEqual((code, out), (0, "Zorbel is not running\n"))
        # Nothing was started to answer.
        self.assertEqual(self.status()["running"], False)

        instance = self.start()
        self.assertTrue(wait_for(lambda: self.status()["running"], timeout=20), "zorbel did not come up")
        code, _, err = self.run_zorbel("--start", " writing/chapter 3 ")
        self.assertEqual(code, 0, err)
        self.assertTrue(wait_for(lambda: self.status()["tracking"]), "--start did not start tracking")
        status = self.status()
        self.assertEqual((status["project"], status["task"], status["paused"]), ("Writing", "Chapter 3", False))
        code, out, _ = self.run_zorbel("--status")
        self.assertTrue(out.startswith("Tracking Writing · Chapter 3 — "), out)

        for name, problem in (("Nowhere", 'no project or task is named "Nowhere"'),
                              ("Twin", 'more than one project or task is named "Twin"'),
                              ("", "no project named")):
            with self.subTest(name=name):
                code, out, err = self.run_zorbel("--start", name)
                self.assertEqual(code, 1, err)
                self.assertIn(problem, err)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertEqual(self.status()["task"], "Chapter 3")

        self.assertIn("'Chapter 3'", self.bus_property("Task"))
        # Steady tracking announces nothing: a client counts the time from StartedAt.
        monitor = subprocess.run(["timeout", "5", "gdbus", "monitor", "--session", "--dest", "dev.zorbel.Zorbel"],
                                 capture_output=True, text=True)
        self.assertIn("dev.zorbel.Zorbel", monitor.stdout)
        self.assertNotIn("PropertiesChanged", monitor.stdout)
        refused = self.bus("Start", "Nowhere", "")
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn('dev.zorbel.Tracker.Error.InvalidName: no project or task is named "Nowhere"', refused.stderr)

        self.assertEqual(self.bus("Stop").returncode, 0)
        self.assertTrue(wait_for(lambda: not self.status()["tracking"]), "Stop on the bus did not stop tracking")
        self.assertTrue(wait_for(lambda: self.sessions() == [("Writing", "Chapter 3")]), self.sessions())
        status = self.status()
        self.assertEqual((status["project"], status["task"], status["elapsed_seconds"]), (None, None, 0))
        self.assertIn("int64 0", self.bus_property("StartedAt"))

        # Toggle starts the last target again; --stop stores a second session.
        self.assertEqual(self.bus("Toggle").returncode, 0)
        self.assertTrue(wait_for(lambda: self.status()["tracking"]), "Toggle on the bus did not start tracking")
        code, _, err = self.run_zorbel("--stop")
        self.assertEqual(code, 0, err)
        self.assertTrue(wait_for(lambda: len(self.sessions()) == 2), self.sessions())
        self.assertEqual(self.sessions()[1], ("Writing", "Chapter 3"))
        # With nothing running, --stop has nothing to do and starts nothing.
        instance.kill()
        code, out, err = self.run_zorbel("--stop")
        self.assertEqual((code, out, err), (0, "", ""))
        self.assertEqual(self.status()["running"], False)

    def test_start_with_none_running_starts_zorbel_and_returns_once_it_tracks(self):
        board_desktop.seed(self.home, [("Writing", ["Chapter 3"], 0, {})])
        # A script goes on after it: the launch returns, and what it started already tracks.
        code, out, err = self.run_zorbel("--start", "Writing/Chapter 3")
        self.assertEqual((code, out), (0, ""), err)
        status = self.status()
        self.assertEqual((status["tracking"], status["task"]), (True, "Chapter 3"))

    def test_long_names_and_names_on_two_lines(self):
        japanese = "日本語の長いプロジェクト名前" * 2 + "日本語の長いプロジ"  # 36 characters, 108 bytes
        longest = "x" * 200
        board_desktop.seed(self.home, [(japanese, [longest], 0, {}), ("Two\nlines", [], 0, {})])
        instance = self.start()
        self.assertTrue(wait_for(lambda: self.status()["running"], timeout=20), "zorbel did not come up")
        for name, project, task in ((japanese, japanese, None), (f"{japanese}/{longest}", japanese, longest),
                                    ("Two\nlines", "Two\nlines", None)):
            with self.subTest(name=name[:20]):
                code, _, err = self.run_zorbel("--start", name)
                self.assertEqual(code, 0, err)
                self.assertTrue(wait_for(lambda: self.status()["project"] == project), self.status())
                self.assertEqual(self.status()["task"], task)
                code, out, _ = self.run_zorbel("--status")
                self.assertEqual((code, out.count("\n")), (0, 1), out)
        instance.kill()

    def test_status_of_an_instance_that_does_not_answer_says_so(self):
        instance = self.start()
        self.assertTrue(wait_for(lambda: self.status()["running"], timeout=20), "zorbel did not come up")
        instance.proc.send_signal(signal.SIGSTOP)
        try:
            code, out, err = self.run_zorbel("--status")
            self.assertEqual((code, out), (0, "Zorbel is running but not answering\n"), err)
            code, out, err = self.run_zorbel("--status", "--json")
            self.assertEqual(code, 0, err)
            status = json.loads(out)
            self.assertEqual((status["running"], status["answering"], status["tracking"]), (True, False, False))
        finally:
            instance.proc.send_signal(signal.SIGCONT)
        self.assertTrue(wait_for(lambda: self.status()["answering"]))

    def test_a_first_launch_with_an_unknown_name_starts_nothing_and_fails(self):
        board_desktop.seed(self.home, [("Writing", ["Chapter 3"], 0, {})])
        code, out, err = self.run_zorbel("--start", "Reading")
        self.assertEqual(code, 1, err)
        # Other warnings of the start-up may come before it: the problem is one line of its own.
        self.assertEqual([line for line in err.splitlines() if "Reading" in line],
                         ['zorbel: no project or task is named "Reading"'], err)
        self.assertEqual(self.status()["running"], False)
        self.assertEqual(self.sessions(), [])


if __name__ == "__main__":
    unittest.main()
