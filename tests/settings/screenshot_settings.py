"""Screenshots of the real settings screen:
    tests/support/test-env.sh /usr/bin/python3 tests/settings/screenshot_settings.py OUT_DIR [en fr]
Writes OUT_DIR/settings-<language>.png for each language (Pomodoro chosen, so every kind of control
shows)."""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "statistics"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import stats_desktop as desk  # noqa: E402
from x11 import Display, wait_for  # noqa: E402

SETTINGS = {"en": "Settings", "fr": "Réglages"}


def shoot(out_dir, language):
    home = tempfile.mkdtemp(prefix="zorbel-shot-")
    display = Display()
    p = None
    try:
        config = os.path.join(home, ".config", "zorbel")
        os.makedirs(config)
        with open(os.path.join(config, "preferences.ini"), "w") as f:
            f.write("[General]\nfirst_run_done=true\nautostart_unconsented_revoked=true\nclose_to_tray=true\n"
                    "reminder_mode=pomodoro\ndaily_goal_min=450\nidle_threshold_sec=300\nglobal_hotkey=true\n"
                    f"language={language}\n")
        p = desk.start_accessible(home)
        app = desk.application(p.pid)
        window = wait_for(lambda: display.top_level(p.pid, "Zorbel", viewable=True))
        desk.press(app, SETTINGS[language])
        if desk.find(app, lambda n: n.name == SETTINGS[language] and n.getRoleName() == "label") is None:
            raise AssertionError("the settings screen did not open")
        time.sleep(0.8)
        path = os.path.join(out_dir, f"settings-{language}.png")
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
    for code in sys.argv[2:] or ["en", "fr"]:
        shoot(out, code)
