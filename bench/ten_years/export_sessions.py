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
import ui_block  # noqa: E402
from program import wait_for  # noqa: E402


def export(p, app, action, target, cap):
    field = program.open_file_dialog(p, app, action, cap)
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
    binary, cap, sizes, display = program.capped_arguments(300)
    with tempfile.TemporaryDirectory() as home:
        fixture.create(home, binary, sizes)
        results, samples = program.on_settings(binary, home, display, cap, lambda p, app: [
            (action, export(p, app, action, os.path.join(home, name), cap))
            for action, name in (("Export CSV", "ten-years.csv"), ("Export JSON", "ten-years.json"))])
    program.table(f"export of every session ({sizes.sessions:,}), from Save until calm for 1 s",
                  [(action, f"{said}; " + ui_block.describe(samples, began, end).split(" (")[0])
                   for action, (began, end, said) in results])


if __name__ == "__main__":
    main()
