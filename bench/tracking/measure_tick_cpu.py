#!/usr/bin/python3
"""CPU time of the whole real program per minute, all its threads (schedstat, in nanoseconds):
not tracking with the window shown, tracking with the window shown, and tracking with the window
hidden in the tray; first on a fresh database, then on a large board (50 projects of 10 tasks,
100,000 sessions). Measures only; asserts nothing.

The measured runs go without the accessibility bridge (its events would be counted too; Qt turns
the bridge on whenever QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set at all, so it is unset). The
pointer moves once a second outside the window, so the session stays running without the window
receiving any input event.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/tracking/measure_tick_cpu.py [seconds per figure] [build/bundle/zorbel]
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/e2e"))
sys.path.insert(0, os.path.join(HERE, "../../tests/statistics"))
sys.path.insert(0, os.path.join(HERE, "../startup"))
import large_board  # noqa: E402
import pyatspi  # noqa: E402
import stats_desktop as desk  # noqa: E402
from x11 import Display, wait_for, xdotool  # noqa: E402

DEFAULT_BINARY = os.path.join(HERE, "../../build/bundle/zorbel")


def thread_cpu_ns(pid):
    """CPU time of each live thread, in the scheduler's nanoseconds (/proc/PID/stat counts in
    10 ms ticks, too coarse for a few milliseconds a minute)."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[tid] = int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            continue  # a thread that ended meanwhile
    return times


def start(binary, home, accessible=False):
    env = large_board.environment(home, QT_QPA_PLATFORM="xcb")
    if accessible:
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    else:
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    return subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def start_button(binary, home, display):
    """Where "Start tracking" sits in the window, asked once over the accessibility bus."""
    proc = start(binary, home, accessible=True)
    try:
        window = wait_for(lambda: display.top_level(proc.pid, "Zorbel", viewable=True), timeout=20)
        button = desk.find(desk.application(proc.pid),
                           lambda n: n.name == "Start tracking" and n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y, _, _ = display.geometry(window)
        return box.x - x + box.width // 2, box.y - y + box.height // 2
    finally:
        proc.kill()
        proc.wait()


def tracking(home):
    with open(os.path.join(home, ".config", "zorbel", "preferences.ini")) as f:
        return "session_ckpt_started_at_ms" in f.read()


def per_minute(pid, away, seconds):
    """CPU per minute while the pointer nudges back and forth at `away`, outside the window.
    Threads are read every second, so one that ends (a pool thread that expires) still counts
    up to its last reading, and one that starts counts from zero."""
    first = thread_cpu_ns(pid)
    last = dict(first)
    began = time.monotonic()
    step = 0
    while time.monotonic() - began < seconds:
        xdotool("mousemove", away[0] + step % 2, away[1])
        step += 1
        time.sleep(1)
        last.update(thread_cpu_ns(pid))
    used_ns = sum(ns - first.get(tid, 0) for tid, ns in last.items())
    return used_ns / 1e6 * 60 / (time.monotonic() - began)


def measure(binary, title, home, display, seconds):
    """Prints the three figures and returns them (ms of CPU per minute)."""
    offset = start_button(binary, home, display)
    proc = start(binary, home)
    try:
        window = wait_for(lambda: display.top_level(proc.pid, "Zorbel", viewable=True), timeout=20)
        x, y, w, h = display.geometry(window)
        screen = display.root.get_geometry()
        away = (screen.width - 4, screen.height - 4) if x + w < screen.width - 8 else (2, screen.height - 4)
        time.sleep(3)  # past start-up work
        idle = per_minute(proc.pid, away, seconds)
        xdotool("mousemove", x + offset[0], y + offset[1], "click", "1")
        if not wait_for(lambda: tracking(home), timeout=15):
            raise SystemExit("tracking did not start (no checkpoint written)")
        xdotool("mousemove", *away)
        time.sleep(3)
        shown = per_minute(proc.pid, away, seconds)
        display.request_close(window)  # close to the tray (the first-run default)
        if not wait_for(lambda: not display.is_viewable(window), timeout=10):
            raise SystemExit("the window did not hide")
        time.sleep(3)
        hidden = per_minute(proc.pid, away, seconds)
    finally:
        proc.kill()
        proc.wait()
    print(f"{title}:")
    print(f"  not tracking, window shown: {idle:6.1f} ms CPU per minute")
    print(f"  tracking, window shown:     {shown:6.1f} ms CPU per minute")
    print(f"  tracking, hidden in tray:   {hidden:6.1f} ms CPU per minute", flush=True)
    return idle, shown, hidden


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 60.0
    binary = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else DEFAULT_BINARY)
    display = Display()
    print(f"binary: {binary}; {seconds:g} s per figure")
    with tempfile.TemporaryDirectory() as home:
        desk.create_database(home)
        measure(binary, "fresh database", home, display, seconds)
    with tempfile.TemporaryDirectory() as home:
        large_board.create(home, binary)
        measure(binary, "large board (50 x 10, 100,000 sessions)", home, display, seconds)


if __name__ == "__main__":
    main()
