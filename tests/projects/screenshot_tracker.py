"""Screenshots of the real tracker screen with a few projects and a task being tracked:
    tests/support/test-env.sh /usr/bin/python3 tests/projects/screenshot_tracker.py OUT_DIR [en fr]
Writes OUT_DIR/tracker-<language>.png for each language, then board-<language>.png of the full-page
board and settings-<language>.png of the screen the settings button opens."""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import board_desktop as board  # noqa: E402
from board_desktop import desk  # noqa: E402
from x11 import Display, wait_for  # noqa: E402

BOARD = {"en": "Projects & tasks", "fr": "Projets & tâches"}
SETTINGS = {"en": "Settings", "fr": "Réglages"}
BACK = {"en": "Back", "fr": "Retour"}
PROJECTS = {
    "en": [("Client website", ["Landing page", "Contact form"], 25, {"Landing page": 95, "Contact form": 40}),
           ("Thesis", ["Chapter 3 draft"], 0, {"Chapter 3 draft": 130}),
           ("Admin", [], 15, {})],
    "fr": [("Site du client", ["Page d'accueil", "Formulaire de contact"], 25,
            {"Page d'accueil": 95, "Formulaire de contact": 40}),
           ("Thèse", ["Brouillon du chapitre 3"], 0, {"Brouillon du chapitre 3": 130}),
           ("Administration", [], 15, {})],
}


def shoot(out_dir, language):
    home = tempfile.mkdtemp(prefix="zorbel-shot-")
    display = Display()
    p = None
    try:
        board.seed(home, PROJECTS[language])
        desk.set_language(home, language)
        board.set_daily_goal(home, 8 * 60)
        p = desk.start_accessible(home)
        app = desk.application(p.pid)
        window = wait_for(lambda: display.top_level(p.pid, "Zorbel", viewable=True))
        task = PROJECTS[language][0][1][0]
        play = board.control_of(app, task, board.START[language])
        if play is None:
            raise AssertionError(f"no play button for {task!r}")
        play.queryAction().doAction(0)
        time.sleep(4.5)
        path = os.path.join(out_dir, f"tracker-{language}.png")
        window = display.top_level(p.pid, "Zorbel", viewable=True)
        desk.save_png(display.d, path, display.geometry(window) if window else None)
        print(path)
        for button, name in ((BOARD[language], "board"), (SETTINGS[language], "settings")):
            desk.press(app, button)
            time.sleep(1)
            path = os.path.join(out_dir, f"{name}-{language}.png")
            desk.save_png(display.d, path, display.geometry(window) if window else None)
            print(path)
            desk.press(app, BACK[language])
            time.sleep(0.5)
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
