"""The Syncthing pair the sync end-to-end test stands on: two real daemons on loopback carry a
file written on one side to the other, then its removal, and make no conflict copy. Needs no
display; run by CTest like the other end-to-end tests."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from syncthing_pair import FOLDER_ID, SyncthingPair, poll  # noqa: E402


class SyncthingHarnessTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pair = SyncthingPair()
        cls.pair.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.pair.close()

    def test_files_written_and_removed_on_either_side_follow_without_conflict_copies(self):
        pair = self.pair
        # Only loopback and the two of them: no discovery or relay was ever started.
        for daemon in pair.daemons:
            status = daemon.get("/rest/system/status")
            self.assertNotIn("discoveryStatus", status)
            self.assertEqual(status.get("connectionServiceStatus", {}).keys(),
                             {f"tcp://127.0.0.1:{daemon.sync_port}"}, status)
            for address in status.get("lastDialStatus", {}):
                self.assertTrue(address.startswith("tcp://127.0.0.1:"), status)

        cases = (("written on alpha", 0, 1, os.path.join("Zorbel", "one", "journal-0001.log")),
                 ("written on beta", 1, 0, os.path.join("Zorbel", "two", "status.json")))
        for label, source, target, name in cases:
            with self.subTest(label):
                path = os.path.join(pair.folder(source), name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(b"1 00000000 {}\n" * 100)
                pair.wait_until_in_sync()
                copy = os.path.join(pair.folder(target), name)
                self.assertTrue(os.path.isfile(copy), f"{name} did not reach the other side")
                with open(copy, "rb") as f:
                    self.assertEqual(f.read(), b"1 00000000 {}\n" * 100)

        # An append (what a journal does) arrives whole.
        path = os.path.join(pair.folder(0), "Zorbel", "one", "journal-0001.log")
        with open(path, "ab") as f:
            f.write(b"2 00000000 {}\n")
        pair.wait_until_in_sync()
        with open(os.path.join(pair.folder(1), "Zorbel", "one", "journal-0001.log"), "rb") as f:
            self.assertTrue(f.read().endswith(b"1 00000000 {}\n2 00000000 {}\n"))

        os.remove(os.path.join(pair.folder(1), "Zorbel", "two", "status.json"))
        pair.wait_until_in_sync()
        self.assertFalse(os.path.exists(os.path.join(pair.folder(0), "Zorbel", "two", "status.json")),
                         "the removal did not follow")
        self.assertEqual(pair.conflict_copies(), {})

    def test_the_watcher_carries_a_file_without_a_scan_request(self):
        # What Zorbel relies on: it never asks Syncthing for anything, the folder is watched.
        pair = self.pair
        path = os.path.join(pair.folder(1), "watched.txt")
        with open(path, "w") as f:
            f.write("seen")
        copy = os.path.join(pair.folder(0), "watched.txt")
        def arrived():
            with open(copy) as f:
                return f.read() == "seen"
        self.assertTrue(poll(arrived, timeout=120),
                        "the watcher did not carry the file:\n" + pair.describe())
        self.assertEqual(pair.daemons[0].get("/rest/db/status", folder=FOLDER_ID).get("errors"), 0)


if __name__ == "__main__":
    unittest.main()
