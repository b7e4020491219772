"""Drives the real zorbel's tracker screen and project board over the accessibility bus: seeds
projects, tasks and today's sessions with the application's own schema, finds a row's controls by
the name they belong to. Shared by the end-to-end test and the screenshot tool."""
import datetime
import os
import sqlite3
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import stats_desktop as desk  # noqa: E402,F401  (re-exported for the callers)

START = {"en": "Start tracking", "fr": "Démarrer le suivi"}
STOP = {"en": "Stop", "fr": "Arrêter"}


def seed(home, projects):
    """projects: [(name, [task names], minutes today on the project alone, {task: minutes today})]."""
    desk.create_database(home)
    db = sqlite3.connect(desk.database_path(home))
    today = datetime.date.today()
    for name, tasks, own_minutes, task_minutes in projects:
        project_id = db.execute("INSERT INTO projects (name, archived, created_at) VALUES (?, 0, 0)", (name,)).lastrowid
        rows = [(None, own_minutes)] if own_minutes else []
        for task in tasks:
            task_id = db.execute("INSERT INTO tasks (project_id, name, archived, created_at) VALUES (?, ?, 0, 0)",
                                 (project_id, task)).lastrowid
            if task_minutes.get(task):
                rows.append((task_id, task_minutes[task]))
        for hour, (task_id, minutes) in enumerate(rows, start=8):
            started = desk.local_ms(today, hour)
            db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, "
                       "created_at) VALUES (?, ?, ?, 0, ?, ?, ?)",
                       (started, started + minutes * 60_000, minutes * 60_000, project_id, task_id, started))
    db.commit()
    db.close()


def set_daily_goal(home, minutes):
    desk.set_preference(home, "daily_goal_min", minutes)


def control_of(app, owner, name, timeout=20):
    """The control called `name` in the row of the project or task called `owner`."""
    return desk.find(app, lambda n: n.name == name and n.description == owner, timeout=timeout)
