"""Small X11 helpers for driving the real zorbel under Xvfb (no window manager there)."""
import subprocess
import time

from Xlib import X, display as xdisplay, protocol


class Display:
    def __init__(self, name=None):
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self.WM_PROTOCOLS = self.d.intern_atom("WM_PROTOCOLS")
        self.WM_DELETE_WINDOW = self.d.intern_atom("WM_DELETE_WINDOW")
        self.NET_WM_PID = self.d.intern_atom("_NET_WM_PID")

    def close(self):
        self.d.close()

    def windows(self, window=None):
        window = window or self.root
        out = []
        for child in window.query_tree().children:
            out.append(child)
            out.extend(self.windows(child))
        return out

    def name(self, window):
        try:
            value = window.get_full_text_property(self.d.intern_atom("_NET_WM_NAME"))
            return value or window.get_wm_name()
        except Exception:
            return None

    def pid(self, window):
        try:
            prop = window.get_full_property(self.NET_WM_PID, X.AnyPropertyType)
            return prop.value[0] if prop else None
        except Exception:
            return None

    def is_viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except Exception:
            return False

    def top_level(self, pid, title="Zorbel", viewable=None):
        """The top-level window of that process with that title (viewable filter optional)."""
        for w in self.root.query_tree().children:
            if self.pid(w) == pid and self.name(w) == title:
                if viewable is None or self.is_viewable(w) == viewable:
                    return w
        return None

    def geometry(self, window):
        g = window.get_geometry()
        pos = window.translate_coords(self.root, 0, 0)
        return (-pos.x, -pos.y, g.width, g.height)

    def request_close(self, window):
        """What a window manager sends when the user presses the close button."""
        event = protocol.event.ClientMessage(
            window=window, client_type=self.WM_PROTOCOLS,
            data=(32, [self.WM_DELETE_WINDOW, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.d.flush()

    def tray_icons(self, pid):
        """Windows of that process that were docked into the tray (reparented under trayer)."""
        icons = []
        for w in self.root.query_tree().children:
            if self.pid(w) == pid:
                continue
            for child in self.windows(w):
                if self.pid(child) == pid and self.is_viewable(child):
                    icons.append(child)
        return icons


def wait_for(predicate, timeout=15.0, interval=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    return predicate()


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)
