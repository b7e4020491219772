"""Two real zorbel processes, each with a home of its own (preferences, database, runtime folder),
share one plain folder set as `sync_folder` in their preferences before the start: both bring
their own history, they converge, and a session tracked on one from the command line shows in the
other's database, named as recorded elsewhere. Run by CTest inside tests/support/test-env.sh."""
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from test_desktop_shell import BINARY, ZorbelProcess  # noqa: E402
from x11 import wait_for  # noqa: E402

# A file as version 3 left it: the upgrade gives its rows identities, the first sync puts them
# into the outbox.
VERSION_3 = [
    'CREATE TABLE "work_sessions" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "started_at" INTEGER NOT NULL, '
    '"ended_at" INTEGER NULL, "active_ms" INTEGER NOT NULL DEFAULT 0, "idle_ms" INTEGER NOT NULL DEFAULT 0, '
    '"project_id" INTEGER NULL, "task_id" INTEGER NULL, "created_at" INTEGER NOT NULL)',
    'CREATE TABLE "projects" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "name" TEXT NOT NULL, "color" TEXT '
    'NULL, "archived" INTEGER NOT NULL DEFAULT 0 CHECK ("archived" IN (0, 1)), "created_at" INTEGER NOT NULL)',
    'CREATE TABLE "tasks" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "project_id" INTEGER NOT NULL, "name" '
    'TEXT NOT NULL, "archived" INTEGER NOT NULL DEFAULT 0 CHECK ("archived" IN (0, 1)), "created_at" INTEGER NOT '
    'NULL)',
    "PRAGMA user_version = 3",
]


class SyncFolderTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zorbel-sync-")
        self.shared = os.path.join(self.root, "shared")
        os.makedirs(self.shared)
        self.processes = []

    def tearDown(self):
        for p in self.processes:
            p.kill()
        shutil.rmtree(self.root, ignore_errors=True)

    def home(self, name):
        return os.path.join(self.root, name)

    def database(self, name):
        return os.path.join(self.home(name), ".local", "share", "zorbel", "zorbel.sqlite")

    def env(self, name):
        # Each computer's single instance lives in its own runtime folder.
        return {"XDG_RUNTIME_DIR": os.path.join(self.home(name), "run")}

    def prepare(self, name, project, minutes):
        os.makedirs(os.path.join(self.home(name), ".config", "zorbel"))
        os.makedirs(os.path.join(self.home(name), "run"), mode=0o700)
        os.makedirs(os.path.dirname(self.database(name)))
        with open(os.path.join(self.home(name), ".config", "zorbel", "preferences.ini"), "w") as f:
            f.write(f"[General]\nsync_folder={self.shared}\nsync_device_name=computer-{name}\n")
        db = sqlite3.connect(self.database(name))
        for statement in VERSION_3:
            db.execute(statement)
        started = int(time.time() * 1000) - 3 * 3600_000
        project_id = db.execute("INSERT INTO projects (name, archived, created_at) VALUES (?, 0, 0)",
                                (project,)).lastrowid
        db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, created_at) "
                   "VALUES (?, ?, ?, 0, ?, ?)", (started, started + minutes * 60_000, minutes * 60_000, project_id,
                                                 started))
        db.commit()
        db.close()

    def start(self, name, *args):
        p = ZorbelProcess(self.home(name), args=args, extra_env=self.env(name))
        self.processes.append(p)
        return p

    def command(self, name, *args):
        env = dict(os.environ, HOME=self.home(name), XDG_CONFIG_HOME=f"{self.home(name)}/.config",
                   XDG_DATA_HOME=f"{self.home(name)}/.local/share", QT_QPA_PLATFORM="xcb", **self.env(name))
        done = subprocess.run([BINARY, *args], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr)

    def sessions(self, name):
        """(project, active ms, recorded elsewhere) of every session."""
        db = sqlite3.connect(self.database(name))
        try:
            return sorted(db.execute("SELECT COALESCE(p.name, ''), s.active_ms, s.device IS NOT NULL FROM "
                                     "work_sessions s LEFT JOIN projects p ON p.id = s.project_id").fetchall())
        except sqlite3.OperationalError:
            return []  # not yet upgraded
        finally:
            db.close()

    def test_two_computers_converge_and_a_session_tracked_on_one_shows_on_the_other(self):
        self.prepare("a", "Writing", 25)
        self.prepare("b", "Reading", 40)
        self.start("a")
        self.start("b")
        self.assertTrue(wait_for(lambda: len(self.sessions("a")) == 2 and len(self.sessions("b")) == 2, timeout=60),
                        (self.sessions("a"), self.sessions("b")))
        self.assertEqual(self.sessions("a"), [("Reading", 2_400_000, True), ("Writing", 1_500_000, False)])
        self.assertEqual(self.sessions("b"), [("Reading", 2_400_000, False), ("Writing", 1_500_000, True)])

        # Tracked on A under B's project, from a terminal; B learns of it once it is stored.
        self.command("a", "--start", "Reading")
        time.sleep(3)
        self.command("a", "--stop")
        self.assertTrue(wait_for(lambda: len(self.sessions("b")) == 3, timeout=60), self.sessions("b"))
        tracked = [s for s in self.sessions("b") if s[0] == "Reading" and s[1] < 2_400_000]
        self.assertEqual(len(tracked), 1, self.sessions("b"))
        self.assertTrue(tracked[0][2], "B names the session as recorded on another computer")
        self.assertEqual(sorted(os.listdir(os.path.join(self.shared, "Zorbel"))).__len__(), 2,
                         "each computer writes one folder of its own, nothing else")


if __name__ == "__main__":
    unittest.main()
