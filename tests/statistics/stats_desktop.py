"""Drives the real zorbel's statistics screen: seeds a database with the application's own
schema, starts the program with Qt's accessibility bridge on, and finds controls over the
accessibility bus. Shared by the end-to-end test and the screenshot tool."""
import configparser
import datetime
import os
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from test_desktop_shell import ZorbelProcess  # noqa: E402
from x11 import wait_for  # noqa: E402

import pyatspi  # noqa: E402


def local_ms(day, hour, minute=0):
    return int(datetime.datetime.combine(day, datetime.time(hour, minute)).timestamp() * 1000)


def database_path(home):
    return os.path.join(home, ".local", "share", "zorbel", "zorbel.sqlite")


def create_database(home):
    """A first run creates the database (and the preferences) with the application's own schema."""
    first = ZorbelProcess(home)
    try:
        if not wait_for(lambda: os.path.exists(database_path(home)), timeout=20):
            raise AssertionError("zorbel created no database")
        time.sleep(1)
    finally:
        first.kill()


def hold_database(home, seconds):
    """Another process that holds the database with an exclusive transaction for that long (or
    until it is killed), as a backup or sync tool may. Returns once the lock is taken."""
    holder = subprocess.Popen(
        [sys.executable, "-c",
         "import sqlite3, sys, time\n"
         "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
         "db.execute('BEGIN EXCLUSIVE')\n"
         "print('locked', flush=True)\n"
         "time.sleep(float(sys.argv[2]))\n"
         "db.execute('COMMIT')\n",
         database_path(home), str(seconds)],
        stdout=subprocess.PIPE, text=True)
    if holder.stdout.readline().strip() != "locked":
        holder.kill()
        raise AssertionError("the database could not be locked")
    return holder


def set_preference(home, key, value):
    path = os.path.join(home, ".config", "zorbel", "preferences.ini")
    parser = configparser.ConfigParser()
    parser.optionxform = str
    parser.read(path)
    if not parser.has_section("General"):
        parser.add_section("General")
    parser["General"][key] = str(value)
    with open(path, "w") as f:
        parser.write(f, space_around_delimiters=False)


def set_language(home, code):
    set_preference(home, "language", code)


def start_accessible(home):
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    try:
        return ZorbelProcess(home)
    finally:
        del os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"]


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:  # a node may vanish while the screen changes
            continue
        yield from walk(child, depth + 1)


def application(pid):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    return wait_for(find, timeout=30)


def showing(node):
    """Whether the control is on screen: a screen keeps some of its parts hidden until needed."""
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(root, predicate, timeout=20):
    return wait_for(lambda: next((n for n in walk(root) if predicate(n)), None), timeout=timeout)


def press(root, name, role="push button"):
    button = find(root, lambda n: n.name == name and n.getRoleName() == role, timeout=5)
    if button is None:
        raise AssertionError(f"no {role} named {name!r}")
    button.queryAction().doAction(0)


def save_png(display, path, box=None):
    """The screen, or the (x, y, width, height) box of it, as an RGB PNG (no imaging library
    needed)."""
    root = display.screen().root
    g = root.get_geometry()
    if box is None:
        box = (0, 0, g.width, g.height)
    # A window larger than the screen, or partly off it, is taken as far as the screen shows it.
    x0, y0 = max(box[0], 0), max(box[1], 0)
    width, height = min(box[2], g.width - x0), min(box[3], g.height - y0)
    from Xlib import X
    raw = root.get_image(x0, y0, width, height, X.ZPixmap, 0xFFFFFFFF).data
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = raw[y * width * 4:(y + 1) * width * 4]
        for x in range(width):
            b, gr, r = line[4 * x], line[4 * x + 1], line[4 * x + 2]
            rows += bytes((r, gr, b))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        f.write(chunk(b"IEND", b""))
