#!/usr/bin/python3
"""The statistics and the history of a busy period on ten years of heavy use
(bench/ten_years/fixture.py). Measures only; asserts nothing.

- statistics: the screen opened, then the period switched day, week, month a few times; the UI
  thread's worst block for each, from the press until the screen has been calm for a second.
- history: the statistics moved to a week of the busy month, then to the whole month (21,000
  sessions), each one's history opened with the screen's Sessions button: the time until the
  first rows show, the worst block and the resident memory's growth; then the list scrolled to
  its end with the keyboard (End, then Page Down) and the worst block of that, and back. A
  history that does not answer within the cap is cut there and said so, with the program's CPU
  share and resident memory at the cut.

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
import pyatspi  # noqa: E402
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
    program.wait_for(lambda: sessions_card(app), timeout=cap)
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


def weeks_back(facts):
    """From this week to the busy month's first week that starts on a Monday inside it."""
    first = datetime.date(*facts["busy_month"], 1)
    monday = first + datetime.timedelta(days=-first.weekday() % 7)
    today = datetime.date.today()
    return (today - datetime.timedelta(days=today.weekday()) - monday).days // 7


def go_back(p, app, period, steps, cap):
    """Shows the period that many periods before the present one."""
    program.press(app, period)
    program.calm(p, cap=cap)
    for _ in range(steps):
        program.press(app, "Previous period")
        program.calm(p, cap=cap)


def history(p, app, cap):
    """Opens the history of the period the statistics show and scrolls it to its end. Returns
    [(label, (began, end) for the UI thread's figures, what else to say)]; the last one is cut."""
    count = int(sessions_card(app) or 0)
    label = f"open its history ({count:,} sessions)"
    before = ui_block.rss_mib(p.pid)
    ui_block.reset_peak(p.pid)
    began = time.monotonic()
    program.press(app, "Sessions")
    row = program.find(app, lambda n: program.HISTORY_ROW.match(n.name or "") is not None, timeout=cap,
                       interval=0.02)
    shown = time.monotonic()
    if row is None:
        cpu = ui_block.cpu_share(p.pid)
        return [(label, (began, time.monotonic()),
                 f"did not answer within {cap:.0f} s: {cpu * 100:.0f} % CPU, resident "
                 f"{ui_block.rss_mib(p.pid):.0f} MiB ({ui_block.rss_mib(p.pid) - before:+.0f}), peak "
                 f"{ui_block.peak_mib(p.pid):.0f} MiB")], True
    opened = program.calm(p, cap=cap)
    grown, peak = ui_block.rss_mib(p.pid) - before, ui_block.peak_mib(p.pid) - before
    # To the end with the keyboard, from the first row: End, then Page Down as far as it goes.
    # A list that does not take those keys is scrolled with the mouse wheel instead.
    x, top, w, h = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    program.click(row)
    scroll_began = time.monotonic()
    xdotool("key", "End")
    xdotool("key", "--delay", "50", *["Next"] * 20)
    scrolled = program.calm(p, cap=cap)
    moved = top - row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
    how = "End, 20 x Page Down"
    if moved <= 0:
        xdotool("mousemove", x + w // 2, top + h // 2)
        scroll_began = time.monotonic()
        xdotool("click", "--repeat", "100", "--delay", "20", "5")
        scrolled = program.calm(p, cap=cap)
        moved = top - row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
        how = "keys did not move it; 100 wheel notches"
    back_began = time.monotonic()
    program.press(app, "Back")
    back = program.calm(p, cap=cap)
    return [(label, (began, opened), f"first rows after {(shown - began) * 1000:.0f} ms, resident "
                                     f"{grown:+.0f} MiB, peak {peak:+.0f} MiB"),
            (f"  scroll to the end ({how})", (scroll_began, scrolled), f"the list moved {moved} px"),
            ("  back to the statistics", (back_began, back), "")], False


def histories(p, app, facts, cap):
    """A week of the busy month, then the whole month."""
    rows = []
    for period, steps in (("Week", weeks_back(facts)), ("Month", months_back(facts))):
        began = time.monotonic()
        go_back(p, app, period, steps, cap)
        rows.append((f"statistics: {steps} {period.lower()}s back, to the busy month", (began, time.monotonic()),
                     ""))
        if period == "Month" and sessions_card(app) != str(facts["busy_month_sessions"]):
            raise SystemExit(f"the statistics did not reach the busy month (Sessions: {sessions_card(app)})")
        found, cut = history(p, app, cap)
        rows += found
        if cut:
            break
    return rows


def main():
    binary, cap, sizes, display = program.capped_arguments(120)
    with tempfile.TemporaryDirectory() as home:
        facts = fixture.create(home, binary, sizes)
        p = program.Program(binary, home, display)
        try:
            app = p.app()
            program.find(app, lambda n: program.BOARD_ROW.match(n.name or "") is not None, timeout=cap)
            program.calm(p, cap=cap)
            spans = statistics(p, app, cap)
            rows = histories(p, app, facts, cap)
            samples = p.samples()
        finally:
            p.kill()
    program.table("statistics (UI thread, from the press until calm for 1 s)",
                  [(label, ui_block.describe(samples, began, end).split(" (")[0] + f", calm after "
                    f"{(end - began - 1) * 1000:.0f} ms") for label, (began, end) in spans])
    program.table("history of a busy period", [
        (label, ui_block.describe(samples, *span).split(" (")[0] + (f"; {said}" if said else ""))
        for label, span, said in rows])


if __name__ == "__main__":
    main()
