"""A user's first week with the real zorbel, driven over the accessibility bus with the clock as it
is: first run, projects and tasks on the board, tracking, an automatic pause after a 10 s idle
threshold, a screen lock through the login service, switching projects, French and back, today's
statistics, a CSV export, a backup, its restore and a restart, and quitting from the tray. Every
step is checked against the screen and against what zorbel stored.

It also takes the README's screenshots: into $ZORBEL_SCREENSHOT_DIR when set
(scripts/update-screenshots.sh sets it to docs/), else into the test's own temporary folder. The
statistics and history pictures need more than one morning of data, so after the restart the user
restores a backup of an established user's data (the walk-through's own backup with earlier
sessions added) and the pictures are taken from that.

Run by CTest inside tests/support/test-env.sh."""
import datetime
import os
import shutil
import sqlite3
import subprocess
import sys
import time
import unittest

import dbus

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
import stats_desktop as desk  # noqa: E402
from test_data_management import click, reveal, text_of  # noqa: E402
from test_desktop_shell import ZorbelProcess, ZorbelTestCase  # noqa: E402
from x11 import wait_for, xdotool  # noqa: E402

SUPPORT = os.path.join(os.path.dirname(__file__), "..", "support")
LOGIN_SESSION = "/org/freedesktop/login1/session/_37"  # what fake_login1.py 7 hands out
CSV_HEADER = "id,project,started_at,ended_at,active_seconds,idle_seconds"
BUTTON = pyatspi.ROLE_PUSH_BUTTON


