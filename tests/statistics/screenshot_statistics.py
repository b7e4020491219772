"""Screenshots of the real statistics screen, last week's view over a few days of seeded data:
    tests/support/test-env.sh /usr/bin/python3 tests/statistics/screenshot_statistics.py OUT_DIR [en fr]
Writes OUT_DIR/statistics-week-<language>.png for each language, and home-<language>.png of the
home screen it starts from. ZORBEL_SHOT_SIZE=380x600 (or "max", the whole screen) resizes the
window first, and QT_SCALE_FACTOR=2 reaches the program as it is."""
import datetime
import os
import shutil
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import stats_desktop as desk  # noqa: E402
from x11 import Display, wait_for, xdotool  # noqa: E402

WEEK_SEGMENT = {"en": "Week", "fr": "Semaine"}
TOTAL = {"en": "Total", "fr": "Total"}
PREVIOUS = {"en": "Previous period", "fr": "Période précédente"}


def seed(home):
    desk.create_database(home)
    today = datetime.date.today()
    monday = today - datetime.timedelta(days=today.weekday())
    db = sqlite3.connect(desk.database_path(home))
    db.execute("INSERT INTO projects (name, archived, created_at) VALUES ('Writing', 0, 0), ('Admin', 0, 0)")
    rows = []
    # Last week and this week up to today, and a lighter scatter over the past year for the
    # heatmap.
    for offset, minutes in enumerate([190, 255, 95, 310, 140, 0, 20] * 2):
        day = monday - datetime.timedelta(days=7) + datetime.timedelta(days=offset)
        if day <= today and minutes:
            rows.append((desk.local_ms(day, 9, 15), minutes * 60_000, 1 + offset % 2))
            rows.append((desk.local_ms(day, 15, 40), minutes * 20_000, 2))
    for back in range(14, 371, 3):
        day = today - datetime.timedelta(days=back)
        rows.append((desk.local_ms(day, 10), ((back * 37) % 300 + 20) * 60_000, 1))
    for started, active, project in rows:
        db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, created_at) "
                   "VALUES (?, ?, ?, 0, ?, ?)", (started, started + active, active, project, started))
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
        if window and size:
            if size == "max":
                g = display.d.screen().root.get_geometry()
                width, height = g.width, g.height
            else:
                width, height = size.split("x")
            xdotool("windowmove", str(window.id), 0, 0)
            xdotool("windowsize", str(window.id), width, height)
        time.sleep(0.5)
        home_path = os.path.join(out_dir, f"home-{language}.png")
        desk.save_png(display.d, home_path, display.geometry(window) if window else None)
        print(home_path)
        desk.press(app, "Statistics" if language == "en" else "Statistiques")
        desk.press(app, WEEK_SEGMENT[language], role="check box")
        time.sleep(0.5)
        desk.press(app, PREVIOUS[language])
        wait_for(lambda: desk.find(app, lambda n: n.name == TOTAL[language] and n.description, timeout=2), timeout=20)
        time.sleep(1)  # the bars' animation and the heatmap's scroll
        path = os.path.join(out_dir, f"statistics-week-{language}.png")
        window = display.top_level(p.pid, "Zorbel", viewable=True)
        desk.save_png(display.d, path, display.geometry(window) if window else None)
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
