"""Screenshots of the real data screen:
    tests/support/test-env.sh /usr/bin/python3 tests/data_management/screenshot_data.py OUT_DIR [en fr]
Writes OUT_DIR/home-<language>.png (the home screen with its data button), data-<language>.png,
save-dialog-<language>.png (the export's save dialog) and done-<language>.png (the message bar
after the export)."""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import pyatspi  # noqa: E402
import stats_desktop as desk  # noqa: E402
import test_data_management as flows  # noqa: E402
from x11 import Display, wait_for  # noqa: E402

WORDS = {"en": ("Settings", "Export CSV", "Save", "Done"), "fr": ("Réglages", "Export CSV", "Enregistrer", "Terminé")}


def shoot(out_dir, language):
    home = tempfile.mkdtemp(prefix="zorbel-shot-")
    display = Display()
    p = None
    here = os.getcwd()
    data, export, save, done = WORDS[language]
    try:
        desk.create_database(home)
        desk.set_language(home, language)
        os.chdir(home)
        p = desk.start_accessible(home)
        os.chdir(here)
        app = desk.application(p.pid)
        window = wait_for(lambda: display.top_level(p.pid, "Zorbel", viewable=True))
        box = display.geometry(window)
        time.sleep(0.5)

        def snap(name, area=box):
            path = os.path.join(out_dir, f"{name}-{language}.png")
            desk.save_png(display.d, path, area)
            print(path)

        snap("home")
        desk.press(app, data)
        time.sleep(0.5)
        # The Data section is at the bottom of the settings screen.
        button = desk.find(app, lambda n: n.name == export and n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        flows.reveal(display, p.pid, button)
        time.sleep(0.3)
        snap("data")
        flows.click(button)
        time.sleep(1.5)
        snap("save-dialog", None)
        desk.press(app, save)
        wait_for(lambda: desk.find(app, lambda n: n.name == done, timeout=1))
        time.sleep(0.3)
        snap("done")
    finally:
        os.chdir(here)
        for done_with in (p.kill if p else None, display.close, lambda: shutil.rmtree(home, ignore_errors=True)):
            if done_with:
                done_with()


if __name__ == "__main__":
    os.makedirs(sys.argv[1], exist_ok=True)
    for language in sys.argv[2:] or ["en", "fr"]:
        shoot(sys.argv[1], language)
