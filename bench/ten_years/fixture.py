"""Ten years of heavy use: 500 projects ("Client 1" ... "Client 500") of 20 tasks ("Task 1" ...
"Task 20") and 1,000,000 work sessions of a Pomodoro's size over the last ten years, one calendar
month of them a busy one of 21,000 sessions, and a few sessions today. Written with the
application's own schema, which a first run of the program creates, and seeded, so every run
holds the same rows.

A million rows take a while to write, so the database is kept in a cache folder under the sizes
and the schema it was written with, and copied from there into each benchmark's home. Today's
sessions are added to the copy, so a cache written on another day still shows today's totals.
"""
import datetime
import hashlib
import json
import os
import random
import shutil
import sqlite3
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../startup"))
import large_board  # noqa: E402

PROJECTS, TASKS_PER_PROJECT, SESSIONS, BUSY_MONTH_SESSIONS, YEARS = 500, 20, 1_000_000, 21_000, 10
TODAY_SESSIONS = 12
SEED = 39


class Sizes:
    def __init__(self, projects=PROJECTS, tasks_per_project=TASKS_PER_PROJECT, sessions=SESSIONS,
                 busy_month_sessions=BUSY_MONTH_SESSIONS, years=YEARS):
        self.projects, self.tasks_per_project, self.sessions = projects, tasks_per_project, sessions
        self.busy_month_sessions, self.years = busy_month_sessions, years

    @classmethod
    def tiny(cls):
        """For the test suite's smoke run: every path taken, in seconds."""
        return cls(projects=12, tasks_per_project=3, sessions=3_000, busy_month_sessions=300, years=1)

    def key(self):
        return (f"{self.projects}x{self.tasks_per_project}-{self.sessions}-busy{self.busy_month_sessions}"
                f"-{self.years}y")

    def __str__(self):
        return (f"{self.projects} projects x {self.tasks_per_project} tasks, {self.sessions:,} sessions over "
                f"{self.years} years (busy month {self.busy_month_sessions:,})")


def database_path(home):
    return large_board.database_path(home)


def default_cache(binary):
    """Beside the build tree the binary belongs to (build/bundle/zorbel -> build/bench-fixtures)."""
    return os.environ.get("ZORBEL_BENCH_CACHE") or os.path.join(os.path.dirname(os.path.dirname(binary)),
                                                                 "bench-fixtures")


def first_run(home, binary):
    large_board.first_run(home, binary)
    if not os.path.exists(database_path(home)):
        raise SystemExit("the program created no database")


def schema_signature(path):
    db = sqlite3.connect(path)
    try:
        version = db.execute("PRAGMA user_version").fetchone()[0]
        sql = "\n".join(row[0] for row in db.execute(
            "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type, name"))
    finally:
        db.close()
    return hashlib.sha1(f"{version}\n{sql}".encode()).hexdigest()[:10]


def _month_start(day):
    return day.replace(day=1)


