#!/usr/bin/python3
"""Start-up to a usable board on ten years of heavy use (bench/ten_years/fixture.py), against a
profile with one project and no sessions: time from exec to the first frame, to the first board
row painted (the first project's accessible row appears on screen), and to a
`zorbel --start "Client 1"` answered by the running instance; the UI thread's worst block over
the start-up (from the window's creation until it has been calm for a second); resident memory
then. Each run once with the accessibility bridge (which the first row is seen through) and
once without it (what most users run). Measures only; asserts nothing.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/ten_years/startup_board.py [build/bundle/zorbel] [runs] [--tiny]
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixture  # noqa: E402
import program  # noqa: E402
import ui_block  # noqa: E402

CAP = 120


def start_command(binary, env, deadline):
    """Asks the running instance to track "Client 1" until it answers or the deadline passes;
    returns (when it was answered or None, attempts, the last failure's words)."""
    attempts, said = 0, ""
    # The command is an ordinary launch: nothing of the measured instance's reporting.
    env = {k: v for k, v in env.items() if k not in ("ZORBEL_REPORT_FIRST_FRAME", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
    while time.monotonic() < deadline:
        attempts += 1
        done = subprocess.run([binary, "--start", "Client 1"], env=env, capture_output=True, text=True,
                              timeout=CAP)
        if done.returncode == 0:
            return time.monotonic(), attempts, said
        said = (done.stdout + done.stderr).strip().splitlines()[-1:] or [f"exit {done.returncode}"]
        said = said[0]
    return None, attempts, said


def one_run(binary, home, display, accessible):
    p = program.Program(binary, home, display, accessible=accessible)
    figures = {}
    try:
        row_at = None
        if accessible:
            row = program.find(p.app(), lambda n: program.BOARD_ROW.match(n.name or "") is not None, timeout=CAP,
                               interval=0.02)
            row_at = time.monotonic() if row is not None else None
        answered, attempts, said = start_command(binary, p.env, p.started + CAP)
        usable_rss = ui_block.rss_mib(p.pid)
        settled = program.calm(p, quiet=1.0, cap=CAP)
        samples = p.samples()
        figures = {
            "first frame": p.first_frame and (p.first_frame - p.started) * 1000,
            "first board row": row_at and (row_at - p.started) * 1000,
            "--start answered": answered and (answered - p.started) * 1000,
            "--start attempts": attempts, "--start said": said,
            "block": ui_block.figures(samples, p.window_at, settled),
            "rss usable": usable_rss, "rss settled": ui_block.rss_mib(p.pid), "peak": ui_block.peak_mib(p.pid),
            "calm after": (settled - p.started) * 1000,
        }
        # Each run starts from the same board, nothing tracked: the --start is stopped again.
        subprocess.run([binary, "--stop"], env=p.env, capture_output=True, timeout=CAP)
    finally:
        p.kill()
    return figures


def ms(value):
    return f"{value:8.0f} ms" if value else "     none"


def report(title, runs):
    rows = []
    for i, (f, accessible) in enumerate(runs, 1):
        worst, over50, over16, _ = f["block"]
        rows += [
            (f"run {i}, {'with' if accessible else 'no'} accessibility bridge: first frame / first board row / "
             "--start answered",
             f"{ms(f['first frame'])} / {ms(f['first board row']) if accessible else '   unseen'} / "
             f"{ms(f['--start answered'])}"
             + (f" ({f['--start attempts']} tries; before: {f['--start said']})" if f["--start attempts"] > 1 else "")),
            (f"run {i}: UI thread until calm ({f['calm after'] / 1000:.1f} s)",
             f"worst {worst:.0f} ms, {over50} over 50 ms, {over16} over 16 ms"),
            (f"run {i}: resident when usable / calm / peak",
             f"{program.mib(f['rss usable'])} / {program.mib(f['rss settled'])} / {program.mib(f['peak'])}"),
        ]
    program.table(title, rows)


def main():
    binary, words, tiny = program.arguments()
    runs = int(words[0]) if words else (1 if tiny else 3)
    sizes = fixture.Sizes.tiny() if tiny else fixture.Sizes()
    display = program.Display()
    print(f"binary: {binary}; {runs} run(s) each")
    with tempfile.TemporaryDirectory() as home:
        fixture.create_near_empty(home, binary)
        report("one project, no sessions", [(one_run(binary, home, display, accessible), accessible)
                                            for accessible in (True, False) for _ in range(runs)])
    with tempfile.TemporaryDirectory() as home:
        fixture.create(home, binary, sizes)
        results = []
        for accessible in (True, False):
            for _ in range(runs):
                results.append((one_run(binary, home, display, accessible), accessible))
        report(str(sizes), results)


if __name__ == "__main__":
    main()
