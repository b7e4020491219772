"""Two real Syncthing daemons on loopback that share one folder, for the end-to-end tests of sync.

Each daemon has a private home (keys, config, index database) under one temporary root, its
GUI/REST API on 127.0.0.1 with an API key, and its sync protocol listening on 127.0.0.1 alone. It
reaches nothing else: global and local discovery, relays, NAT traversal (UPnP and STUN), usage
reporting, crash reporting and upgrades are off, and each knows the other by id at a static
address. The shared folder is rescanned every few seconds and watched with a short delay.

    with SyncthingPair() as pair:
        write(pair.folder(0), ...)
        pair.wait_until_in_sync()

Everything it starts is stopped on exit from the `with` block, a failing test included."""
import ctypes
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ElementTree

FOLDER_ID = "zorbel-e2e"
CONFLICT_MARK = ".sync-conflict-"


def free_port():
    """A TCP port nobody listens on at 127.0.0.1 now. The daemon that gets it binds it moments
    later; `SyncthingPair` starts again on new ports if one was taken meanwhile."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def poll(predicate, timeout, interval=0.25):
    """The predicate's first truthy value within `timeout` seconds, or None. Errors of a daemon
    that is still starting count as not yet."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
            if value:
                return value
        except (OSError, urllib.error.URLError, ValueError):
            pass
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def conflict_copies(root):
    """Every `*.sync-conflict-*` file or folder under `root`, relative to it."""
    found = []
    for directory, folders, files in os.walk(root):
        for name in folders + files:
            if CONFLICT_MARK in name:
                found.append(os.path.relpath(os.path.join(directory, name), root))
    return sorted(found)


class SyncthingError(AssertionError):
    pass


