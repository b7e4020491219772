"""The real program started on a home for a benchmark: its first frame read from its stderr, its
window pinged from the moment it exists (ui_block.Pinger), its controls found over the
accessibility bus by role and name, whatever kind of widget draws them."""
import collections
import os
import re
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/e2e"))
sys.path.insert(0, os.path.join(HERE, "../startup"))
import atspi  # noqa: E402
import large_board  # noqa: E402
import pyatspi  # noqa: E402
import ui_block  # noqa: E402
from x11 import Display, wait_for, xdotool  # noqa: E402,F401 (Display: for the scripts)

DEFAULT_BINARY = os.path.join(HERE, "../../build/bundle/zorbel")
BOARD_ROW = re.compile(r"^Client \d+$")
# A stored session's row: "09:15–09:40, Client 17 · Task 3".
HISTORY_ROW = re.compile(r"^.+–.+, (Client \d+|No project)")
BUTTONS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX)


def arguments():
    """(binary, the other words, whether --tiny was given)."""
    words = [a for a in sys.argv[1:] if not a.startswith("--")]
    binary = os.path.abspath(words[0] if words else DEFAULT_BINARY)
    return binary, words[1:], "--tiny" in sys.argv


def capped_arguments(full_cap):
    """(binary, cut in seconds, the fixture's sizes, the display) of a script run as
    `script [binary] [cut] [--tiny]`, printed."""
    import fixture
    binary, words, tiny = arguments()
    cap = float(words[0]) if words else (30 if tiny else full_cap)
    sizes = fixture.Sizes.tiny() if tiny else fixture.Sizes()
    print(f"binary: {binary}; {sizes}; cut after {cap:.0f} s")
    return binary, cap, sizes, Display()


class Program:
    def __init__(self, binary, home, display, cwd=None, accessible=True):
        self.display = display
        env = large_board.environment(home, QT_QPA_PLATFORM="xcb", ZORBEL_REPORT_FIRST_FRAME="1")
        # Qt turns its bridge on whenever the variable is set at all.
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        if accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.binary, self.env = binary, env
        self.started = time.monotonic()
        self.proc = subprocess.Popen([binary], env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.first_frame = None
        threading.Thread(target=self._read_stderr, daemon=True).start()
        self.window = wait_for(lambda: display.top_level(self.proc.pid, "Zorbel"), timeout=60, interval=0.002)
        if self.window is None:
            self.kill()
            raise SystemExit("the program made no window within 60 s")
        self.window_at = time.monotonic()
        self.pinger = ui_block.Pinger(self.window.id)
        self._app = None

    def _read_stderr(self):
        for line in self.proc.stderr:
            if self.first_frame is None and b"zorbel: first frame" in line:
                self.first_frame = time.monotonic()

    @property
    def pid(self):
        return self.proc.pid

    def app(self, timeout=60):
        if self._app is None:
            self._app = atspi.application(self.pid, timeout=timeout)
            if self._app is None:
                raise SystemExit("the program did not join the accessibility bus")
        return self._app

    def samples(self):
        return self.pinger.stop()

    def kill(self):
        if getattr(self, "pinger", None):
            self.pinger.stop()
        self.proc.kill()
        self.proc.wait()


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def search(root, predicate, limit=4000):
    """Breadth first, through showing controls only, so the buttons above a long list are found
    before the list's rows are walked. None when the tree changed under the walk or the program
    did not answer."""
    queue = collections.deque([root])
    seen = 0
    try:
        while queue and seen < limit:
            node = queue.popleft()
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is None or not showing(child):
                    continue
                seen += 1
                if predicate(child):
                    return child
                queue.append(child)
    except Exception:
        return None
    return None


def find(root, predicate, timeout=30, interval=0.05):
    return wait_for(lambda: search(root, predicate), timeout=timeout, interval=interval)


def named(name, roles=None):
    return lambda n: n.name == name and (roles is None or n.getRole() in roles)


def press(app, name, timeout=30):
    button = find(app, named(name, BUTTONS), timeout=timeout)
    if button is None:
        raise SystemExit(f"no button {name!r} on the screen")
    button.queryAction().doAction(0)


def click(accessible):
    """A real click in the middle of the control, as a user opens a dialog."""
    x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", x + w // 2, y + h // 2)
    xdotool("click", 1)


def open_file_dialog(p, app, action, cap):
    """Clicks the settings' button of that action (Export CSV, Restore...) and returns the file
    name field of the dialog it opens; a click that came before the button was in place is
    tried again."""
    from test_data_management import reveal
    button = find(app, named(action, BUTTONS), timeout=cap)
    if button is None:
        raise SystemExit(f"no {action} button in the settings")
    for _ in range(3):
        reveal(p.display, p.pid, button)
        click(button)
        field = find(app, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == "File name:", timeout=min(cap, 15))
        if field is not None:
            return field
    raise SystemExit(f"the file dialog of {action} did not open")


def on_settings(binary, home, display, cap, steps):
    """Starts the program on that home (its dialogs opening there), waits for the board to be
    calm, opens the settings and runs steps(program, app); returns what the steps returned and
    the pinger's samples."""
    p = Program(binary, home, display, cwd=home)
    try:
        app = p.app()
        find(app, lambda n: BOARD_ROW.match(n.name or "") is not None, timeout=cap)
        calm(p, cap=cap)
        press(app, "Settings")
        results = steps(p, app)
        return results, p.samples()
    finally:
        p.kill()


def calm(program, quiet=1.0, cap=60.0):
    """Waits until the UI thread has answered every ping within 16 ms for `quiet` seconds, or
    `cap` seconds have passed; returns when that was (the monotonic clock)."""
    began = time.monotonic()
    last_slow = began
    while time.monotonic() - began < cap:
        time.sleep(0.1)
        now = time.monotonic()
        if now - last_slow >= quiet:
            return now
        # The pinger's figures arrive only when it stops: watch the answers from here instead,
        # with one ping of our own through the X server.
        sent = time.monotonic()
        if not _ping_once(program, timeout=0.5):
            last_slow = time.monotonic()
        elif time.monotonic() - sent > 0.016:
            last_slow = time.monotonic()
    return time.monotonic()


_pingers = {}


def _ping_once(program, timeout):
    from Xlib import X, protocol
    d = _pingers.get(program.pid)
    if d is None:
        from Xlib import display as xdisplay
        d = xdisplay.Display()
        d.screen().root.change_attributes(event_mask=X.StructureNotifyMask)
        _pingers[program.pid] = d
    protocols, ping = d.intern_atom("WM_PROTOCOLS"), d.intern_atom("_NET_WM_PING")
    window = d.create_resource_object("window", program.window.id)
    token = int(time.monotonic() * 1000) & 0x7FFFFFFF
    window.send_event(protocol.event.ClientMessage(window=window, client_type=protocols,
                                                   data=(32, [ping, token, program.window.id, 0, 0])))
    d.flush()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        while d.pending_events():
            event = d.next_event()
            if event.type == X.ClientMessage and event.data[1][1] == token:
                return True
        time.sleep(0.002)
    return False


def mib(value):
    return f"{value:7.1f} MiB"


def table(title, rows):
    """Prints rows of (label, value) as a two-column table under a title."""
    print(f"\n{title}")
    width = max(len(label) for label, _ in rows)
    for label, value in rows:
        print(f"  {label:<{width}}  {value}")
    sys.stdout.flush()
