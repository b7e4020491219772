"""Finding and driving the real zorbel's controls over AT-SPI, by the names a screen reader
reads. Needs the accessibility bus of tests/support/test-env.sh and a zorbel started with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (ZorbelProcess does that)."""
import pyatspi

from x11 import wait_for


def application(pid, timeout=15.0):
    """The accessible application of that process, once it has joined the bus, or None."""
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue  # an application that left the bus meanwhile
        return None
    return wait_for(find, timeout=timeout)


def _showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def find(app, name, role=None, timeout=15.0):
    """The first showing control below app with exactly that accessible name (and that role, a
    pyatspi.ROLE_* constant, when given), or None."""
    def search():
        try:
            return pyatspi.findDescendant(
                app, lambda a: a is not None and a.name == name and (role is None or a.getRole() == role)
                and _showing(a))
        except Exception:
            return None  # the tree changed under the walk; look again
    return wait_for(search, timeout=timeout)


def names(app, role):
    """The accessible names of every control of that role, for failure messages."""
    return [a.name for a in pyatspi.findAllDescendants(app, lambda a: a is not None and a.getRole() == role)]


def press(accessible):
    """Runs the control's first action: for a button, what a click does."""
    accessible.queryAction().doAction(0)
