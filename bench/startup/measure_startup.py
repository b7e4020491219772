#!/usr/bin/python3
"""Start-up benchmark of the real program: time from exec to the first rendered frame (drawn off
screen while the window is still hidden), to the window being mapped on screen, and the memory
(PSS) a few seconds after start-up. Measures only; asserts nothing.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/startup/measure_startup.py [build/bundle/zorbel] [runs] [--large-board]
With --large-board the database holds 50 projects of 10 tasks and 100,000 sessions.
"""
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11 import Display  # noqa: E402

import large_board  # noqa: E402

settle_seconds = 3.0


def pss_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return None


def private_kib(pid):
    """(all, dirty) memory that is the process's alone. All counts clean pages too: library code
    and fonts read from disk that no other process happens to map, which the kernel can drop and
    read again at any time and which other programs of the same toolkit share on a desktop. Dirty
    is what the process wrote itself: its heap, its anonymous maps, relocations."""
    fields = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            name, _, rest = line.partition(":")
            if name.startswith("Private_"):
                fields[name] = int(rest.split()[0])
    return (fields["Private_Clean"] + fields["Private_Dirty"] + fields.get("Private_Hugetlb", 0),
            fields["Private_Dirty"] + fields.get("Private_Hugetlb", 0))


def one_run(binary, home, x):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
               ZORBEL_REPORT_FIRST_FRAME="1")
    start = time.monotonic()
    proc = subprocess.Popen([binary], env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
    first_frame = mapped = None
    buffer = b""
    deadline = start + 20
    while (first_frame is None or mapped is None) and time.monotonic() < deadline:
        ready, _, _ = select.select([proc.stderr], [], [], 0.002)
        if ready:
            chunk = os.read(proc.stderr.fileno(), 4096)
            if chunk:
                buffer += chunk
            if first_frame is None and b"zorbel: first frame" in buffer:
                first_frame = (time.monotonic() - start) * 1000
        if mapped is None and x.top_level(proc.pid, "Zorbel", viewable=True):
            mapped = (time.monotonic() - start) * 1000
    time.sleep(settle_seconds)
    pss = pss_kib(proc.pid) if proc.poll() is None else None
    proc.kill()
    proc.wait()
    return first_frame, mapped, pss


def measure(binary, home, runs, x):
    """Prints each run and the medians; returns the medians (first frame ms, mapped ms, PSS KiB)."""
    one_run(binary, home, x)  # first run seeds the settings; measured runs are ordinary later starts
    frames, maps, psses = [], [], []
    for i in range(runs):
        frame, mapped, pss = one_run(binary, home, x)
        if frame and mapped and pss:
            print(f"run {i + 1}: first frame {frame:.1f} ms, window mapped {mapped:.1f} ms, PSS {pss / 1024:.1f} MiB")
            frames.append(frame)
            maps.append(mapped)
            psses.append(pss)
        else:
            print(f"run {i + 1}: incomplete (frame={frame}, mapped={mapped}, pss={pss})")
    medians = (statistics.median(frames) if frames else None, statistics.median(maps) if maps else None,
               statistics.median(psses) if psses else None)
    if frames:
        print(f"median first frame: {medians[0]:.1f} ms over {len(frames)} runs")
        print(f"median window mapped: {medians[1]:.1f} ms")
    if psses:
        print(f"median PSS after {settle_seconds:.0f} s: {medians[2] / 1024:.1f} MiB")
    return medians


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    binary = os.path.abspath(arguments[0] if arguments else "build/bundle/zorbel")
    runs = int(arguments[1]) if len(arguments) > 1 else 7
    with_large_board = "--large-board" in sys.argv
    print(f"binary: {binary}" + (" (large board)" if with_large_board else ""))
    with tempfile.TemporaryDirectory() as home:
        if with_large_board:
            large_board.create(home, binary)
        measure(binary, home, runs, Display())


if __name__ == "__main__":
    main()
