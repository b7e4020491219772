"""The real zorbel opens the statistics screen on a seeded database; the figures are read back
through the accessibility bus, as a screen reader would. Run by CTest inside
tests/support/test-env.sh."""
import datetime
import os
import sqlite3
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import stats_desktop as desk  # noqa: E402
from test_desktop_shell import ZorbelTestCase  # noqa: E402
from x11 import wait_for  # noqa: E402


class StatisticsOverAccessibilityTest(ZorbelTestCase):
    def seed(self, rows):
        desk.create_database(self.home)
        db = sqlite3.connect(desk.database_path(self.home))
        for started, active in rows:
            db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) "
                       "VALUES (?, ?, ?, 0, ?)", (started, started + active, active, started))
        db.commit()
        db.close()

    def test_statistics_screen_reports_the_seeded_day(self):
        today = datetime.date.today()
        yesterday = today - datetime.timedelta(days=1)
        self.seed([
            (desk.local_ms(today, 9), 60 * 60_000),
            (desk.local_ms(today, 14, 10), 90 * 60_000),
            (desk.local_ms(yesterday, 10), 180 * 60_000),
        ])
        p = desk.start_accessible(self.home)
        self.processes.append(p)
        app = desk.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not appear on the accessibility bus")
        desk.press(app, "Statistics")

        def card(name):
            node = desk.find(app, lambda n: n.name == name and n.description not in ("", None)
                             and n.getRoleName() != "push button", timeout=2)
            return node.description if node else None

        self.assertEqual(wait_for(lambda: card("Total"), timeout=20), "02:30:00")
        self.assertEqual(card("Sessions"), "2")
        self.assertEqual(card("Busiest"), "14h")
        chart = desk.find(app, lambda n: n.name == "Activity chart")
        self.assertIsNotNone(chart, "no chart")
        self.assertEqual(chart.description, "Busiest 14h, total 02:30:00")
        heatmap = desk.find(app, lambda n: n.name == "Activity of the last 53 weeks" and n.description)
        self.assertIsNotNone(heatmap, "no heatmap")
        self.assertTrue(heatmap.description.endswith("total 05:30:00"), heatmap.description)

    def test_statistics_opened_while_another_process_holds_the_database_show_once_it_lets_go(self):
        today = datetime.date.today()
        self.seed([(desk.local_ms(today, 9), 60 * 60_000)])
        p = desk.start_accessible(self.home)
        self.processes.append(p)
        app = desk.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not appear on the accessibility bus")
        # The home screen has read its board before the lock is taken.
        self.assertIsNotNone(desk.find(app, lambda n: n.name == "Statistics" and n.getRoleName() == "push button"))
        time.sleep(1)
        # Another program holds the file with an exclusive transaction for 12 s.
        holder = desk.hold_database(self.home, 12)
        self.addCleanup(holder.kill)
        desk.press(app, "Statistics")
        holder.wait(timeout=30)
        released = time.monotonic()

        def total():
            node = desk.find(app, lambda n: n.name == "Total" and n.description not in ("", None)
                             and n.getRoleName() != "push button", timeout=1)
            return node.description if node else None

        self.assertEqual(wait_for(total, timeout=10), "01:00:00",
                         "the figures did not follow within seconds of the lock's release")
        print(f"figures shown {time.monotonic() - released:.1f} s after the release", file=sys.stderr)
        self.assertIsNone(desk.find(app, lambda n: n.name == "Retry" and desk.showing(n), timeout=0.5),
                          "an error was left on show beside the figures")


if __name__ == "__main__":
    unittest.main()
