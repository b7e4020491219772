#!/usr/bin/python3
"""A restore of a backup of every stored session (1,000,000 on ten years of heavy use,
bench/ten_years/fixture.py) chosen through Settings -> Data and the open dialog, as a user does:
the time from Open to the message that the restore waits for a restart (the backup checked,
copied beside the database and checked again), the UI thread's worst block meanwhile, and the
growth of the resident memory's peak. Measures only; asserts nothing.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/ten_years/restore_staging.py [build/bundle/zorbel] [cap seconds] [--tiny]
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixture  # noqa: E402
import program  # noqa: E402
import ui_block  # noqa: E402

STAGED = "Restored — restart the app to load it"


def stage(p, app, backup, cap):
    field = program.open_file_dialog(p, app, "Restore", cap)
    field.queryEditableText().setTextContents(backup)
    open_button = program.find(app, program.named("Open", program.BUTTONS), timeout=cap)
    program.calm(p, cap=cap)
    before = ui_block.rss_mib(p.pid)
    ui_block.reset_peak(p.pid)
    began = time.monotonic()
    open_button.queryAction().doAction(0)
    # One search at a time, so the benchmark asks the UI thread little while the restore runs.
    staged = program.find(app, lambda n: n.name == STAGED, timeout=cap, interval=0.2)
    done = time.monotonic()
    if staged is None:
        return began, done, (f"no restart message within {cap:.0f} s: {ui_block.cpu_share(p.pid) * 100:.0f} % CPU, "
                             f"peak resident {ui_block.peak_mib(p.pid) - before:+.0f} MiB")
    calm = program.calm(p, cap=cap)
    return began, calm, (f"staged after {(done - began) * 1000:.0f} ms, "
                         f"peak resident {ui_block.peak_mib(p.pid) - before:+.0f} MiB")


def main():
    binary, cap, sizes, display = program.capped_arguments(300)
    with tempfile.TemporaryDirectory() as home:
        fixture.create(home, binary, sizes)
        backup = os.path.join(home, "ten-years-backup.sqlite")
        shutil.copyfile(fixture.database_path(home), backup)
        size = os.path.getsize(backup) / 1e6
        (began, end, said), samples = program.on_settings(binary, home, display, cap,
                                                          lambda p, app: stage(p, app, backup, cap))
    program.table(f"restore of a backup of every session ({sizes.sessions:,}), from Open until calm for 1 s",
                  [(f"restore staged ({size:.1f} MB)",
                    f"{said}; " + ui_block.describe(samples, began, end).split(" (")[0])])


if __name__ == "__main__":
    main()
