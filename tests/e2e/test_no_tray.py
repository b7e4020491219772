"""On a desktop without a system tray, closing the real zorbel with close-to-tray on must not make
its window vanish: it stays on screen (minimised where a window manager can do so) and the program
keeps running. Runs on a second X server of its own, without trayer. Run by CTest inside
tests/support/test-env.sh."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from test_desktop_shell import BINARY  # noqa: E402
from x11 import Display, wait_for  # noqa: E402


def free_display():
    for n in range(150, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise RuntimeError("no free display number")


class NoTrayTest(unittest.TestCase):
    def setUp(self):
        self.name = free_display()
        self.xvfb = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-ac"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.home = tempfile.mkdtemp(prefix="zorbel-home-")
        self.x = wait_for(self._connect, timeout=30)
        self.assertIsNotNone(self.x, "the second X server did not start")

    def _connect(self):
        try:
            return Display(self.name)
        except Exception:
            return None

    def tearDown(self):
        self.zorbel.kill()
        self.zorbel.wait()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()

    def test_close_to_tray_without_a_tray_keeps_the_window(self):
        config = os.path.join(self.home, ".config", "zorbel")
        os.makedirs(config)
        with open(os.path.join(config, "preferences.ini"), "w") as f:
            f.write("[General]\nfirst_run_done=true\nclose_to_tray=true\n")
        env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/.config",
                   XDG_DATA_HOME=f"{self.home}/.local/share", DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        self.zorbel = subprocess.Popen([BINARY], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        window = wait_for(lambda: self.x.top_level(self.zorbel.pid, "Zorbel", viewable=True))
        self.assertIsNotNone(window, "no window")
        self.x.request_close(window)
        time.sleep(1.0)
        self.assertIsNone(self.zorbel.poll(), "the program must keep running")
        self.assertTrue(self.x.is_viewable(window), "the window vanished with no tray to bring it back")


if __name__ == "__main__":
    unittest.main()
