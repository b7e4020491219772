"""The real zorbel's window never shows a colour that is not its own while it appears: no black
before the first frame, no light default palette before the dark theme. Launched repeatedly; a few
points of the window are sampled from the moment it becomes viewable. Run by CTest inside
tests/support/test-env.sh."""
import os
import sys
import time
import unittest

from Xlib import X

sys.path.insert(0, os.path.dirname(__file__))
from test_desktop_shell import ZorbelTestCase  # noqa: E402
from x11 import wait_for  # noqa: E402

BACKGROUND = (0x0B, 0x0B, 0x0D)
LAUNCHES = 10
SAMPLE_SECONDS = 0.4


class FirstFrameTest(ZorbelTestCase):
    def pixel(self, window, x, y):
        image = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        b, g, r = image.data[0], image.data[1], image.data[2]
        return (r, g, b)

    def test_the_window_appears_in_its_own_colours(self):
        samples = 0
        for launch in range(LAUNCHES):
            p = self.start()
            window = None
            deadline = time.monotonic() + 15
            # As fast as Xlib can ask: the first viewable moment is the one that matters.
            while window is None and time.monotonic() < deadline:
                window = self.x.top_level(p.pid, "Zorbel", viewable=True)
            self.assertIsNotNone(window, "no viewable window")
            geometry = window.get_geometry()
            w, h = geometry.width, geometry.height
            # Corners and edges of the background, away from any text or control and from the
            # scroll bar's strip at the right edge.
            points = [(4, 4), (w - 20, 4), (4, h - 5), (w - 20, h - 5), (w // 2, h - 5)]
            early = []
            end = time.monotonic() + SAMPLE_SECONDS
            while time.monotonic() < end:
                for x, y in points:
                    try:
                        early.append(((x, y), self.pixel(window, x, y)))
                    except Exception:
                        continue  # unmapped while sampled: nothing shown
            time.sleep(1.5)
            # The app's own colours at each point: the theme's background (what the window shows
            # before its first paint) and what the finished screen paints there.
            final = {point: self.pixel(window, *point) for point in points}
            for point, colour in early:
                samples += 1
                self.assertIn(colour, (BACKGROUND, final[point]), f"launch {launch}: {colour} at {point}")
            p.kill()
        print(f"{samples} samples over {LAUNCHES} launches, all the app's own colours", file=sys.stderr)
        self.assertGreater(samples, LAUNCHES * len(points))


if __name__ == "__main__":
    unittest.main()
