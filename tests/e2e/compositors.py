"""Headless Wayland compositors for the end-to-end tests: Debian's weston (no idle protocol, no
xdg-activation) and sway (wlroots: org_kde_kwin_idle and xdg-activation). Each is started with
its own socket and stopped by its PID."""
import json
import os
import shutil
import subprocess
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

    def activation_token(self):
        """An xdg-activation token, asked for as a launcher does before it starts a program."""
        tool = os.environ["ZORBEL_ACTIVATION_TOKEN_TOOL"]
        out = subprocess.run([tool], env=dict(os.environ, WAYLAND_DISPLAY=self.socket), capture_output=True,
                             text=True, timeout=10)
        return out.stdout.strip() if out.returncode == 0 else None
