#!/usr/bin/python3
"""CPU time of the real program per minute while a task of a large board (50 projects of 10
tasks, 100,000 sessions) is tracked: first with the window shown, then hidden in the tray.
Measures only; asserts nothing.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/tracking/board_cpu_minute.py [build/bundle/zorbel] [seconds]
"""
import configparser
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "../../tests/e2e"))
sys.path.insert(0, os.path.join(here, "../startup"))
import large_board  # noqa: E402
from x11 import Display, wait_for, xdotool  # noqa: E402

binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bundle/zorbel")
seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 60
TASK = "Task 00.0"


def ticks_ms(path):
    with open(path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def cpu_ms(pid):
    """CPU time of the process: its live threads in the scheduler's nanoseconds (/proc/PID/stat
    counts in 10 ms ticks), plus, in ticks, what threads that have ended had used."""
    live_ns = 0
    live_ticks = 0.0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                live_ns += int(f.read().split()[0])
            live_ticks += ticks_ms(f"/proc/{pid}/task/{tid}/stat")
        except FileNotFoundError:
            continue  # a thread that ended meanwhile
    return live_ns / 1e6 + max(0.0, ticks_ms(f"/proc/{pid}/stat") - live_ticks)


def per_minute(pid, span):
    before = cpu_ms(pid)
    time.sleep(span)
    return (cpu_ms(pid) - before) * 60 / span


def tracking(home):
    parser = configparser.ConfigParser()
    parser.optionxform = str
    parser.read(os.path.join(home, ".config", "zorbel", "preferences.ini"))
    return any(k.startswith("session_ckpt_") for s in parser.sections() for k in parser[s])


def play_button_centre(home):
    """Where the task's play button is, asked once over the accessibility bus; the measured run
    then goes without the bridge, which would add its own work to every tick."""
    import pyatspi
    sys.path.insert(0, os.path.join(here, "../../tests/statistics"))
    import stats_desktop as desk
    proc = subprocess.Popen([binary], env=large_board.environment(home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = desk.application(proc.pid)
        button = desk.find(app, lambda n: n.name == "Start tracking" and n.description == TASK)
        box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2
    finally:
        proc.kill()
        proc.wait()


def main():
    x = Display()
    with tempfile.TemporaryDirectory() as home:
        large_board.create(home, binary)
        cx, cy = play_button_centre(home)
        proc = subprocess.Popen([binary], env=large_board.environment(home), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            window = wait_for(lambda: x.top_level(proc.pid, "Zorbel", viewable=True), timeout=20)
            time.sleep(2)
            idle_visible = per_minute(proc.pid, seconds)
            xdotool("mousemove", cx, cy, "click", "1")
            if not wait_for(lambda: tracking(home), timeout=15):
                raise SystemExit("tracking did not start (no checkpoint written)")
            time.sleep(2)
            visible = per_minute(proc.pid, seconds)
            x.request_close(window)
            if not wait_for(lambda: not x.is_viewable(window), timeout=10):
                raise SystemExit("the window did not hide")
            time.sleep(2)
            hidden = per_minute(proc.pid, seconds)
        finally:
            proc.kill()
            proc.wait()
    print(f"binary: {binary}; {seconds} s per figure; large board, task {TASK!r} tracked")
    print(f"not tracking, window shown: {idle_visible:.1f} ms CPU per minute")
    print(f"tracking, window shown:     {visible:.1f} ms CPU per minute")
    print(f"tracking, hidden in tray:   {hidden:.1f} ms CPU per minute")


if __name__ == "__main__":
    main()