class Daemon:
    """One Syncthing: its home, its ports, its process and its REST API."""

    def __init__(self, root, name):
        self.name = name
        self.home = os.path.join(root, f"{name}-home")
        self.shared = os.path.join(root, f"{name}-folder")
        self.log_path = os.path.join(root, f"{name}.log")
        self.api_key = f"zorbel-e2e-{name}-{os.urandom(8).hex()}"
        self.gui_port = None
        self.sync_port = None
        self.process = None
        self.device_id = None
        self._log = None

    def generate(self):
        """Keys and a first config, without a default folder; the device id comes from them."""
        os.makedirs(self.shared, exist_ok=True)
        result = subprocess.run(["syncthing", "generate", f"--home={self.home}", "--no-default-folder",
                                 "--skip-port-probing"], env=self._environment(), capture_output=True, text=True,
                                timeout=120)
        if result.returncode != 0:
            raise SyncthingError(f"syncthing generate failed for {self.name}: {result.stdout}{result.stderr}")
        self.device_id = ElementTree.parse(self._config_path()).getroot().find("device").get("id")

    def choose_ports(self):
        self.gui_port, self.sync_port = free_port(), free_port()

    def configure(self, peer):
        """Rewrites the generated config: loopback only, nothing outside reached, the peer at its
        static address, the one shared folder. Both have chosen their ports."""
        tree = ElementTree.parse(self._config_path())
        root = tree.getroot()
        gui = root.find("gui")
        gui.set("tls", "false")
        _set(gui, "address", f"127.0.0.1:{self.gui_port}")
        _set(gui, "apikey", self.api_key)
        options = root.find("options")
        for key, value in (("listenAddress", f"tcp://127.0.0.1:{self.sync_port}"),
                           ("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                           ("relaysEnabled", "false"), ("natEnabled", "false"), ("stunKeepaliveStartS", "0"),
                           ("stunKeepaliveMinS", "0"), ("startBrowser", "false"), ("urAccepted", "-1"),
                           ("urSeen", "3"), ("autoUpgradeIntervalH", "0"), ("crashReportingEnabled", "false"),
                           ("restartOnWakeup", "false"), ("setLowPriority", "false"),
                           # The peer is dialled again this often while it is not connected: the
                           # second daemon may come up after the first's first try.
                           ("reconnectionIntervalS", "1"), ("announceLANAddresses", "false")):
            _set(options, key, value)
        # The announce server and the STUN server lists are emptied as well, so no name is looked up.
        for key in ("globalAnnounceServer", "stunServer"):
            for element in options.findall(key):
                options.remove(element)
        for element in root.findall("device") + root.findall("folder"):
            root.remove(element)
        position = 0
        for device_id, name, address in ((self.device_id, self.name, "dynamic"),
                                         (peer.device_id, peer.name, f"tcp://127.0.0.1:{peer.sync_port}")):
            device = ElementTree.Element("device", {"id": device_id, "name": name, "compression": "metadata",
                                                    "introducer": "false"})
            _set(device, "address", address)
            _set(device, "autoAcceptFolders", "false")
            root.insert(position, device)
            position += 1
        folder = ElementTree.Element("folder", {
            "id": FOLDER_ID, "label": "Zorbel e2e", "path": self.shared, "type": "sendreceive",
            "rescanIntervalS": "5", "fsWatcherEnabled": "true", "fsWatcherDelayS": "1", "ignorePerms": "false",
            "autoNormalize": "true"})
        _set(folder, "filesystemType", "basic")
        # A hand-written folder without it reads as 0, where a conflict makes no copy and the older
        # edit is silently dropped: the tests' "no conflict copy" would then prove nothing.
        _set(folder, "maxConflicts", "10")
        for device_id in (self.device_id, peer.device_id):
            ElementTree.SubElement(folder, "device", {"id": device_id, "introducedBy": ""})
        root.insert(position, folder)
        tree.write(self._config_path())

    def start(self):
        self._log = open(self.log_path, "ab")
        self.process = subprocess.Popen(
            ["syncthing", "serve", f"--home={self.home}", "--no-browser", "--no-restart", "--no-upgrade",
             "--no-default-folder", "--skip-port-probing", f"--gui-address=http://127.0.0.1:{self.gui_port}",
             f"--gui-apikey={self.api_key}"],
            env=self._environment(), stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT,
            start_new_session=True, preexec_fn=_end_with_parent)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_until_answering(self, timeout):
        return poll(lambda: self.running() and self.get("/rest/system/ping").get("ping") == "pong", timeout)

    def stop(self):
        """Asks the daemon to shut down, then ends it: the process started is Syncthing's monitor,
        which runs the daemon as its child, so what is left of either goes by its process group."""
        if self.process is None:
            return
        if self.process.poll() is None:
            try:
                self.post("/rest/system/shutdown")
            except (OSError, urllib.error.URLError, ValueError):
                pass
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        if self._log:
            self._log.close()
            self._log = None

    def log_tail(self, lines=40):
        try:
            with open(self.log_path, errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""

    # The REST API.
    def get(self, path, **query):
        return self._request("GET", path, query)

    def post(self, path, **query):
        return self._request("POST", path, query)

    def _request(self, method, path, query):
        url = f"http://127.0.0.1:{self.gui_port}{path}"
        if query:
            url += "?" + "&".join(f"{k}={urllib.request.quote(str(v))}" for k, v in query.items())
        request = urllib.request.Request(url, method=method, headers={"X-API-Key": self.api_key})
        with urllib.request.urlopen(request, timeout=60) as response:
            body = response.read()
        return json.loads(body) if body.strip() else {}

    def _config_path(self):
        return os.path.join(self.home, "config.xml")

    def _environment(self):
        # Its own HOME too, so nothing of the user's (or the test's) Syncthing is read; no proxy.
        env = {key: value for key, value in os.environ.items() if "proxy" not in key.lower()}
        env.update(HOME=self.home, STNOUPGRADE="1", STNORESTART="1", STNODEFAULTFOLDER="1")
        return env


def _end_with_parent():
    """In Syncthing's monitor before it runs: it gets SIGTERM when the test ends without stopping
    it (a test killed at its time limit), on which it stops the daemon it runs and exits, so no
    daemon outlives the run."""
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _set(parent, tag, text):
    element = parent.find(tag)
    if element is None:
        element = ElementTree.SubElement(parent, tag)
    element.text = text
    return element


class SyncthingPair:
    """Two daemons that share one folder. `folder(i)` is daemon i's copy of it."""

    def __init__(self, root=None, connect_timeout=120):
        self._own_root = root is None
        self.root = root or tempfile.mkdtemp(prefix="zorbel-syncthing-")
        self.connect_timeout = connect_timeout
        self.daemons = [Daemon(self.root, "alpha"), Daemon(self.root, "beta")]

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def folder(self, index):
        return self.daemons[index].shared

    def start(self):
        if shutil.which("syncthing") is None:
            raise SyncthingError("syncthing is not installed (scripts/install-deps.sh installs it)")
        for daemon in self.daemons:
            daemon.generate()
        # A port taken between its choice and the daemon's bind makes that daemon fail to listen:
        # start again on new ports rather than wait for a connection that cannot come.
        for attempt in range(3):
            a, b = self.daemons
            a.choose_ports()
            b.choose_ports()
            a.configure(b)
            b.configure(a)
            for daemon in self.daemons:
                daemon.start()
            if all(daemon.wait_until_answering(60) for daemon in self.daemons) and self._listening():
                break
            for daemon in self.daemons:
                daemon.stop()
        else:
            raise SyncthingError("the Syncthing daemons did not come up:\n" + self.logs())
        if not poll(self.connected, self.connect_timeout):
            raise SyncthingError("the Syncthing daemons did not connect to each other:\n" + self.logs())

    def _listening(self):
        # The sync listener opens a little after the REST API.
        def bound():
            for daemon in self.daemons:
                with socket.create_connection(("127.0.0.1", daemon.sync_port), timeout=5):
                    pass
            return True
        return poll(bound, 30)

    def connected(self):
        for daemon, peer in zip(self.daemons, reversed(self.daemons)):
            connection = daemon.get("/rest/system/connections")["connections"].get(peer.device_id, {})
            if not connection.get("connected"):
                return False
            # Only ever loopback.
            if not connection.get("address", "").startswith("127.0.0.1:"):
                raise SyncthingError(f"{daemon.name} reached {peer.name} at {connection.get('address')}")
        return True

    def scan(self):
        """A scan of the shared folder on both sides; the REST call returns once it is done."""
        for daemon in self.daemons:
            daemon.post("/rest/db/scan", folder=FOLDER_ID)

    def in_sync(self):
        """Both sides idle with nothing to pull, each holding all the other has, and both with the
        same global view of the folder."""
        statuses = []
        for daemon, peer in zip(self.daemons, reversed(self.daemons)):
            status = daemon.get("/rest/db/status", folder=FOLDER_ID)
            if status.get("state") != "idle" or status.get("needTotalItems", 1) != 0 or status.get("errors", 0):
                return False
            completion = daemon.get("/rest/db/completion", folder=FOLDER_ID, device=peer.device_id)
            if completion.get("completion") != 100 or completion.get("needItems", 1) != 0:
                return False
            statuses.append(status)
        keys = ("globalFiles", "globalDirectories", "globalDeleted", "globalBytes")
        return all(statuses[0].get(k) == statuses[1].get(k) for k in keys)

    def wait_until_in_sync(self, timeout=180):
        """Scans both sides (so what was just written is seen), then waits until both agree. On a
        loaded machine a pull can take a while: the timeout is generous, the polling fast."""
        deadline = time.monotonic() + timeout
        self.scan()
        if not poll(self.in_sync, max(1.0, deadline - time.monotonic())):
            raise SyncthingError("the two folders did not come in sync:\n" + self.describe())

    def describe(self):
        lines = []
        for daemon in self.daemons:
            try:
                status = daemon.get("/rest/db/status", folder=FOLDER_ID)
                lines.append(f"{daemon.name}: {json.dumps(status, sort_keys=True)}")
            except (OSError, urllib.error.URLError, ValueError) as e:
                lines.append(f"{daemon.name}: no status ({e})")
        return "\n".join(lines) + "\n" + self.logs()

    def logs(self):
        return "\n".join(f"--- {d.name} ({d.log_path})\n{d.log_tail()}" for d in self.daemons)

    def conflict_copies(self):
        return {daemon.name: conflict_copies(daemon.shared) for daemon in self.daemons
                if conflict_copies(daemon.shared)}

    def close(self):
        for daemon in self.daemons:
            daemon.stop()
        if self._own_root:
            shutil.rmtree(self.root, ignore_errors=True)
