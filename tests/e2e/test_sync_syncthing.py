"""Two real zorbel, each with a home of its own, that sync through a folder two real Syncthing
daemons carry between them on loopback: both have projects and a session before sync is switched
on; they converge, the same-name project made on both becoming one; a session tracked on one
appears on the other; a session deleted in the history on one goes on the other; restarts add
nothing; Syncthing makes no conflict copy. Run by CTest inside tests/support/test-env.sh."""
import configparser
import json
import os
import shutil
import sqlite3
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "history"))
import stats_desktop as desk  # noqa: E402
import test_history_atspi as history  # noqa: E402
from syncthing_pair import SyncthingPair, poll  # noqa: E402
from test_desktop_shell import ZorbelProcess  # noqa: E402
from x11 import xdotool  # noqa: E402

# How long the two zorbel may take to agree once Syncthing carried the files: the folder is
# watched and polled, and a loaded machine is slow.
CONVERGE_TIMEOUT = 180


def preferences(home):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(os.path.join(home, ".config", "zorbel", "preferences.ini"))
    return dict(parser["General"]) if parser.has_section("General") else {}


def dump(home):
    """What both computers must agree on, by identity: ids are local and differ between them. A
    session's computer is left out: each names the others' and leaves its own unnamed."""
    db = sqlite3.connect(f"file:{desk.database_path(home)}?mode=ro", uri=True, timeout=30)
    try:
        projects = db.execute("SELECT uuid, name, color, archived FROM projects ORDER BY uuid").fetchall()
        tasks = db.execute("SELECT t.uuid, p.uuid, t.name, t.archived FROM tasks t "
                           "LEFT JOIN projects p ON p.id = t.project_id ORDER BY t.uuid").fetchall()
        sessions = db.execute("SELECT s.uuid, s.started_at, s.ended_at, s.active_ms, s.idle_ms, p.uuid, t.uuid "
                              "FROM work_sessions s LEFT JOIN projects p ON p.id = s.project_id "
                              "LEFT JOIN tasks t ON t.id = s.task_id ORDER BY s.uuid").fetchall()
        return {"projects": projects, "tasks": tasks, "sessions": sessions}
    finally:
        db.close()


def session_devices(home):
    """(project name, the computer that recorded it) of every session, as this computer sees it."""
    db = sqlite3.connect(f"file:{desk.database_path(home)}?mode=ro", uri=True, timeout=30)
    try:
        return sorted(db.execute("SELECT p.name, s.device FROM work_sessions s "
                                 "LEFT JOIN projects p ON p.id = s.project_id").fetchall(),
                      key=lambda row: (row[0] or "", row[1] or ""))
    finally:
        db.close()


def journal_lines(folder, device):
    """Every line of a computer's journal files, in order, as they are in the folder."""
    directory = os.path.join(folder, "Zorbel", device)
    lines = []
    for name in sorted(os.listdir(directory)) if os.path.isdir(directory) else []:
        if name.startswith("journal-") and name.endswith(".log"):
            with open(os.path.join(directory, name), "rb") as f:
                lines.extend(f.read().splitlines())
    return lines


