#!/usr/bin/python3
"""The board at a heavy user's size: 500 projects of 20 tasks. Launches Zorbel with
`--start NAME` (which starts Zorbel when none runs and returns once it tracks), prints how long
that took, then the resident memory of the running Zorbel a few seconds later, beside the same
figures for an empty profile. Measures only; asserts nothing.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/board/measure_board.py [build/bundle/zorbel] [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../startup"))
import large_board  # noqa: E402

PROJECTS = 500
TASKS = 20
SESSIONS = 20_000
settle_seconds = 3.0


def instance_of(binary, home):
    """The pid of the Zorbel running over `home`, or None."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{pid}/exe") != os.path.realpath(binary):
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"HOME={home}".encode() in f.read().split(b"\0"):
                    return int(pid)
        except OSError:
            continue
    return None


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


def one_run(binary, home, target):
    """(ms until --start returned tracking, resident KiB after settling); --start is skipped
    (None) when target is None and the program is only launched."""
    env = large_board.environment(home)
    started = time.monotonic()
    if target:
        done = subprocess.run([binary, "--start", target], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=60)
        answered = (time.monotonic() - started) * 1000 if done.returncode == 0 else None
        pid = instance_of(binary, home)
        proc = None
    else:
        proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        answered, pid = None, proc.pid
    time.sleep(settle_seconds)
    rss = rss_kib(pid) if pid else None
    if pid:
        os.kill(pid, 9)
    if proc:
        proc.wait()
    else:
        time.sleep(0.3)
    return answered, rss


def measure(binary, home, runs, target):
    one_run(binary, home, None)  # the first run seeds the settings
    answers, rsses = [], []
    for i in range(runs):
        answered, rss = one_run(binary, home, target)
        print(f"  run {i + 1}: --start answered {answered and round(answered)} ms, RSS {rss and rss / 1024:.1f} MiB")
        if answered:
            answers.append(answered)
        if rss:
            rsses.append(rss)
    return (statistics.median(answers) if answers else None), (statistics.median(rsses) if rsses else None)


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    binary = os.path.abspath(arguments[0] if arguments else "build/bundle/zorbel")
    runs = int(arguments[1]) if len(arguments) > 1 else 3
    with tempfile.TemporaryDirectory() as empty, tempfile.TemporaryDirectory() as large:
        print("empty profile:")
        _, empty_rss = measure(binary, empty, runs, None)
        large_board.create(large, binary, projects=PROJECTS, tasks_per_project=TASKS, sessions=SESSIONS)
        print(f"{PROJECTS} projects x {TASKS} tasks:")
        answered, large_rss = measure(binary, large, runs, f"Project {PROJECTS // 2}/Task {PROJECTS // 2}.{TASKS - 1}")
        print(f"median --start answered: {answered and round(answered)} ms")
        print(f"median RSS: empty {empty_rss / 1024:.1f} MiB, board {large_rss / 1024:.1f} MiB "
              f"({large_rss / empty_rss:.2f}x)")


if __name__ == "__main__":
    main()