def _add_months(day, months):
    index = day.year * 12 + day.month - 1 + months
    return datetime.date(index // 12, index % 12 + 1, 1)


def _midnight_ms(day):
    return int(datetime.datetime.combine(day, datetime.time()).timestamp() * 1000)


def _fill(path, sizes, anchor):
    """Writes the projects, tasks and sessions that end before the anchor day; returns what a
    benchmark needs to know of them."""
    rng = random.Random(SEED)
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA synchronous=OFF")
    with db:
        db.executemany("INSERT INTO projects (id, name, archived, created_at) VALUES (?, ?, 0, 0)",
                       [(p, f"Client {p}") for p in range(1, sizes.projects + 1)])
        db.executemany("INSERT INTO tasks (id, project_id, name, archived, created_at) VALUES (?, ?, ?, 0, 0)",
                       [((p - 1) * sizes.tasks_per_project + t, p, f"Task {t}")
                        for p in range(1, sizes.projects + 1) for t in range(1, sizes.tasks_per_project + 1)])
        # A freelancer's clients are not equally busy: a few take most of the hours.
        weights = [1.0 / (1 + (p % 50)) for p in range(sizes.projects)]
        busy_first = _add_months(_month_start(anchor), -3)
        busy_end = _add_months(busy_first, 1)
        first_day = anchor - datetime.timedelta(days=365 * sizes.years)
        days = [first_day + datetime.timedelta(days=d) for d in range((anchor - first_day).days)]
        midnights = {day: _midnight_ms(day) for day in days}
        quiet = [day for day in days if not busy_first <= day < busy_end]
        busy = [day for day in days if busy_first <= day < busy_end]
        rows = []

        def session(day, first_hour, hours):
            started = midnights[day] + rng.randrange(first_hour * 3_600_000, (first_hour + hours) * 3_600_000)
            active = rng.randrange(5 * 60_000, 25 * 60_000)
            idle = rng.randrange(0, 5 * 60_000) if rng.random() < 0.2 else 0
            project = rng.choices(range(1, sizes.projects + 1), weights)[0]
            task = (project - 1) * sizes.tasks_per_project + rng.randrange(1, sizes.tasks_per_project + 1) \
                if rng.random() < 0.75 else None
            ended = started + active + idle
            rows.append((started, ended, active, idle, project, task, ended))

        for _ in range(sizes.sessions - sizes.busy_month_sessions - TODAY_SESSIONS):
            session(quiet[rng.randrange(len(quiet))], 7, 13)
        for _ in range(sizes.busy_month_sessions):
            session(busy[rng.randrange(len(busy))], 6, 17)
        rows.sort()
        db.executemany("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, "
                       "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)", rows)
    db.execute("PRAGMA journal_mode=DELETE")
    db.close()
    return {"busy_month": [busy_first.year, busy_first.month], "anchor": anchor.isoformat(),
            "busy_month_sessions": sizes.busy_month_sessions}


def _add_today(path, sizes, today_sessions=TODAY_SESSIONS):
    """Sessions earlier today, between midnight and a minute ago, so the board has totals."""
    now = int(time.time() * 1000)
    midnight = _midnight_ms(datetime.date.today())
    room = max(now - 60_000 - midnight, today_sessions * 2_000)
    slot = room // today_sessions
    rows = []
    for i in range(today_sessions):
        started = midnight + i * slot
        active = min(25 * 60_000, slot // 2)
        project = i % min(5, sizes.projects) + 1
        task = (project - 1) * sizes.tasks_per_project + 1 if i % 2 else None
        rows.append((started, started + active, active, 0, project, task, started + active))
    db = sqlite3.connect(path)
    with db:
        db.executemany("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, "
                       "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)", rows)
    db.close()


def _remove_database(home):
    for suffix in ("", "-wal", "-shm", "-journal"):
        try:
            os.remove(database_path(home) + suffix)
        except FileNotFoundError:
            pass


def create(home, binary, sizes=None, cache=None, quiet=False):
    """Gives that home the program's settings of a first run and the ten years' database.
    Returns the fixture's facts: {"busy_month": [year, month], "busy_month_sessions": n, ...}."""
    sizes = sizes or Sizes()
    cache = cache or default_cache(binary)
    first_run(home, binary)
    signature = schema_signature(database_path(home))
    os.makedirs(cache, exist_ok=True)
    cached = os.path.join(cache, f"ten-years-{sizes.key()}-{signature}.sqlite")
    if not os.path.exists(cached):
        began = time.monotonic()
        scratch = cached + f".{os.getpid()}.part"
        shutil.copyfile(database_path(home), scratch)
        # The first run may have left its write-ahead log: it belongs to the file copied.
        for suffix in ("-wal", "-shm"):
            if os.path.exists(database_path(home) + suffix):
                shutil.copyfile(database_path(home) + suffix, scratch + suffix)
        facts = _fill(scratch, sizes, datetime.date.today())
        with open(scratch + ".json", "w") as f:
            json.dump(facts, f)
        os.replace(scratch + ".json", cached + ".json")
        os.replace(scratch, cached)
        if not quiet:
            print(f"fixture written in {time.monotonic() - began:.1f} s: {cached}", flush=True)
    with open(cached + ".json") as f:
        facts = json.load(f)
    _remove_database(home)
    shutil.copyfile(cached, database_path(home))
    _add_today(database_path(home), sizes)
    return facts


def create_near_empty(home, binary):
    """A first run's profile with one project, "Client 1", and no sessions: what the large one's
    figures are set against."""
    first_run(home, binary)
    db = sqlite3.connect(database_path(home))
    with db:
        db.execute("INSERT INTO projects (name, archived, created_at) VALUES ('Client 1', 0, 0)")
    db.close()


if __name__ == "__main__":
    import tempfile
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../../build/bundle/zorbel"))
    sizes = Sizes.tiny() if "--tiny" in sys.argv else Sizes()
    with tempfile.TemporaryDirectory() as home:
        print(create(home, binary, sizes))