class Computer:
    """One zorbel with its own home, and the Syncthing folder it syncs through."""

    def __init__(self, name, folder):
        self.name = name
        self.folder = folder
        self.home = tempfile.mkdtemp(prefix=f"zorbel-sync-{name}-")
        self.process = None
        self.app = None

    @property
    def device(self):
        return preferences(self.home)["sync_device_id"]

    def start(self):
        self.process = desk.start_accessible(self.home)
        self.app = desk.application(self.process.pid)
        if self.app is None:
            raise AssertionError(f"{self.name}: zorbel did not appear on the accessibility bus")

    def stop(self):
        if self.process:
            self.process.kill()
            self.process = None
            self.app = None

    def command(self, *args):
        """`zorbel ARGS` in this computer's home: it goes to the zorbel running there."""
        code, err = ZorbelProcess(self.home, args=args).wait(timeout=60)
        if code != 0:
            raise AssertionError(f"{self.name}: zorbel {' '.join(args)} exited with {code}: {err}")

    def status(self):
        p = ZorbelProcess(self.home, args=("--status", "--json"))
        out, _ = p.proc.communicate(timeout=60)
        return json.loads(out)

    def add_project(self, name):
        desk.press(self.app, "Project name")
        field = desk.find(self.app, lambda n: n.name == "Project name" and n.getRoleName() == "text")
        if field is None:
            raise AssertionError(f"{self.name}: no project name field")
        field.queryEditableText().setTextContents(name)
        desk.press(self.app, "Add")
        if desk.find(self.app, lambda n: n.name == f"More actions for {name}") is None:
            raise AssertionError(f"{self.name}: the project {name!r} did not appear on the board")

    def start_tracking(self, name, seconds=2):
        """Tracking `name` through the command line, for at least a few seconds."""
        self.command("--start", name)
        if not poll(lambda: self.status().get("elapsed_seconds", 0) >= seconds, timeout=60):
            raise AssertionError(f"{self.name}: tracking {name!r} did not start")

    def track(self, name, seconds=2, running=lambda: None):
        """A session of `name` of a few seconds, stored once it stops; `running` is called while
        it runs."""
        before = len(dump(self.home)["sessions"])
        self.start_tracking(name, seconds)
        running()
        self.command("--stop")
        if not poll(lambda: len(dump(self.home)["sessions"]) == before + 1, timeout=60):
            raise AssertionError(f"{self.name}: the session of {name!r} was not stored")

    def close(self):
        self.stop()
        shutil.rmtree(self.home, ignore_errors=True)


