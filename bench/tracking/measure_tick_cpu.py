#!/usr/bin/python3
"""CPU time of the whole real program per minute, all its threads (schedstat, in nanoseconds),
its wake-ups per minute (voluntary context switches of all its threads: each is a sleep that
something ended) and the X server's CPU time meanwhile:
not tracking with the window shown, tracking with the window shown, and tracking with the window
hidden in the tray; first on a fresh database, then on a large board (50 projects of 10 tasks,
100,000 sessions). With --sync, the same figures on a fresh database with sync off and then on (a
sync folder of its own, which the program watches and polls), one after the other. Measures
only; asserts nothing.

The measured runs go without the accessibility bridge (its events would be counted too; Qt turns
the bridge on whenever QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set at all, so it is unset). The
pointer moves once a second outside the window, so the session stays running without the window
receiving any input event.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/tracking/measure_tick_cpu.py [seconds per figure] [build/bundle/zorbel] [--sync]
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
    """CPU time and voluntary context switches of each live thread: (ns, switches). The time is
    the scheduler's nanoseconds (/proc/PID/stat counts in 10 ms ticks, too coarse for a few
    milliseconds a minute)."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ns = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                switches = next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches"))
            times[tid] = (ns, switches)
        except (FileNotFoundError, ProcessLookupError, StopIteration):
            continue  # a thread that ended meanwhile
    return times


def x_server_pid():
    """The X server of $DISPLAY, when it runs on this machine (Xvfb in the test environment)."""
    display = os.environ.get("DISPLAY", "")
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args and os.path.basename(args[0]).startswith(b"X") and display.encode() in args[1:]:
            return int(pid)
    return None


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
    """CPU (ms), wake-ups and the X server's CPU (ms) per minute while the pointer nudges back
    and forth at `away`, outside the window. Threads are read every second, so one that ends (a
    pool thread that expires) still counts up to its last reading, and one that starts counts
    from zero. The X server's time includes what the pointer moves themselves cost it."""
    server = x_server_pid()
    server_first = thread_cpu_ns(server) if server else {}
    first = thread_cpu_ns(pid)
    last = dict(first)
    began = time.monotonic()
    step = 0
    while time.monotonic() - began < seconds:
        xdotool("mousemove", away[0] + step % 2, away[1])
        step += 1
        time.sleep(1)
        last.update(thread_cpu_ns(pid))
    minutes = (time.monotonic() - began) / 60
    server_last = thread_cpu_ns(server) if server else {}
    used_ns = sum(ns - first.get(tid, (0, 0))[0] for tid, (ns, _) in last.items())
    wakeups = sum(n - first.get(tid, (0, 0))[1] for tid, (_, n) in last.items())
    server_ns = sum(ns - server_first.get(tid, (0, 0))[0] for tid, (ns, _) in server_last.items())
    return used_ns / 1e6 / minutes, wakeups / minutes, (server_ns / 1e6 / minutes if server else float("nan"))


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
    for label, (cpu, wakeups, server) in (("not tracking, window shown", idle), ("tracking, window shown", shown),
                                          ("tracking, hidden in tray", hidden)):
        print(f"  {label + ':':28s} {cpu:6.1f} ms CPU, {wakeups:6.0f} wake-ups, X server {server:6.1f} ms"
              " per minute", flush=True)
    return idle, shown, hidden


def main():
    arguments = [a for a in sys.argv[1:] if a != "--sync"]
    seconds = float(arguments[0]) if arguments else 60.0
    binary = os.path.abspath(arguments[1] if len(arguments) > 1 else DEFAULT_BINARY)
    display = Display()
    print(f"binary: {binary}; {seconds:g} s per figure")
    if "--sync" in sys.argv[1:]:
        for synced in (False, True):
            with tempfile.TemporaryDirectory() as home:
                desk.create_database(home)
                if synced:
                    folder = os.path.join(home, "Sync")
                    os.mkdir(folder)
                    desk.set_preference(home, "sync_folder", folder)
                measure(binary, "fresh database, sync " + ("on" if synced else "off"), home, display, seconds)
        return
    with tempfile.TemporaryDirectory() as home:
        desk.create_database(home)
        measure(binary, "fresh database", home, display, seconds)
    with tempfile.TemporaryDirectory() as home:
        large_board.create(home, binary)
        measure(binary, "large board (50 x 10, 100,000 sessions)", home, display, seconds)


if __name__ == "__main__":
    main()
