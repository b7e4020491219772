"""Zorbel as a user installs it: `cmake --install` into a prefix and into a staging root
(DESTDIR), the installed program started through its bin/zorbel link from a tree it may not write
to, the desktop entry and AppStream file through their validators, the Debian package's contents
and dependencies; and the installed program on a bare desktop (no icon theme, tray, notification
service or sound server) still tracking. Run by CTest inside tests/support/test-env.sh."""
import configparser
import glob
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import dbus

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import atspi  # noqa: E402
import pyatspi  # noqa: E402
import test_no_tray  # noqa: E402
import test_wayland  # noqa: E402
from test_desktop_shell import ZorbelProcess, ZorbelTestCase  # noqa: E402
from x11 import wait_for  # noqa: E402

BUILD = os.environ["ZORBEL_BUILD_DIR"]
VERSION = os.environ["ZORBEL_VERSION"]
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
CPACK = os.environ.get("CPACK_COMMAND", "cpack")
APP_ID = "dev.zorbel.Zorbel"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
# Relative to the prefix; what the program needs at run time and what a desktop reads.
INSTALLED_FILES = [
    "lib/zorbel/zorbel",
    "lib/zorbel/lib/libzorbel_engine.so",
    "lib/zorbel/data/libapp.so",
    "lib/zorbel/data/libzorbel_sound.so",
    "lib/zorbel/data/assets/logo/logo.png",
    "lib/zorbel/data/assets/sound/notification-sound.mp3",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
] + [f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES]


def cmake_install(prefix, destdir=None):
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir:
        env["DESTDIR"] = destdir
    result = subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"cmake --install failed:\n{result.stdout}\n{result.stderr}")


def snapshot(tree):
    """Every path under tree with its type, mode, size, modification time and link target."""
    entries = {}
    for directory, dirs, files in os.walk(tree):
        for name in dirs + files:
            path = os.path.join(directory, name)
            st = os.lstat(path)
            target = os.readlink(path) if stat.S_ISLNK(st.st_mode) else None
            entries[os.path.relpath(path, tree)] = (st.st_mode, st.st_size, st.st_mtime_ns, target)
    return entries


def set_writable(tree, writable):
    """chmod -R a-w (or u+w back). Root may still write; callers also compare snapshots."""
    paths = [tree]
    for directory, dirs, files in os.walk(tree):
        paths += [os.path.join(directory, n) for n in dirs + files]
    for path in paths:
        if os.path.islink(path):
            continue
        mode = os.lstat(path).st_mode
        os.chmod(path, (mode | stat.S_IWUSR) if writable else (mode & ~0o222))


# Root ignores file modes: there the tree is also bind-mounted read-only in a mount namespace of
# the program's own, where the system allows it. The shell execs the program, keeping its pid.
READ_ONLY_MOUNT = 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && exec "$2"'


def read_only_mount_works(tree):
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return False
    probe = subprocess.run(["unshare", "-m", "sh", "-c", READ_ONLY_MOUNT, "sh", tree, "/bin/true"],
                           capture_output=True)
    return probe.returncode == 0


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


def runpaths(path):
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    return re.findall(r"\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]", out)


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser


