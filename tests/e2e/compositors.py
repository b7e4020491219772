"""Headless Wayland compositors for the end-to-end tests: Debian's weston (no idle protocol, no
xdg-activation), sway (wlroots: org_kde_kwin_idle and xdg-activation), GNOME's mutter (the
org.gnome.Mutter.IdleMonitor service on its session bus, xdg-activation) and KDE's kwin_wayland
(ext-idle-notify-v1, org_kde_kwin_idle and xdg-activation). Each is started with its own socket
(mutter and KWin also with a runtime folder and a session bus of their own) and stopped by its
PID."""
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile

from x11 import wait_for

# sway refuses to run as root (it checks that root cannot be regained): run by root it runs as
# nobody, with a runtime directory of its own; root, running the tests, can still connect to its
# socket.
NOBODY = 65534


class Weston:
    def __init__(self, socket="wayland-zorbel-test"):
        runtime = os.environ["XDG_RUNTIME_DIR"]
        self.socket = os.path.join(runtime, socket)
        self.proc = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--socket={socket}",
                                      "--idle-time=0", "--width=1280", "--height=800"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: os.path.exists(self.socket), timeout=30):
            self.stop()
            raise RuntimeError("weston did not start")

    def env(self):
        """What a client needs to run on this compositor and nowhere else."""
        return {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": self.socket, "DISPLAY": ""}

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()

    def activation_token(self):
        """An xdg-activation token, asked for as a launcher does before it starts a program."""
        tool = os.environ["ZORBEL_ACTIVATION_TOKEN_TOOL"]
        out = subprocess.run([tool], env=dict(os.environ, WAYLAND_DISPLAY=self.socket), capture_output=True,
                             text=True, timeout=10)
        return out.stdout.strip() if out.returncode == 0 else None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        self.proc.wait()


class Sway(Weston):
    def __init__(self):  # noqa: super().__init__ starts weston; sway starts on its own here
        self.dir = tempfile.mkdtemp(prefix="zorbel-sway-")
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(self.dir, "config")
        with open(config, "w") as f:
            # An activation with a valid token brings the window to the front (the default only
            # marks it urgent).
            f.write("output HEADLESS-1 resolution 1280x800\nfocus_on_window_activation focus\n")
        as_nobody = os.geteuid() == 0
        if as_nobody:
            for path in (self.dir, runtime, config):
                os.chown(path, NOBODY, NOBODY)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.dir, "XDG_RUNTIME_DIR": runtime,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        self.log = open(os.path.join(self.dir, "sway.log"), "w")
        drop = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] if as_nobody else []
        self.proc = subprocess.Popen(drop + ["sway", "-c", config], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        # sway names its socket itself (the first free wayland-N).
        sockets = lambda: [n for n in os.listdir(runtime) if n.startswith("wayland-") and not n.endswith(".lock")]
        if not wait_for(sockets, timeout=30):
            with open(os.path.join(self.dir, "sway.log")) as f:
                log = f.read()[-2000:]
            self.stop()
            raise RuntimeError("sway did not start: " + log)
        self.socket = os.path.join(runtime, sockets()[0])
        self.runtime = runtime

    def stop(self):
        super().stop()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def type_key(self):
        """Input as a keyboard would give it: a virtual keyboard (wtype) presses and releases a key."""
        subprocess.run(["wtype", "-k", "XF86Launch9"], env=dict(os.environ, WAYLAND_DISPLAY=self.socket),
                       check=True, timeout=10)

    def swaymsg(self, *args):
        ipc = [n for n in os.listdir(self.runtime) if n.startswith("sway-ipc.")]
        out = subprocess.run(["swaymsg", "-s", os.path.join(self.runtime, ipc[0]), "-r", *args],
                             capture_output=True, text=True, timeout=10, check=True).stdout
        return json.loads(out)

    def views(self):
        """Every window sway shows, by the process that owns it: {"focused": bool, "urgent": bool}."""
        found = {}

        def walk(node):
            if node.get("type") in ("con", "floating_con") and "pid" in node:
                found[node["pid"]] = {"focused": node.get("focused", False), "urgent": node.get("urgent", False)}
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.swaymsg("-t", "get_tree"))
        return found


