"""A database the size of a heavy user's: 50 projects of 10 tasks each and 100,000 work sessions
spread over the last three years, today's included. Written with the application's own schema,
which a first run of the program creates. Shared by the start-up and CPU benchmarks."""
import datetime
import os
import random
import sqlite3
import subprocess
import time

PROJECTS = 50
TASKS_PER_PROJECT = 10
SESSIONS = 100_000


def database_path(home):
    return os.path.join(home, ".local", "share", "zorbel", "zorbel.sqlite")


def environment(home, **extra):
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
                **extra)


def first_run(home, binary):
    """Runs the program once so it creates its database and settings in that home."""
    proc = subprocess.Popen([binary], env=environment(home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while not os.path.exists(database_path(home)) and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(1)
    proc.kill()
    proc.wait()


def create(home, binary, projects=PROJECTS, tasks_per_project=TASKS_PER_PROJECT, sessions=SESSIONS):
    """Runs the program once so it creates its database and settings, then fills the database."""
    first_run(home, binary)
    rng = random.Random(7)
    db = sqlite3.connect(database_path(home))
    tasks = []
    for p in range(projects):
        project_id = db.execute("INSERT INTO projects (name, archived, created_at) VALUES (?, 0, 0)",
                                (f"Project {p:02d}",)).lastrowid
        for t in range(tasks_per_project):
            tasks.append((project_id, db.execute(
                "INSERT INTO tasks (project_id, name, archived, created_at) VALUES (?, ?, 0, 0)",
                (project_id, f"Task {p:02d}.{t}")).lastrowid))
    now = int(time.time() * 1000)
    midnight = int(datetime.datetime.combine(datetime.date.today(), datetime.time()).timestamp() * 1000)
    rows = []
    for i in range(sessions):
        # The last 40 fall on today, so the board has totals to show.
        started = midnight + i % 40 * 60_000 if i >= sessions - 40 else now - rng.randrange(3 * 365 * 86_400_000)
        active = rng.randrange(60_000, 3_600_000)
        project_id, task_id = tasks[rng.randrange(len(tasks))]
        rows.append((started, started + active, active, 0, project_id, task_id if i % 3 else None, started))
    db.executemany("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, "
                   "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)", rows)
    db.commit()
    db.close()
