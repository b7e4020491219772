#!/usr/bin/python3
"""Export CSV and JSON of every stored session (1,000,000 on ten years of heavy use,
bench/ten_years/fixture.py) through Settings -> Data and the save dialog, as a user does: the
time from Save to the file in place, the UI thread's worst block meanwhile, and the growth of the
resident memory's peak. Measures only; asserts nothing.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/ten_years/export_sessions.py [build/bundle/zorbel] [cap seconds] [--tiny]
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixture  # noqa: E402
import program  # noqa: E402
import pyatspi  # noqa: E402
import ui_block  # noqa: E402
from program import wait_for  # noqa: E402
from test_data_management import reveal  # noqa: E402


def export(p, app, action, target, cap):
    button = program.find(app, program.named(action, program.BUTTONS), timeout=cap)
    if button is None:
        raise SystemExit(f"no {action} button in the settings")
    field = None
    for _ in range(3):
        reveal(p.display, p.pid, button)
        program.click(button)
        field = program.find(app, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == "File name:",
                             timeout=min(cap, 15))
        if field is not None:
            break
    else:
        raise SystemExit(f"the save dialog of {action} did not open")
    field.queryEditableText().setTextContents(target)
    save = program.find(app, program.named("Save", program.BUTTONS), timeout=cap)
    program.calm(p, cap=cap)
    before = ui_block.rss_mib(p.pid)
    ui_block.reset_peak(p.pid)
    began = time.monotonic()
    save.queryAction().doAction(0)
    written = wait_for(lambda: os.path.exists(target), timeout=cap, interval=0.01)
    done = time.monotonic()
    if not written:
        cpu = ui_block.cpu_share(p.pid)
        return began, time.monotonic(), (f"no file within {cap:.0f} s: {cpu * 100:.0f} % CPU, resident "
                                         f"{ui_block.rss_mib(p.pid):.0f} MiB, peak resident "
                                         f"{ui_block.peak_mib(p.pid) - before:+.0f} MiB")
    calm = program.calm(p, cap=cap)
    return began, calm, (f"file in place after {(done - began) * 1000:.0f} ms ({os.path.getsize(target) / 1e6:.1f} MB), "
                         f"peak resident {ui_block.peak_mib(p.pid) - before:+.0f} MiB")


def main():
    binary, words, tiny = program.arguments()
    cap = float(words[0]) if words else (30 if tiny else 300)
    sizes = fixture.Sizes.tiny() if tiny else fixture.Sizes()
    display = program.Display()
    print(f"binary: {binary}; {sizes}; cut after {cap:.0f} s")
    with tempfile.TemporaryDirectory() as home:
        fixture.create(home, binary, sizes)
        p = program.Program(binary, home, display, cwd=home)
        results = []
        try:
            app = p.app()
            program.find(app, lambda n: program.BOARD_ROW.match(n.name or "") is not None, timeout=cap)
            program.calm(p, cap=cap)
            program.press(app, "Settings")
            for action, name in (("Export CSV", "ten-years.csv"), ("Export JSON", "ten-years.json")):
                results.append((action, export(p, app, action, os.path.join(home, name), cap)))
            samples = p.samples()
        finally:
            p.kill()
    program.table(f"export of every session ({sizes.sessions:,}), from Save until calm for 1 s",
                  [(action, f"{said}; " + ui_block.describe(samples, began, end).split(" (")[0])
                   for action, (began, end, said) in results])


if __name__ == "__main__":
    main()
