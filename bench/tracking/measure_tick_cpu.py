#!/usr/bin/python3
"""CPU of the whole real program per minute of tracking, from /proc/PID/stat (utime + stime):
with the window visible, with it hidden in the tray, and visible over a board of 50 projects with
10 tasks each. Measures only; asserts nothing.

Run inside the test environment, after a build:
    tests/support/test-env.sh /usr/bin/python3 bench/tracking/measure_tick_cpu.py [seconds]
"""
import os
import shutil
import sqlite3
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/e2e"))
sys.path.insert(0, os.path.join(HERE, "../../tests/statistics"))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
import stats_desktop as desk  # noqa: E402
from test_desktop_shell import ZorbelProcess  # noqa: E402
from x11 import Display, wait_for, xdotool  # noqa: E402

seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 60.0
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def seed_board(home):
    db = sqlite3.connect(desk.database_path(home))
    for p in range(50):
        db.execute("INSERT INTO projects (name, archived, created_at) VALUES (?, 0, 0)", (f"Project {p + 1}",))
        for t in range(10):
            db.execute("INSERT INTO tasks (project_id, name, archived, created_at) VALUES (?, ?, 0, 0)",
                       (p + 1, f"Task {t + 1}"))
    db.commit()
    db.close()


def start_button_offset():
    """Where "Start tracking" sits in the window, read once over AT-SPI: the measured runs go
    without the accessibility bridge, whose events would be counted too, and click there."""
    home = tempfile.mkdtemp(prefix="zorbel-cpu-")
    display = Display()
    p = ZorbelProcess(home)
    try:
        window = wait_for(lambda: display.top_level(p.pid, "Zorbel", viewable=True))
        button = atspi.find(atspi.application(p.pid), "Start tracking", pyatspi.ROLE_PUSH_BUTTON)
        e = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y, _, _ = display.geometry(window)
        return e.x - x + e.width // 2, e.y - y + e.height // 2
    finally:
        p.kill()
        display.close()
        shutil.rmtree(home, ignore_errors=True)


def measure(case, offset, board=False, hidden=False):
    home = tempfile.mkdtemp(prefix="zorbel-cpu-")
    display = Display()
    p = None
    try:
        desk.create_database(home)
        if board:
            seed_board(home)
        p = ZorbelProcess(home, extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "0"})
        window = wait_for(lambda: display.top_level(p.pid, "Zorbel", viewable=True))
        x, y, _, _ = display.geometry(window)
        time.sleep(1)
        xdotool("mousemove", x + offset[0], y + offset[1])
        xdotool("click", 1)
        if not wait_for(lambda: "session_ckpt_started_at_ms" in open(os.path.join(
                home, ".config", "zorbel", "preferences.ini")).read(), timeout=10):
            raise SystemExit("tracking did not start")
        if hidden:
            display.request_close(window)  # close to the tray (the first-run default)
            wait_for(lambda: not display.is_viewable(window))
        time.sleep(3)  # past start-up work
        before = cpu_seconds(p.pid)
        began = time.monotonic()
        while time.monotonic() - began < seconds:
            xdotool("mousemove_relative", "--", "1", "0")  # present, so the session stays running
            time.sleep(1)
        used = cpu_seconds(p.pid) - before
        print(f"{case:<28} {used * 1000 * 60 / (time.monotonic() - began):7.1f} ms CPU per minute")
    finally:
        if p:
            p.kill()
        display.close()
        shutil.rmtree(home, ignore_errors=True)


offset = start_button_offset()
measure("window visible", offset)
measure("window hidden in the tray", offset, hidden=True)
measure("visible, 50 x 10 board", offset, board=True)