# Announces the tests' accessibility bus on another session bus, as at-spi-bus-launcher does on a
# desktop's own: Qt 6.4 asks the session bus for it (its AT_SPI_BUS_ADDRESS path never registers
# the application).
A11Y_BUS_ANNOUNCER = r"""
import sys
import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])


class A11yBus(dbus.service.Object):
    @dbus.service.method("org.a11y.Bus", out_signature="s")
    def GetAddress(self):
        return sys.argv[2]


name = dbus.service.BusName("org.a11y.Bus", bus)
announcer = A11yBus(bus, "/org/a11y/bus")
GLib.MainLoop().run()
"""


def a11y_bus_address():
    """The accessibility bus of the test environment."""
    import dbus
    bus = dbus.SessionBus()
    return str(bus.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus"))


class PrivateBus:
    """A session bus of one compositor's own: the services it offers are seen by its clients only."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "bus")
        self.address = "unix:path=" + self.path
        self.proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      f"--address={self.address}"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.announcer = None
        if not wait_for(lambda: os.path.exists(self.path), timeout=10):
            self.stop()
            raise RuntimeError("the private session bus did not start")
        self.announcer = subprocess.Popen([sys.executable, "-c", A11Y_BUS_ANNOUNCER, self.address,
                                           a11y_bus_address()])
        if not wait_for(lambda: self.has("org.a11y.Bus"), timeout=10):
            self.stop()
            raise RuntimeError("the accessibility bus could not be announced on the private session bus")

    def connect(self):
        import dbus
        return dbus.bus.BusConnection(self.address)

    def has(self, name):
        import dbus
        try:
            bus = self.connect()
        except dbus.DBusException:
            return False
        try:
            return bool(bus.name_has_owner(name))
        finally:
            bus.close()

    def stop(self):
        for proc in (self.announcer, self.proc):
            if proc and proc.poll() is None:
                proc.terminate()
            if proc:
                proc.wait()


class DesktopCompositor(Weston):
    """A desktop's compositor in a folder of its own (home, runtime folder, session bus, log)."""
    name = ""
    program = []

    def __init__(self):  # noqa: super().__init__ starts weston
        self.dir = tempfile.mkdtemp(prefix=f"zorbel-{self.name}-")
        self.runtime = os.path.join(self.dir, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.bus = PrivateBus(self.dir)
        socket = f"zorbel-{self.name}"
        self.socket = os.path.join(self.runtime, socket)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.dir, "XDG_RUNTIME_DIR": self.runtime,
               "XDG_CONFIG_HOME": os.path.join(self.dir, ".config"),
               "XDG_DATA_HOME": os.path.join(self.dir, ".local", "share"),
               "XDG_CACHE_HOME": os.path.join(self.dir, ".cache"),
               "DBUS_SESSION_BUS_ADDRESS": self.bus.address}
        self.log_path = os.path.join(self.dir, f"{self.name}.log")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(self.command(socket), env=dict(env, **self.extra_env()), stdout=self.log,
                                     stderr=subprocess.STDOUT)
        if not wait_for(lambda: os.path.exists(self.socket) and self.ready(), timeout=60):
            log = self.read_log()
            self.stop()
            raise RuntimeError(f"{self.name} did not start: {log}")

    def command(self, socket):
        raise NotImplementedError

    def extra_env(self):
        return {}

    def ready(self):
        return True

    def read_log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()[-3000:]

    def env(self):
        """A client of this compositor sees its session bus (and through it the tests' accessibility
        bus)."""
        return dict(super().env(), DBUS_SESSION_BUS_ADDRESS=self.bus.address)

    def stop(self):
        super().stop()
        self.bus.stop()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def kill(self):
        super().kill()
        self.bus.stop()


    def launcher(self):
        """A launcher's window, which takes the focus and asks for a token for the key press the
        user gave it (the only tokens mutter and KWin honour while another window has the focus)."""
        return Launcher(self)

    def globals(self):
        """The Wayland interfaces the compositor offers, as wayland-info lists them."""
        out = subprocess.run(["wayland-info"], env=dict(os.environ, WAYLAND_DISPLAY=self.socket),
                             capture_output=True, text=True, timeout=10, check=True).stdout
        return {line.split("'")[1] for line in out.splitlines() if "interface: '" in line}


class Mutter(DesktopCompositor):
    """GNOME's compositor, headless, with one virtual monitor. Its idle monitor and remote desktop
    services are on its own session bus; input comes through a remote desktop session."""
    name = "mutter"

    def command(self, socket):
        return ["mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor", "1280x800",
                f"--wayland-display={socket}"]

    def extra_env(self):
        # No dconf daemon here: settings stay in memory.
        return {"GSETTINGS_BACKEND": "memory"}

    def ready(self):
        return self.bus.has("org.gnome.Mutter.IdleMonitor") and self.bus.has("org.gnome.Mutter.RemoteDesktop")

    def remote_desktop(self):
        """A remote desktop session, started once: while it runs, the seat has a keyboard."""
        if not getattr(self, "_remote", None):
            import dbus
            self._remote_bus = self.bus.connect()
            service = "org.gnome.Mutter.RemoteDesktop"
            path = self._remote_bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop").CreateSession(
                dbus_interface="org.gnome.Mutter.RemoteDesktop")
            self._remote = dbus.Interface(self._remote_bus.get_object(service, path),
                                          "org.gnome.Mutter.RemoteDesktop.Session")
            self._remote.Start()
        return self._remote

    def type_key(self):
        """Input as a keyboard would give it: a remote desktop session presses and releases a key."""
        import dbus
        launch9 = dbus.UInt32(0x1008FF49)
        self.remote_desktop().NotifyKeyboardKeysym(launch9, True)
        self.remote_desktop().NotifyKeyboardKeysym(launch9, False)

    def launcher(self):
        self.remote_desktop()
        return super().launcher()

    def stop(self):
        if getattr(self, "_remote", None):
            self._remote_bus.close()
        super().stop()