class InstallTest(ZorbelTestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zorbel-install-")
        cls.prefix = os.path.join(cls.tmp, "prefix")
        cls.root = os.path.join(cls.tmp, "root")
        cmake_install(cls.prefix)
        cmake_install("/usr", destdir=cls.root)
        cls.trees = {"prefix": cls.prefix, "DESTDIR": os.path.join(cls.root, "usr")}

    @classmethod
    def tearDownClass(cls):
        for tree in cls.trees.values():
            set_writable(tree, True)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_layout_link_and_runpaths(self):
        for name, tree in self.trees.items():
            with self.subTest(tree=name):
                missing = [f for f in INSTALLED_FILES if not os.path.isfile(os.path.join(tree, f))]
                self.assertEqual(missing, [])
                link = os.path.join(tree, "bin", "zorbel")
                self.assertTrue(os.path.islink(link))
                self.assertEqual(os.readlink(link), "../lib/zorbel/zorbel")
                self.assertEqual(os.path.realpath(link), os.path.realpath(os.path.join(tree, "lib/zorbel/zorbel")))
                for n in ICON_SIZES:
                    self.assertEqual(png_size(os.path.join(tree, f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png")),
                                     (n, n))
                # The tree must work wherever it lands: only $ORIGIN-relative search paths.
                for binary in ("lib/zorbel/zorbel", "lib/zorbel/data/libapp.so"):
                    paths = runpaths(os.path.join(tree, binary))
                    self.assertTrue(paths, f"{binary} has no RUNPATH")
                    for entry in paths:
                        for part in entry.split(":"):
                            self.assertTrue(part.startswith("$ORIGIN"), f"{binary}: {entry}")

    def test_installed_program_starts_from_a_read_only_tree(self):
        for name, tree in self.trees.items():
            with self.subTest(tree=name):
                set_writable(tree, False)
                before = snapshot(tree)
                program = os.path.join(tree, "bin", "zorbel")
                mounted = read_only_mount_works(tree)
                print(f"{name}: read-only by {'bind mount' if mounted else 'file modes'}", file=sys.stderr)
                if mounted:
                    p = ZorbelProcess(self.home, binary="unshare",
                                      args=["-m", "sh", "-c", READ_ONLY_MOUNT, "sh", tree, program])
                else:
                    p = ZorbelProcess(self.home, binary=program)
                self.processes.append(p)
                window = wait_for(lambda: self.x.top_level(p.pid, "Zorbel", viewable=True), timeout=30)
                self.assertIsNotNone(window, f"no window; stderr: {p.wait(timeout=1)[1]}")
                # The home screen comes from libapp.so in data/: it loaded.
                app = atspi.application(p.pid)
                self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
                self.assertIsNotNone(atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON),
                                     f"no home screen; buttons: {atspi.names(app, pyatspi.ROLE_PUSH_BUTTON)}")
                # Docks group the window under the desktop entry by its WM_CLASS.
                entry = desktop_entry(os.path.join(tree, f"share/applications/{APP_ID}.desktop"))
                self.assertEqual(window.get_wm_class(), (entry["Desktop Entry"]["StartupWMClass"],) * 2)
                p.proc.send_signal(signal.SIGTERM)
                code, err = p.wait(timeout=15)
                self.assertEqual(code, 0, err)
                self.assertEqual(snapshot(tree), before, "the program changed its installed tree")

    def test_desktop_entry_and_metainfo_pass_their_validators(self):
        share = os.path.join(self.prefix, "share")
        desktop = os.path.join(share, "applications", f"{APP_ID}.desktop")
        metainfo = os.path.join(share, "metainfo", f"{APP_ID}.metainfo.xml")
        for command in (["desktop-file-validate", desktop], ["appstreamcli", "validate", "--no-net", metainfo]):
            with self.subTest(command=command[0]):
                result = subprocess.run(command, capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        entry = desktop_entry(desktop)
        main = entry["Desktop Entry"]
        self.assertEqual((main["Exec"], main["Icon"], main["Categories"]), ("zorbel", APP_ID, "Office;ProjectManagement;"))
        self.assertTrue(main["Comment"] and main["Comment[fr]"])
        action = entry[f"Desktop Action {main['Actions'].rstrip(';')}"]
        self.assertEqual((action["Name"], action["Exec"]), ("Start or stop tracking", "zorbel --toggle"))
        self.assertTrue(action["Name[fr]"])
        with open(metainfo, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(f'<release version="{VERSION}"', text)
        for shot in ("tracker", "statistics-week", "history", "settings"):
            self.assertIn(f"/screenshots/{shot}.png</image>", text)
            self.assertTrue(os.path.exists(os.path.join(HERE, "..", "..", "docs", f"{shot}.png")), shot)

    @unittest.skipUnless(shutil.which("dpkg-deb") and shutil.which("dpkg-shlibdeps"), "needs dpkg-dev")
    def test_debian_package_holds_the_tree_and_declares_its_dependencies(self):
        out = os.path.join(self.tmp, "deb")
        result = subprocess.run([CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
        package = os.path.join(out, f"zorbel_{VERSION}_{arch}.deb")
        self.assertTrue(os.path.isfile(package), glob.glob(os.path.join(out, "*.deb")))

        depends = subprocess.run(["dpkg-deb", "-f", package, "Depends"], capture_output=True, text=True,
                                 check=True).stdout
        names = {d.strip().split(" ")[0] for d in depends.split(",")}
        for needed in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6", "libqt6multimedia6",
                       "fonts-material-design-icons-iconfont"):
            self.assertIn(needed, names, depends)
        self.assertFalse([n for n in names if "zorbel" in n], depends)

        listing = subprocess.run(["dpkg-deb", "-c", package], capture_output=True, text=True, check=True).stdout
        paths = {line.split()[5]: line for line in listing.splitlines()}
        for f in INSTALLED_FILES:
            self.assertIn(f"./usr/{f}", paths)
        self.assertIn("./usr/bin/zorbel -> ../lib/zorbel/zorbel", listing)


class BareDesktopTest(unittest.TestCase):
    """No icon theme, no tray, no notification service, no sound server: the installed program
    starts, survives a reminder that can neither be shown nor heard, and stores what it tracked."""

    # Borrowed, not inherited, so those tests do not run twice.
    _connect = test_no_tray.NoTrayTest._connect
    sessions = test_wayland.WaylandTest.sessions

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="zorbel-bare-")
        self.prefix = os.path.join(self.tmp, "prefix")
        cmake_install(self.prefix)
        self.home = os.path.join(self.tmp, "home")
        self.name = test_no_tray.free_display()
        self.xvfb = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-ac"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.x = wait_for(self._connect, timeout=30)
        self.assertIsNotNone(self.x, "the second X server did not start")
        self.zorbel = None

    def tearDown(self):
        if self.zorbel:
            self.zorbel.kill()
        if self.x:
            self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_tracks_without_icon_theme_tray_notifications_or_sound(self):
        bus = dbus.SessionBus()
        self.assertNotIn("org.freedesktop.Notifications", bus.list_names() + bus.list_activatable_names(),
                         "this test needs a session bus without a notification service")
        config = os.path.join(self.home, ".config", "zorbel")
        os.makedirs(config)
        with open(os.path.join(config, "preferences.ini"), "w") as f:
            f.write("[General]\nfirst_run_done=true\nreminder_mode=eyeRest\neye_rest_interval_min=1\n"
                    "language=en\nclose_to_tray=true\n")
        empty = os.path.join(self.tmp, "no-data-dirs")
        os.makedirs(empty)
        stderr_path = os.path.join(self.tmp, "stderr")
        env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/.config", XDG_DATA_HOME=f"{self.home}/.local/share",
                   XDG_DATA_DIRS=empty, DISPLAY=self.name, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", PULSE_SERVER="unix:/nonexistent/pulse/native")
        with open(stderr_path, "w") as err:
            self.zorbel = subprocess.Popen([os.path.join(self.prefix, "bin", "zorbel")], env=env,
                                           stdout=subprocess.DEVNULL, stderr=err)

        def printed():
            with open(stderr_path, errors="replace") as f:
                return f.read()

        window = wait_for(lambda: self.x.top_level(self.zorbel.pid, "Zorbel", viewable=True), timeout=30)
        self.assertIsNotNone(window, printed())
        app = atspi.application(self.zorbel.pid)
        self.assertIsNotNone(app, "zorbel did not join the accessibility bus")
        atspi.press(atspi.find(app, "Start tracking", pyatspi.ROLE_PUSH_BUTTON))
        self.assertIsNotNone(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON), "tracking did not start")

        # The eye-rest reminder is due a minute in: its notification fails, its sound has no device.
        self.assertTrue(wait_for(lambda: "reminder notification failed" in printed(), timeout=80), printed())
        time.sleep(2)
        self.assertIsNone(self.zorbel.poll(), printed())
        atspi.press(atspi.find(app, "Stop", pyatspi.ROLE_PUSH_BUTTON))
        rows = wait_for(self.sessions)
        self.assertEqual(len(rows), 1, rows)
        self.assertGreaterEqual(rows[0][0], 60000, rows)

        self.zorbel.send_signal(signal.SIGTERM)
        self.assertEqual(self.zorbel.wait(timeout=15), 0, printed())


if __name__ == "__main__":
    unittest.main()
