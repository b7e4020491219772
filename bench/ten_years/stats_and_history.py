#!/usr/bin/python3
"""The statistics and the history of a busy period on ten years of heavy use
(bench/ten_years/fixture.py). Measures only; asserts nothing.

- statistics: the screen opened, then the period switched day, week, month a few times; the UI
  thread's worst block for each, from the press until the screen has been calm for a second.
- history: the statistics moved to the busy month (21,000 sessions), its history opened with the
  screen's Sessions button: the time until the first rows show, the worst block and the resident
  memory's growth; then the list scrolled to its end with the keyboard (End, then Page Down) and
  the worst block of that. A history that does not answer within the cap is cut there and said
  so, with the program's CPU share and resident memory at the cut.

Run inside the test environment, after a build:
    tests/support/test-env.sh bench/ten_years/stats_and_history.py [build/bundle/zorbel] [cap seconds] [--tiny]
"""
import datetime
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixture  # noqa: E402
import program  # noqa: E402
import ui_block  # noqa: E402
from program import xdotool  # noqa: E402

PERIODS = ("Day", "Week", "Month")


def sessions_card(app):
    """The figure of the statistics' Sessions card, once the figures are shown."""
    card = program.search(app, lambda n: n.name == "Sessions" and n.getRole() not in program.BUTTONS
                          and bool(n.description))
    return "".join(ch for ch in card.description if ch.isdigit()) if card else None


def settle(p, began, cap):
    return began, program.calm(p, quiet=1.0, cap=cap)


def statistics(p, app, cap):
    spans = []
    began = time.monotonic()
    program.press(app, "Statistics")
    program.find(app, lambda n: sessions_card(app) is not None, timeout=cap)
    spans.append(("open the statistics", settle(p, began, cap)))
    for period in PERIODS * 2:
        button = program.find(app, program.named(period, program.BUTTONS), timeout=cap)
        began = time.monotonic()
        button.queryAction().doAction(0)
        spans.append((f"switch to {period}", settle(p, began, cap)))
    return spans


def months_back(facts):
    year, month = facts["busy_month"]
    today = datetime.date.today()
    return (today.year - year) * 12 + today.month - month


def to_busy_month(p, app, facts, cap):
    program.press(app, "Month")
    program.calm(p, cap=cap)
    for _ in range(months_back(facts)):
        program.press(app, "Previous period")
        program.calm(p, cap=cap)
    wanted = str(facts["busy_month_sessions"])
    shown = program.find(app, lambda n: sessions_card(app) == wanted, timeout=cap) is not None
    if not shown:
        raise SystemExit(f"the statistics did not reach the busy month (Sessions: {sessions_card(app)})")


def history(p, app, facts, cap):
    """Rows of (label, value) for the table."""
    to_busy_month(p, app, facts, cap)
    before = ui_block.rss_mib(p.pid)
    ui_block.reset_peak(p.pid)
    began = time.monotonic()
    program.press(app, "Sessions")
    row = program.find(app, lambda n: program.HISTORY_ROW.match(n.name or "") is not None, timeout=cap,
                       interval=0.02)
    shown = time.monotonic()
    label = f"open the history of the busy month ({facts['busy_month_sessions']:,} sessions)"
    if row is None:
        cpu = ui_block.cpu_share(p.pid)
        samples = p.samples()
        worst, over50, over16, _ = ui_block.figures(samples, began, time.monotonic())
        return [(label, f"did not answer within {cap:.0f} s: {cpu * 100:.0f} % CPU, resident "
                 f"{ui_block.rss_mib(p.pid):.0f} MiB ({ui_block.rss_mib(p.pid) - before:+.0f}), peak "
                 f"{ui_block.peak_mib(p.pid):.0f} MiB; worst block so far {worst:.0f} ms")]
    opened = program.calm(p, cap=cap)
    grown, peak = ui_block.rss_mib(p.pid) - before, ui_block.peak_mib(p.pid) - before
    # To the end with the keyboard, from the first row: End, then Page Down as far as it goes.
    program.click(row)
    scroll_began = time.monotonic()
    xdotool("key", "End")
    xdotool("key", "--delay", "50", *["Next"] * 20)
    scrolled = program.calm(p, cap=cap)
    samples = p.samples()
    return [
        (label, f"first rows after {(shown - began) * 1000:.0f} ms; "
                + ui_block.describe(samples, began, opened).split(" (")[0]),
        ("  resident growth when open / peak", f"{grown:+.0f} MiB / {peak:+.0f} MiB"),
        ("scroll to the end (End, 20 x Page Down)", ui_block.describe(samples, scroll_began, scrolled).split(" (")[0]),
    ]


def main():
    binary, words, tiny = program.arguments()
    cap = float(words[0]) if words else (30 if tiny else 120)
    sizes = fixture.Sizes.tiny() if tiny else fixture.Sizes()
    display = program.Display()
    print(f"binary: {binary}; {sizes}; cut after {cap:.0f} s")
    with tempfile.TemporaryDirectory() as home:
        facts = fixture.create(home, binary, sizes)
        p = program.Program(binary, home, display)
        try:
            app = p.app()
            program.find(app, lambda n: program.BOARD_ROW.match(n.name or "") is not None, timeout=cap)
            program.calm(p, cap=cap)
            spans = statistics(p, app, cap)
            rows = history(p, app, facts, cap)
            samples = p.samples()
        finally:
            p.kill()
    program.table("statistics (UI thread, from the press until calm for 1 s)",
                  [(label, ui_block.describe(samples, began, end).split(" (")[0] + f", calm after "
                    f"{(end - began - 1) * 1000:.0f} ms") for label, (began, end) in spans])
    program.table("history of the busy month", rows)


if __name__ == "__main__":
    main()