class KWin(DesktopCompositor):
    """KDE's compositor on a virtual framebuffer. As shipped, kwin_wayland carries a file capability
    that a container refuses to execute ("Operation not permitted"); a copy without it runs, under
    the same name (KWin's platform plugin checks the application name)."""
    name = "kwin"

    def command(self, socket):
        binary = os.path.join(self.dir, "bin", "kwin_wayland")
        os.mkdir(os.path.dirname(binary))
        # copyfile and copymode: the capability, an extended attribute, stays behind.
        shutil.copyfile(shutil.which("kwin_wayland"), binary)
        shutil.copymode(shutil.which("kwin_wayland"), binary)
        # KWin offers its fake input protocol only to a program whose desktop entry asks for it.
        self.fake_key = os.environ.get("ZORBEL_FAKE_KEY_TOOL")
        if self.fake_key:
            applications = os.path.join(self.dir, ".local", "share", "applications")
            os.makedirs(applications)
            with open(os.path.join(applications, "zorbel-fake-key.desktop"), "w") as f:
                f.write("[Desktop Entry]\nType=Application\nName=zorbel fake key\nNoDisplay=true\n"
                        f"Exec={os.path.realpath(self.fake_key)}\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
        return [binary, "--virtual", "--socket", socket, "--width", "1280", "--height", "800"]

    def type_key(self):
        """Input as a remote input tool gives it: a key through KDE's fake input protocol."""
        subprocess.run([self.fake_key], env=dict(os.environ, WAYLAND_DISPLAY=self.socket), check=True, timeout=10)

    def ready(self):
        return self.bus.has("org.kde.KWin")


class Launcher:
    def __init__(self, compositor):
        self.compositor = compositor
        self.proc = subprocess.Popen([os.environ["ZORBEL_ACTIVATION_TOKEN_TOOL"], "--from-window"],
                                     env=dict(os.environ, WAYLAND_DISPLAY=compositor.socket),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)

    def line(self, timeout=20):
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        return self.proc.stdout.readline().decode().strip() if ready else ""

    def focused(self):
        return self.line() == "focused"

    def token(self):
        """Presses a key in the launcher's window and gives the token asked for with it."""
        self.compositor.type_key()
        return self.line()

    def close(self):
        self.proc.stdin.close()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()