class SyncOverSyncthingTest(unittest.TestCase):
    # The history's own way to open a row's menu, for the computer whose process is `process`.
    open_menu = history.HistoryTest.open_menu
    focus_window = history.HistoryTest.focus_window
    menu_shown = history.HistoryTest.menu_shown

    def setUp(self):
        self.pair = SyncthingPair()
        self.addCleanup(self.pair.close)
        self.pair.__enter__()
        self.alpha = Computer("alpha", self.pair.folder(0))
        self.beta = Computer("beta", self.pair.folder(1))
        for computer in (self.alpha, self.beta):
            self.addCleanup(computer.close)
        self.process = None

    def switch_sync_on(self, computer):
        desk.set_preference(computer.home, "sync_folder", computer.folder)
        desk.set_preference(computer.home, "sync_device_name", computer.name)

    def converged(self, check=lambda a, b: True):
        """Waits until Syncthing has both folders alike and both zorbel show the same, and that
        state passes `check`; returns it."""
        self.pair.wait_until_in_sync()
        last = {}

        def agree():
            a, b = dump(self.alpha.home), dump(self.beta.home)
            last.update(alpha=a, beta=b)
            return a if a == b and check(a, b) else None
        state = poll(agree, timeout=CONVERGE_TIMEOUT, interval=1)
        self.assertIsNotNone(state, f"the two computers did not converge:\n{json.dumps(last, indent=1)}\n"
                                    + self.pair.describe())
        return state

    def names(self, state):
        return sorted(name for _, name, _, _ in state["projects"])

    def delete_session_in_history(self, computer, project):
        """Deletes the one session of `project` from the history of that computer, as a user does:
        Statistics, Sessions, the row's menu, Delete."""
        self.process = computer.process
        desk.press(computer.app, "Statistics")
        desk.press(computer.app, "Sessions")
        row = desk.find(computer.app, lambda n: (n.description or "").startswith("More actions for ")
                        and project in n.description and n.getRoleName() == "list item")
        self.assertIsNotNone(row, f"{computer.name}: no session of {project} in the history")
        self.open_menu(row)
        # The open menu has the keyboard: Edit, Delete.
        time.sleep(0.5)
        xdotool("key", "Down", "Down", "Return")

    def test_two_computers_converge_follow_each_other_and_duplicate_nothing(self):
        alpha, beta = self.alpha, self.beta
        # Before sync: each has its own projects and a session; both made an "Admin".
        for computer, projects, tracked in ((alpha, ("Writing", "Admin"), "Admin"),
                                            (beta, ("Reading", "Admin"), "Reading")):
            desk.create_database(computer.home)
            desk.set_language(computer.home, "en")
            computer.start()
            for name in projects:
                computer.add_project(name)
            computer.track(tracked)
            computer.stop()
        self.assertNotEqual(alpha.device, beta.device)

        # Sync on, both started: everything of both, once, the two "Admin" as one.
        for computer in (alpha, beta):
            self.switch_sync_on(computer)
            computer.start()
        for computer, other in ((alpha, beta), (beta, alpha)):
            journal = os.path.join(other.folder, "Zorbel", computer.device)
            self.assertTrue(poll(lambda: journal_lines(other.folder, computer.device), timeout=CONVERGE_TIMEOUT),
                            f"{computer.name}'s journal did not reach {other.name} ({journal}):\n"
                            + self.pair.describe())
        state = self.converged(lambda a, b: len(a["sessions"]) == 2 and len(a["projects"]) == 3)
        self.assertEqual(self.names(state), ["Admin", "Reading", "Writing"])
        self.assertEqual(session_devices(alpha.home), [("Admin", None), ("Reading", beta.device)])
        self.assertEqual(session_devices(beta.home), [("Admin", alpha.device), ("Reading", None)])

        # A session tracked on beta, on the project alpha made: while it runs, its status file
        # reaches alpha, which stores nothing of it; once stopped, it appears on alpha.
        def running_on_beta():
            status = os.path.join(alpha.folder, "Zorbel", beta.device, "status.json")

            def says_writing():
                with open(status, "rb") as f:
                    return b"Writing" in f.read()
            self.assertTrue(poll(says_writing, timeout=CONVERGE_TIMEOUT),
                            "beta's running session did not reach alpha's folder:\n" + self.pair.describe())
            self.assertEqual(len(dump(alpha.home)["sessions"]), 2, "a running session was counted")
        beta.track("Writing", running=running_on_beta)
        state = self.converged(lambda a, b: len(a["sessions"]) == 3)
        self.assertEqual(session_devices(alpha.home),
                         [("Admin", None), ("Reading", beta.device), ("Writing", beta.device)])

        # The session beta recorded on "Reading", deleted in alpha's history, goes on beta too.
        self.delete_session_in_history(alpha, "Reading")
        reading = next(uuid for uuid, name, _, _ in state["projects"] if name == "Reading")
        state = self.converged(lambda a, b: len(a["sessions"]) == 2)
        self.assertNotIn(reading, [p for _, _, _, _, _, p, _ in state["sessions"]])
        self.assertEqual(self.names(state), ["Admin", "Reading", "Writing"], "the project stays")

        # Restarted, both keep what they have and write nothing again.
        journals = {c.name: journal_lines(c.folder, c.device) for c in (alpha, beta)}
        for computer in (alpha, beta):
            computer.stop()
            computer.start()
        again = self.converged()
        self.assertEqual(again, state)
        for computer in (alpha, beta):
            self.assertEqual(journal_lines(computer.folder, computer.device), journals[computer.name],
                             f"{computer.name} wrote its journal again after a restart")
            for table, rows in again.items():
                self.assertEqual(len({row[0] for row in rows}), len(rows), f"{table} has a uuid twice")

        # Zorbel wrote its own folder and nothing else; Syncthing needed no conflict copy.
        for computer in (alpha, beta):
            self.assertEqual(sorted(os.listdir(os.path.join(computer.folder, "Zorbel"))),
                             sorted([alpha.device, beta.device]))
            self.assertEqual(sorted(n for n in os.listdir(computer.folder) if n != ".stfolder"), ["Zorbel"])
        self.assertEqual(self.pair.conflict_copies(), {})


if __name__ == "__main__":
    unittest.main()
