#!/usr/bin/python3
"""The whole real program on three years of use (40 projects, 200 tasks, 30,000 sessions):
start-up to the first frame and PSS after start-up; private memory ten seconds after start-up;
PSS and private memory after opening every screen once and going back home, and after opening and
closing the statistics screen 50 more times (a screen left behind or a cache that grows would show
here); CPU per minute while tracking with the window shown and hidden in the tray. Measures only;
asserts nothing.

The memory walk drives the screens over the accessibility bus, so its figures include the
accessibility bridge; the start-up and CPU figures are taken without it.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/whole_program.py [build/bundle/zorbel] [seconds per CPU figure] [--quick]
(--quick: one start-up and three statistics visits, for the test suite's smoke run.)
"""
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
for folder in ("startup", "tracking", "../tests/e2e"):
    sys.path.insert(0, os.path.join(HERE, folder))
import atspi  # noqa: E402
import large_board  # noqa: E402
import measure_startup  # noqa: E402
import measure_tick_cpu  # noqa: E402
import pyatspi  # noqa: E402
from x11 import Display, wait_for  # noqa: E402

PROJECTS, TASKS_PER_PROJECT, SESSIONS = 40, 5, 30_000
QUICK = "--quick" in sys.argv
REPEATS = 3 if QUICK else 50


def press(app, name):
    button = atspi.find(app, name, pyatspi.ROLE_PUSH_BUTTON, timeout=10)
    if button is None:
        raise SystemExit(f"no button {name!r} on the screen")
    atspi.press(button)


def showing(app, name, role=pyatspi.ROLE_PUSH_BUTTON):
    if atspi.find(app, name, role, timeout=10) is None:
        raise SystemExit(f"{name!r} did not appear")


def private_after_start(binary, home, display):
    """Private memory ten seconds after start-up, without the accessibility bridge: what a new
    user's desktop sees."""
    proc = measure_tick_cpu.start(binary, home)
    try:
        wait_for(lambda: display.top_level(proc.pid, "Zorbel", viewable=True), timeout=20)
        time.sleep(10)
        private, dirty = measure_startup.private_kib(proc.pid)
    finally:
        proc.kill()
        proc.wait()
    print(f"{'private memory 10 s after start-up:':41s} {private / 1024:6.1f} MiB, of it dirty {dirty / 1024:6.1f} MiB "
          "(no accessibility bridge)", flush=True)


def settled_memory(pid):
    time.sleep(2)
    return (measure_startup.pss_kib(pid) / 1024, *(kib / 1024 for kib in measure_startup.private_kib(pid)))


def memory_walk(binary, home, display):
    proc = measure_tick_cpu.start(binary, home, accessible=True)
    try:
        wait_for(lambda: display.top_level(proc.pid, "Zorbel", viewable=True), timeout=20)
        app = atspi.application(proc.pid, timeout=20)
        showing(app, "Start tracking")
        after_start = settled_memory(proc.pid)
        # Every screen once: the board, the settings (with the data panel), the statistics and
        # the session history, each closed again.
        for screen, mark in (("Projects & tasks", "Back"), ("Settings", "Back")):
            press(app, screen)
            showing(app, mark)
            press(app, "Back")
            showing(app, "Start tracking")
        press(app, "Statistics")
        press(app, "Sessions")
        time.sleep(1)
        press(app, "Back")
        showing(app, "Sessions")
        press(app, "Back")
        showing(app, "Start tracking")
        after_every_screen = settled_memory(proc.pid)
        for _ in range(REPEATS):
            press(app, "Statistics")
            showing(app, "Sessions")
            press(app, "Back")
            showing(app, "Start tracking")
        after_repeats = settled_memory(proc.pid)
    finally:
        proc.kill()
        proc.wait()
    for label, (pss, private, dirty) in (("after start-up", after_start),
                                         ("after every screen once, back home", after_every_screen),
                                         (f"after {REPEATS} more statistics visits", after_repeats)):
        print(f"{label + ':':41s} PSS {pss:6.1f} MiB, private {private:6.1f} MiB, of it dirty {dirty:6.1f} MiB")
    sys.stdout.flush()


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    binary = os.path.abspath(arguments[0] if arguments else measure_tick_cpu.DEFAULT_BINARY)
    seconds = float(arguments[1]) if len(arguments) > 1 else 60.0
    display = Display()
    print(f"binary: {binary}; {PROJECTS} projects, {PROJECTS * TASKS_PER_PROJECT} tasks, {SESSIONS} sessions")
    with tempfile.TemporaryDirectory() as home:
        large_board.create(home, binary, PROJECTS, TASKS_PER_PROJECT, SESSIONS)
        measure_startup.measure(binary, home, 1 if QUICK else 7, display)
        private_after_start(binary, home, display)
        memory_walk(binary, home, display)
        measure_tick_cpu.measure(binary, "CPU per minute", home, display, seconds)


if __name__ == "__main__":
    main()
