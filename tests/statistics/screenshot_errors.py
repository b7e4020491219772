"""Screenshots of the error states of the real program at 380 x 600, while another process holds
the database with an exclusive transaction:
    tests/support/test-env.sh /usr/bin/python3 tests/statistics/screenshot_errors.py OUT_DIR [en fr]
Writes OUT_DIR/<screen>-error-<language>.png for the home screen's board, the statistics, the
session history and the data actions, and board-retried-<language>.png after the lock went and
Retry was pressed. Each error takes about twenty seconds to show: the wait for the lock, the
retry, and its wait."""
import datetime
import os
import shutil
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import pyatspi  # noqa: E402
import stats_desktop as desk  # noqa: E402
import test_data_management as flows  # noqa: E402
from x11 import Display, wait_for, xdotool  # noqa: E402

WORDS = {
    "en": {"stats": "Statistics", "history": "Sessions", "back": "Back", "previous": "Previous period",
           "settings": "Settings", "export": "Export CSV", "save": "Save", "retry": "Retry"},
    "fr": {"stats": "Statistiques", "history": "Sessions", "back": "Retour", "previous": "Période précédente",
           "settings": "Réglages", "export": "Export CSV", "save": "Enregistrer", "retry": "Réessayer"},
}
ERROR_WAIT = 60


def seed(home):
    desk.create_database(home)
    today = datetime.date.today()
    db = sqlite3.connect(desk.database_path(home))
    db.execute("INSERT INTO projects (name, archived, created_at) VALUES ('Writing', 0, 0)")
    for hour, minutes in ((9, 50), (14, 75)):
        started = desk.local_ms(today, hour)
        db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, created_at) "
                   "VALUES (?, ?, ?, 0, 1, ?)", (started, started + minutes * 60_000, minutes * 60_000, started))
    db.commit()
    db.close()


def shoot(out_dir, language):
    w = WORDS[language]
    home = tempfile.mkdtemp(prefix="zorbel-shot-")
    display = Display()
    p = None
    holder = None
    here = os.getcwd()
    try:
        seed(home)
        desk.set_language(home, language)
        holder = desk.hold_database(home, 600)
        os.chdir(home)
        p = desk.start_accessible(home)
        os.chdir(here)
        app = desk.application(p.pid)
        window = wait_for(lambda: display.top_level(p.pid, "Zorbel", viewable=True), timeout=60)
        xdotool("windowsize", str(window.id), "380", "600")
        time.sleep(0.5)

        def snap(name):
            time.sleep(0.5)
            path = os.path.join(out_dir, f"{name}-{language}.png")
            desk.save_png(display.d, path, display.geometry(display.top_level(p.pid, "Zorbel", viewable=True)))
            print(path, flush=True)

        def retry_button():
            return desk.find(app, lambda n: n.name == w["retry"] and n.getRoleName() == "push button"
                             and desk.showing(n), timeout=1)

        # The home screen read its board under the lock.
        if not wait_for(retry_button, timeout=ERROR_WAIT):
            raise AssertionError("the board showed no error")
        snap("board-error")
        holder.kill()
        holder.wait()
        retry_button().queryAction().doAction(0)
        wait_for(lambda: desk.find(app, lambda n: n.name == "Writing", timeout=1), timeout=20)
        snap("board-retried")

        desk.press(app, w["stats"])
        time.sleep(1)
        holder = desk.hold_database(home, 600)
        desk.press(app, w["previous"])
        if not wait_for(retry_button, timeout=ERROR_WAIT):
            raise AssertionError("the statistics showed no error")
        snap("statistics-error")
        holder.kill()
        holder.wait()
        retry_button().queryAction().doAction(0)
        time.sleep(2)

        holder = desk.hold_database(home, 600)
        desk.press(app, w["history"])
        if not wait_for(retry_button, timeout=ERROR_WAIT):
            raise AssertionError("the history showed no error")
        snap("history-error")
        desk.press(app, w["back"])
        time.sleep(0.5)
        desk.press(app, w["back"])
        time.sleep(0.5)

        desk.press(app, w["settings"])
        export = desk.find(app, lambda n: n.name == w["export"] and n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        flows.reveal(display, p.pid, export)
        flows.click(export)
        time.sleep(1.5)
        desk.press(app, w["save"])
        if not wait_for(retry_button, timeout=ERROR_WAIT):
            raise AssertionError("the data actions showed no error")
        flows.reveal(display, p.pid, retry_button())
        snap("data-error")
    finally:
        os.chdir(here)
        for done_with in (holder.kill if holder else None, p.kill if p else None, display.close,
                          lambda: shutil.rmtree(home, ignore_errors=True)):
            if done_with:
                done_with()


if __name__ == "__main__":
    os.makedirs(sys.argv[1], exist_ok=True)
    for lang in sys.argv[2:] or ["en", "fr"]:
        shoot(sys.argv[1], lang)
