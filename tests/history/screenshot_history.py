"""Screenshots of the real session history, this week's view over a few seeded sessions (one of
them on a project with a long name), the statistics header above it, and the session dialog:
    tests/support/test-env.sh /usr/bin/python3 tests/history/screenshot_history.py OUT_DIR [en fr]
Writes OUT_DIR/history-<language>.png, stats-header-<language>.png and session-dialog-<language>.png
for each language. ZORBEL_SHOT_SIZE=380x600 (or "max") sizes the window first; QT_SCALE_FACTOR
passes on to the program."""
import datetime
import os
import shutil
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import stats_desktop as desk  # noqa: E402
from x11 import Display, wait_for, xdotool  # noqa: E402

WEEK = {"en": "Week", "fr": "Semaine"}
STATISTICS = {"en": "Statistics", "fr": "Statistiques"}
ADD_SESSION = {"en": "Add session", "fr": "Ajouter une session"}


def seed(home):
    desk.create_database(home)
    today = datetime.date.today()
    db = sqlite3.connect(desk.database_path(home))
    db.execute("INSERT INTO projects (name, archived, created_at) VALUES ('Writing', 0, 0), ('Admin', 0, 0), "
               "('Research & development of the quarterly client website redesign', 0, 0)")
    db.execute("INSERT INTO tasks (project_id, name, archived, created_at) VALUES (1, 'Chapter 3', 0, 0)")
    for back, hour, minutes, idle, project, task in [(0, 9, 95, 6, 1, 1), (0, 11, 40, 0, 2, None),
                                                    (1, 14, 130, 12, 1, None), (1, 15, 30, 0, None, None),
                                                    (0, 13, 25, 0, 3, None)]:
        day = today - datetime.timedelta(days=back)
        if day.weekday() > today.weekday():
            continue
        start = desk.local_ms(day, hour, 10)
        db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, "
                   "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   (start, start + (minutes + idle) * 60_000, minutes * 60_000, idle * 60_000, project, task, start))
    db.commit()
    db.close()


def shoot(out_dir, language):
    home = tempfile.mkdtemp(prefix="zorbel-shot-")
    display = Display()
    p = None
    try:
        seed(home)
        desk.set_language(home, language)
        p = desk.start_accessible(home)
        app = desk.application(p.pid)
        window = wait_for(lambda: display.top_level(p.pid, "Zorbel", viewable=True))
        size = os.environ.get("ZORBEL_SHOT_SIZE")
        if size == "max":
            g = display.root.get_geometry()
            xdotool("windowmove", str(window.id), "0", "0")
            xdotool("windowsize", str(window.id), str(g.width), str(g.height))
        elif size:
            xdotool("windowmove", str(window.id), "0", "0")
            xdotool("windowsize", str(window.id), *size.split("x"))
        time.sleep(0.5)

        def save(name):
            path = os.path.join(out_dir, f"{name}-{language}.png")
            desk.save_png(display.d, path, display.geometry(window) if window else None)
            print(path)

        desk.press(app, STATISTICS[language])
        desk.press(app, WEEK[language], role="check box")
        time.sleep(1)
        save("stats-header")
        desk.press(app, "Sessions")
        time.sleep(1)
        save("history")
        desk.press(app, ADD_SESSION[language])
        time.sleep(1)
        dialog = next((w for w in display.root.query_tree().children
                       if display.pid(w) == p.pid and display.name(w) == ADD_SESSION[language]
                       and display.is_viewable(w)), None)
        path = os.path.join(out_dir, f"session-dialog-{language}.png")
        desk.save_png(display.d, path, display.geometry(dialog) if dialog else None)
        print(path)
    finally:
        if p:
            p.kill()
        display.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for lang in sys.argv[2:] or ["en", "fr"]:
        shoot(out, lang)
