#!/usr/bin/python3
"""Start-up benchmark of the real program: time from exec to the first painted frame, and the
memory (PSS) a few seconds after start-up. Measures only; asserts nothing.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/startup/measure_startup.py [build/bundle/zorbel] [runs]
"""
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bundle/zorbel")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
settle_seconds = 3.0


def pss_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return None


def one_run(home):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
               ZORBEL_REPORT_FIRST_FRAME="1")
    start = time.monotonic()
    proc = subprocess.Popen([binary], env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
    first_frame = None
    buffer = b""
    deadline = start + 20
    while first_frame is None and time.monotonic() < deadline:
        ready, _, _ = select.select([proc.stderr], [], [], 0.5)
        if ready:
            chunk = os.read(proc.stderr.fileno(), 4096)
            if not chunk:
                break
            buffer += chunk
            if b"zorbel: first frame" in buffer:
                first_frame = (time.monotonic() - start) * 1000
    time.sleep(settle_seconds)
    pss = pss_kib(proc.pid) if proc.poll() is None else None
    proc.kill()
    proc.wait()
    return first_frame, pss


def main():
    print(f"binary: {binary}")
    with tempfile.TemporaryDirectory() as home:
        one_run(home)  # first run seeds the settings; measured runs are ordinary later starts
        frames, psses = [], []
        for i in range(runs):
            frame, pss = one_run(home)
            print(f"run {i + 1}: first frame {frame:.1f} ms, PSS {pss / 1024:.1f} MiB" if frame and pss
                  else f"run {i + 1}: no frame or no PSS (frame={frame}, pss={pss})")
            if frame:
                frames.append(frame)
            if pss:
                psses.append(pss)
        if frames:
            print(f"median first frame: {statistics.median(frames):.1f} ms over {len(frames)} runs")
        if psses:
            print(f"median PSS after {settle_seconds:.0f} s: {statistics.median(psses) / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
