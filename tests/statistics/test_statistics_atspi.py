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

    def test_time_per_project_then_per_task_of_the_chosen_project(self):
        today = datetime.date.today()
        desk.create_database(self.home)
        db = sqlite3.connect(desk.database_path(self.home))
        db.execute("INSERT INTO projects (id, name, archived, created_at) VALUES (1, 'Website', 0, 0), "
                   "(2, 'Newsletter', 0, 0)")
        db.execute("INSERT INTO tasks (id, project_id, name, archived, created_at) VALUES (10, 1, 'Landing page', 0, 0)")
        for (hour, minute), minutes, project, task in [((8, 0), 90, 1, 10), ((10, 0), 30, 1, None),
                                                        ((11, 0), 60, 2, None), ((13, 0), 22, None, None)]:
            started = desk.local_ms(today, hour, minute)
            db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, "
                       "created_at) VALUES (?, ?, ?, 0, ?, ?, ?)",
                       (started, started + minutes * 60_000, minutes * 60_000, project, task, started))
        db.commit()
        db.close()
        p = desk.start_accessible(self.home)
        self.processes.append(p)
        app = desk.application(p.pid)
        self.assertIsNotNone(app, "zorbel did not appear on the accessibility bus")
        desk.press(app, "Statistics")

        def rows(names):
            found = [desk.find(app, lambda n, name=name: n.name == name and n.getRoleName() == "list item"
                               and (n.description or "").endswith("%)"), timeout=2) for name in names]
            return None if None in found else [n.description for n in found]

        self.assertEqual(wait_for(lambda: rows(["Website", "Newsletter", "No project"]), timeout=20),
                         ["02:00:00 (59 %)", "01:00:00 (30 %)", "00:22:00 (11 %)"])
        panel_rows = [n for n in desk.walk(app) if n.getRoleName() == "list item"
                      and (n.description or "").endswith("%)")]
        self.assertEqual([n.name for n in panel_rows], ["Website", "Newsletter", "No project"],
                         "not largest first")

        desk.press(app, "Website", role="list item")
        self.assertEqual(wait_for(lambda: rows(["Landing page", "No task"]), timeout=20),
                         ["01:30:00 (75 %)", "00:30:00 (25 %)"])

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