def hms(ms):
    seconds = ms // 1000
    return f"{seconds // 3600:02d}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def iso(ms):
    return datetime.datetime.fromtimestamp(ms // 1000).strftime("%Y-%m-%dT%H:%M:%S") + f".{ms % 1000:03d}"


def midnight_ms():
    return desk.local_ms(datetime.date.today(), 0)


def nudge():
    """A little mouse movement: the user is at the computer."""
    xdotool("mousemove_relative", "--", "3", "0")
    xdotool("mousemove_relative", "--", "-3", "0")


def serve_login(test):
    """A fake login service for the test's length. It answers for the session zorbel runs in
    (with XDG_SESSION_ID 7); the test locks and unlocks that session as the desktop would."""
    logind = subprocess.Popen(["/usr/bin/python3", os.path.join(SUPPORT, "fake_login1.py"), "7"],
                              stdout=subprocess.PIPE, text=True)
    test.assertTrue(logind.stdout.readline().startswith("ready"), "the fake login service did not start")

    def stop():
        logind.terminate()
        logind.wait()
        logind.stdout.close()
    test.addCleanup(stop)


def login_session_signal(member):
    """What logind sends when the desktop locks ("Lock") or unlocks ("Unlock") zorbel's session."""
    control = dbus.SystemBus().get_object("org.freedesktop.login1", "/dev/zorbel/FakeControl")
    control.Emit(LOGIN_SESSION, "org.freedesktop.login1.Session", member, dbus_interface="dev.zorbel.FakeControl")


def set_locked_hint(locked):
    """What the desktop's screen locker tells logind when it locks and unlocks zorbel's session."""
    dbus.SystemBus().get_object("org.freedesktop.login1", LOGIN_SESSION).SetLockedHint(
        locked, dbus_interface="org.freedesktop.login1.Session")


class Walkthrough(ZorbelTestCase):
    def setUp(self):
        super().setUp()
        self.shots = os.environ.get("ZORBEL_SCREENSHOT_DIR") or os.path.join(self.home, "screenshots")
        os.makedirs(self.shots, exist_ok=True)
        serve_login(self)
        self.db_path = desk.database_path(self.home)

    # --- driving the program -------------------------------------------------------------

    def launch(self):
        """Starts zorbel from the home folder (so its file dialogs open there) in English."""
        here = os.getcwd()
        os.chdir(self.home)
        try:
            p = ZorbelProcess(self.home, extra_env={"XDG_SESSION_ID": "7", "LANG": "en_US.UTF-8",
                                                    "LANGUAGE": "", "LC_ALL": ""})
        finally:
            os.chdir(here)
        self.processes.append(p)
        self.window = wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True), timeout=20)
        self.assertIsNotNone(self.window, "no window titled Zorbel")
        app = atspi.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
        return p, app

    def find(self, app, name, role=None, timeout=15):
        found = atspi.find(app, name, role, timeout=timeout)
        self.assertIsNotNone(found, f"no {name!r} on screen; buttons: {atspi.names(app, BUTTON)}")
        return found

    def press(self, app, name):
        atspi.press(self.find(app, name, BUTTON))

    def shows(self, app, name, timeout=15):
        return atspi.find(app, name, timeout=timeout) is not None

    def play_button(self, app, target):
        """The play (or stop) button of the board's row for that project or task."""
        def search():
            for row in desk.walk(app):
                if row.name == target and row.getRoleName() not in ("label", "push button"):
                    for child in desk.walk(row):
                        if child.getRoleName() == "push button" and child.name in ("Start tracking", "Stop"):
                            return child
            return None
        button = wait_for(search)
        self.assertIsNotNone(button, f"no play button for {target!r} on the board")
        return button

    def name_dialog(self, app, hint, text):
        """The one-field dialog of the board: type the name and confirm."""
        field = self.find(app, hint, pyatspi.ROLE_TEXT)
        field.queryEditableText().setTextContents(text)
        self.press(app, "Add")
        self.assertTrue(wait_for(lambda: atspi.find(app, hint, pyatspi.ROLE_TEXT, timeout=0) is None),
                        "the name dialog did not close")

    def add_project(self, app, name):
        self.press(app, "Project name")
        self.name_dialog(app, "Project name", name)
        self.assertTrue(wait_for(lambda: (name,) in self.query("SELECT name FROM projects")), f"{name} not stored")

    def add_task(self, app, project, task):
        # The three-dot menu is a popup outside the window's tree: the keyboard chooses "Add task".
        def more():
            for card in desk.walk(app):
                if card.name == project and card.getRoleName() not in ("label", "push button"):
                    return next((c for c in desk.walk(card) if c.name == "More actions for " + project), None)
            return None
        button = wait_for(more)
        self.assertIsNotNone(button, f"no menu button on the card of {project}")
        button.queryAction().doAction(0)
        time.sleep(0.4)
        xdotool("key", "Down", "Return")
        self.name_dialog(app, "Task name", task)
        self.assertTrue(wait_for(lambda: (task,) in self.query("SELECT name FROM tasks")), f"{task} not stored")

    def pill(self, app, label, timeout=15):
        return atspi.find(app, label, pyatspi.ROLE_FILLER, timeout=timeout) is not None

    def shoot(self, name):
        time.sleep(0.6)  # let animations and the last repaint settle
        desk.save_png(self.x.d, os.path.join(self.shots, name), self.x.geometry(self.window))

    def open_settings(self, app):
        self.press(app, "Settings")
        self.find(app, "Idle pause after: Decrease", BUTTON)

    def stepper_value(self, app, label):
        node = desk.find(app, lambda n: n.name == label and n.getRoleName() == "label" and n.description, timeout=5)
        return node.description if node else None

    def step(self, app, label, direction, times):
        button = self.find(app, f"{label}: {direction}", BUTTON)
        for _ in range(times):
            atspi.press(button)
            time.sleep(0.05)

    def choose_language(self, app, current, entry_keys):
        combo = self.find(app, current, pyatspi.ROLE_COMBO_BOX)
        combo.queryAction().doAction(0)  # opens the list; the keyboard chooses in it
        time.sleep(0.4)
        xdotool("key", *entry_keys, "Return")

    def data_action(self, p, app, action):
        # The last action's three-second message bar lies over the bottom of the window, where
        # the Data section is: wait for it to go, as a user would.
        self.assertTrue(wait_for(lambda: atspi.find(app, "Done", timeout=0) is None, timeout=6),
                        "the message bar did not go away")
        button = self.find(app, action, BUTTON)
        reveal(self.x, p.pid, button)
        click(button)  # opens a modal file dialog: a real click, not an accessibility action

    def file_field(self, app):
        field = desk.find(app, lambda a: a.getRole() == pyatspi.ROLE_TEXT and a.name == "File name:", timeout=15)
        self.assertIsNotNone(field, "no file dialog")
        return field

    def dialog_button(self, app, name):
        button = desk.find(app, lambda a: a.name == name and a.getRole() == BUTTON, timeout=15)
        self.assertIsNotNone(button, f"no {name} button in the file dialog")
        return button

    def quit_from_tray(self, p):
        """The tray icon's menu (XEmbed, docked in trayer): "Zorbel", a separator, "Quit"."""
        icons = wait_for(lambda: self.x.tray_icons(p.pid))
        self.assertTrue(icons, "the tray icon did not dock")
        ix, iy, iw, ih = self.x.geometry(icons[0])
        xdotool("mousemove", ix + iw // 2, iy + ih // 2)
        xdotool("click", 3)
        menu = wait_for(lambda: [w for w in self.x.root.query_tree().children
                                 if self.x.pid(w) == p.pid and self.x.is_viewable(w) and self.x.name(w) != "Zorbel"])
        self.assertTrue(menu, "the tray menu did not open")
        xdotool("key", "Up", "Return")
        code, err = p.wait(timeout=20)
        self.assertEqual(code, 0, f"quitting from the tray: {err}")

    # --- what zorbel stored --------------------------------------------------------------

    def query(self, sql, args=(), path=None):
        db = sqlite3.connect(path or self.db_path)
        try:
            return db.execute(sql, args).fetchall()
        finally:
            db.close()

    def sessions(self, path=None):
        return self.query("SELECT id, started_at, ended_at, active_ms, idle_ms, project_id, task_id "
                          "FROM work_sessions ORDER BY id", path=path)

    def ids(self, table):
        return dict((name, id_) for id_, name in self.query(f"SELECT id, name FROM {table}"))

    def prefs(self):
        return desk_prefs(self.home)

    # --- the walk-through ---------------------------------------------------------------

    def test_first_week(self):
        started = time.monotonic()
        p, app = self.launch()

        # First run: an empty board, nothing tracked, the settings seeded and a database created.
        icons = wait_for(lambda: self.x.tray_icons(p.pid))
        self.assertTrue(icons, "the tray icon did not dock")
        self.assertTrue(self.shows(app, "No projects yet"), "the empty board is not shown")
        self.assertTrue(self.pill(app, "IDLE"), "the status pill does not read IDLE")
        self.assertEqual(wait_for(lambda: self.prefs().get("first_run_done")), "true")
        self.assertTrue(wait_for(lambda: os.path.exists(self.db_path)), "no database")
        self.assertEqual(self.sessions(), [])

        # Two projects with their tasks, created on the board.
        self.add_project(app, "Client website")
        self.add_task(app, "Client website", "Landing page")
        self.add_task(app, "Client website", "Contact form")
        self.add_project(app, "Writing")
        self.add_task(app, "Writing", "Chapter 3")
        projects, tasks = self.ids("projects"), self.ids("tasks")
        self.assertEqual(set(projects), {"Client website", "Writing"})
        self.assertEqual(set(tasks), {"Landing page", "Contact form", "Chapter 3"})

        # Track a task while working; its row turns into a stop button and its time counts up.
        atspi.press(self.play_button(app, "Landing page"))
        self.assertTrue(self.pill(app, "REC"), "tracking did not start")
        self.assertEqual(self.play_button(app, "Landing page").name, "Stop")
        for _ in range(6):
            nudge()
            time.sleep(0.5)
        self.assertTrue(wait_for(lambda: int(self.prefs().get("session_ckpt_task_id", 0)) == tasks["Landing page"]),
                        "the running session's checkpoint does not name the task")

        # A 10 s idle threshold: minus from 5 min goes 4, 3, 2, 1 min, then down to the 10 s floor.
        self.open_settings(app)
        self.assertEqual(self.stepper_value(app, "Idle pause after"), "5 min")
        self.step(app, "Idle pause after", "Decrease", 5)
        self.assertTrue(wait_for(lambda: self.prefs().get("idle_threshold_sec") == "10"),
                        f"idle threshold stored as {self.prefs().get('idle_threshold_sec')}")
        self.assertEqual(self.stepper_value(app, "Idle pause after"), "0 min")
        self.press(app, "Back")

        # The threshold holds from the next session on: stop and start the task again, then
        # leave the mouse and keyboard alone.
        atspi.press(self.play_button(app, "Landing page"))
        self.assertTrue(self.pill(app, "IDLE"))
        self.assertTrue(wait_for(lambda: len(self.sessions()) == 1), "the first session was not stored")
        first = self.sessions()[0]
        self.assertEqual(first[5:], (projects["Client website"], tasks["Landing page"]))
        self.assertGreaterEqual(first[3], 2000, f"the first session was hardly active: {first}")
        nudge()
        idle_from = time.monotonic()
        atspi.press(self.play_button(app, "Landing page"))
        self.assertTrue(self.pill(app, "REC"))
        self.assertTrue(self.pill(app, "PAUSE", timeout=25), "no automatic pause after 10 s without input")
        paused_after = time.monotonic() - idle_from
        self.assertGreaterEqual(paused_after, 9.5, "paused before the threshold was reached")
        # The threshold's worth of time moved to idle at once, and counting on from there.
        line = desk.find(app, lambda n: n.name.startswith("Auto-paused · ") and n.getRoleName() == "label", timeout=5)
        self.assertIsNotNone(line, "no automatic-pause line")
        idle_shown = sum(int(part) * unit for part, unit in zip(line.name.split(" · ")[1].split(":"), (3600, 60, 1)))
        self.assertGreaterEqual(idle_shown, 10, line.name)
        self.assertLessEqual(idle_shown, time.monotonic() - idle_from + 1, line.name)
        self.find(app, "Stop", BUTTON)  # the main button still offers to stop
        # Back at the computer: running again.
        nudge()
        self.assertTrue(self.pill(app, "REC", timeout=5), "input did not end the automatic pause")

        # The screen locks: paused even while input arrives; unlocked and touched: running.
        self.session_signal("Lock")
        for _ in range(3):
            nudge()
            time.sleep(0.5)
        self.assertTrue(self.pill(app, "PAUSE", timeout=5), "the lock did not pause the session")
        time.sleep(1.5)
        self.assertTrue(self.pill(app, "PAUSE", timeout=0), "input during the lock resumed the session")
        self.session_signal("Unlock")
        nudge()
        self.assertTrue(self.pill(app, "REC", timeout=5), "unlocking did not resume the session")

        # Switch projects on the board: the task of the other project takes over at once.
        nudge()
        atspi.press(self.play_button(app, "Chapter 3"))
        self.assertTrue(wait_for(lambda: len(self.sessions()) == 2), "switching did not store the session")
        second = self.sessions()[1]
        self.assertEqual(second[5:], (projects["Client website"], tasks["Landing page"]))
        self.assertGreaterEqual(second[4], 10_000 + 2_000, f"auto-pause and lock not counted as idle: {second}")
        self.assertEqual(self.play_button(app, "Chapter 3").name, "Stop")
        self.assertEqual(self.play_button(app, "Landing page").name, "Start tracking")
        self.assertTrue(self.pill(app, "REC"))
        nudge()

        # French and back, from the settings screen.
        self.open_settings(app)
        self.choose_language(app, "System", ["Down"])  # System, Français, English
        self.assertTrue(self.shows(app, "Réglages"), "the settings screen did not turn French")
        self.assertTrue(self.shows(app, "Pause après inactivité"))
        self.assertEqual(self.prefs().get("language"), "fr")
        self.choose_language(app, "Français", ["Down"])
        self.assertTrue(self.shows(app, "Settings"), "the settings screen did not return to English")
        self.assertEqual(self.prefs().get("language"), "en")
        self.press(app, "Back")
        nudge()

        # Stop from the main button; the statistics give today's total and session count.
        self.press(app, "Stop")
        self.assertTrue(self.pill(app, "IDLE"))
        self.assertTrue(wait_for(lambda: len(self.sessions()) == 3), "stopping did not store the session")
        self.assertEqual(self.sessions()[2][5:], (projects["Writing"], tasks["Chapter 3"]))
        self.check_todays_statistics(app)

        # Export CSV through the save dialog; the file holds the stored rows.
        self.open_settings(app)
        self.data_action(p, app, "Export CSV")
        self.assertEqual(text_of(self.file_field(app)), "zorbel-export.csv")
        atspi.press(self.dialog_button(app, "Save"))
        export = os.path.join(self.home, "zorbel-export.csv")
        self.assertTrue(wait_for(lambda: os.path.exists(export)), "no CSV written")
        self.assertTrue(self.shows(app, "Done"))
        with open(export, "rb") as f:
            self.assertEqual(f.read().decode("utf-8"), self.expected_csv())

        # Back up, then change something, then restore the backup.
        self.data_action(p, app, "Backup")
        self.assertEqual(text_of(self.file_field(app)), "zorbel-backup.sqlite")
        atspi.press(self.dialog_button(app, "Save"))
        backup = os.path.join(self.home, "zorbel-backup.sqlite")
        self.assertTrue(wait_for(lambda: os.path.exists(backup)), "no backup written")
        self.assertTrue(wait_for(lambda: self.sessions(backup) == self.sessions()), "the backup lacks sessions")
        backed_up = self.sessions()
        self.press(app, "Back")
        self.add_project(app, "Scratch")
        self.restore(p, app, backup)

        # Restart: the backup's data is back, the later project is gone.
        self.quit_from_tray(p)
        p, app = self.launch()
        self.assertTrue(self.shows(app, "Writing"), "the restored board does not show Writing")
        self.assertEqual(set(self.ids("projects")), {"Client website", "Writing"})
        self.assertEqual(self.sessions(), backed_up)
        self.assertFalse(self.shows(app, "Scratch", timeout=1), "the project made after the backup is still shown")
        today_total = hms(sum(s[3] for s in backed_up if s[1] >= midnight_ms()))
        self.assertIsNotNone(desk.find(app, lambda n: n.description == "Today" and n.name == today_total),
                             f"today's total {today_total} is not shown")

        # The README's pictures, from an established user's data.
        self.restore_established_data(p, app, backup)
        p, app = self.launch()
        self.take_screenshots(p, app)

        self.quit_from_tray(p)
        print(f"walk-through took {time.monotonic() - started:.1f} s; screenshots in {self.shots}", file=sys.stderr)

    def session_signal(self, member):
        """The desktop locks or unlocks zorbel's session: its locker sets the session's
        LockedHint, and logind sends the signal."""
        set_locked_hint(member == "Lock")
        login_session_signal(member)

    def check_todays_statistics(self, app):
        midnight = midnight_ms()
        rows = [s for s in self.sessions() if s[1] >= midnight]
        self.press(app, "Statistics")

        def card(name):
            node = desk.find(app, lambda n: n.name == name and n.description not in ("", None)
                             and n.getRoleName() != "push button", timeout=2)
            return node.description if node else None

        total = hms(sum(s[3] for s in rows))
        self.assertEqual(wait_for(lambda: card("Total") == total and card("Total"), timeout=20), total)
        self.assertEqual(card("Sessions"), str(len(rows)))
        self.press(app, "Back")

    def expected_csv(self):
        names = self.ids("projects")
        by_id = {v: k for k, v in names.items()}
        lines = [CSV_HEADER]
        for id_, started, ended, active, idle, project, _task in self.sessions():
            lines.append(f"{id_},{by_id.get(project, '')},{iso(started)},{iso(ended)},{active // 1000},{idle // 1000}")
        return "\n".join(lines) + "\n"

    def restore(self, p, app, path):
        self.open_settings(app)
        self.data_action(p, app, "Restore")
        self.file_field(app).queryEditableText().setTextContents(path)
        atspi.press(self.dialog_button(app, "Open"))
        self.assertTrue(self.shows(app, "Restored — restart the app to load it"), "no restart message")

    def restore_established_data(self, p, app, backup):
        fortnight = os.path.join(self.home, "zorbel-established.sqlite")
        shutil.copyfile(backup, fortnight)
        seed_established_use(fortnight)
        self.restore(p, app, fortnight)
        self.quit_from_tray(p)

    def take_screenshots(self, p, app):
        # A daily goal and the usual idle threshold back.
        self.open_settings(app)
        self.step(app, "Idle pause after", "Increase", 5)
        self.step(app, "Daily goal", "Increase", 16)
        self.assertTrue(wait_for(lambda: self.stepper_value(app, "Daily goal") == "8h"))
        self.shoot("settings.png")
        self.press(app, "Back")

        atspi.press(self.play_button(app, "Landing page"))
        self.assertTrue(self.pill(app, "REC"))
        for _ in range(8):
            nudge()
            time.sleep(0.5)
        self.shoot("tracker.png")
        self.press(app, "Stop")
        self.assertTrue(self.pill(app, "IDLE"))

        self.press(app, "Statistics")
        atspi.press(self.find(app, "Week", pyatspi.ROLE_CHECK_BOX))
        time.sleep(0.3)
        self.press(app, "Previous period")
        self.assertIsNotNone(desk.find(app, lambda n: n.name == "Total" and n.description, timeout=20))
        time.sleep(1)  # the bars grow in
        self.shoot("statistics-week.png")
        self.press(app, "Sessions")
        self.find(app, "Add session", BUTTON)
        self.shoot("history.png")
        self.press(app, "Back")
        self.press(app, "Back")


def desk_prefs(home):
    path = os.path.join(home, ".config", "zorbel", "preferences.ini")
    values = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if "=" in line:
                    key, value = line.rstrip("\n").split("=", 1)
                    values[key] = value
    return values


def seed_established_use(path):
    """Adds an established user's work on the walk-through's projects: the two weeks before this
    one in full, a lighter scatter over the year before them (the heatmap), and a morning's work
    today when the clock leaves room for it before the walk-through's own sessions."""
    db = sqlite3.connect(path)
    projects = dict((name, id_) for id_, name in db.execute("SELECT id, name FROM projects"))
    tasks = dict((name, id_) for id_, name in db.execute("SELECT id, name FROM tasks"))
    first_start = db.execute("SELECT MIN(started_at) FROM work_sessions").fetchone()[0]
    web, writing = projects["Client website"], projects["Writing"]
    landing, contact, chapter = tasks["Landing page"], tasks["Contact form"], tasks["Chapter 3"]
    today = datetime.date.today()
    monday = today - datetime.timedelta(days=today.weekday())
    plan = [  # (hour, minute, minutes active, minutes idle, project, task) per working day
        [(9, 10, 95, 6, web, landing), (11, 5, 40, 0, web, contact), (14, 0, 110, 4, writing, chapter)],
        [(8, 45, 150, 8, web, landing), (13, 30, 105, 0, writing, chapter)],
        [(9, 30, 60, 2, web, contact), (15, 10, 35, 0, writing, None)],
        [(8, 30, 180, 12, writing, chapter), (13, 15, 95, 5, web, landing), (16, 0, 35, 0, web, None)],
        [(9, 0, 90, 3, web, contact), (14, 20, 50, 0, writing, chapter)],
        [],
        [(10, 30, 20, 0, writing, chapter)],
    ]
    rows = []
    for week in (2, 1):
        for offset, day_plan in enumerate(plan):
            day = monday - datetime.timedelta(days=7 * week) + datetime.timedelta(days=offset)
            for hour, minute, active, idle, project, task in day_plan:
                rows.append((desk.local_ms(day, hour, minute), active, idle, project, task))
    for back in range(16, 371, 3):
        day = monday - datetime.timedelta(days=back)
        if day.weekday() < 5:
            rows.append((desk.local_ms(day, 9, 30), (back * 37) % 240 + 30, 0, web if back % 2 else writing, None))
    # Today's morning, ending well before the walk-through began.
    end = first_start - 20 * 60_000
    midnight = desk.local_ms(today, 0)
    for active, idle, project, task in [(40, 0, web, contact), (95, 6, web, landing)]:
        start = end - (active + idle) * 60_000
        if start < midnight:
            break
        rows.append((start, active, idle, project, task))
        end = start - 25 * 60_000
    db.executemany("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, "
                   "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   [(s, s + (a + i) * 60_000, a * 60_000, i * 60_000, p, t, s) for s, a, i, p, t in rows])
    db.commit()
    db.close()


if __name__ == "__main__":
    unittest.main()
