"""How long the program's UI thread is blocked, seen from outside: a pinger sends the window an
X `_NET_WM_PING` every 20 ms, as a window manager does to tell a hung window, and Qt answers each
on its UI thread by sending the message back to the root window. A ping's round trip is how long
the UI thread took to get to it. The pinger runs as a process of its own, with its own X
connection, so the benchmark's own accessibility calls never delay it.

Also the process's resident memory: now (VmRSS), its peak (VmHWM), which can be started over, and
its CPU share over a span.
"""
import json
import os
import select
import subprocess
import sys
import time

INTERVAL = 0.020


class Pinger:
    """Pings that window from another process until stop(); the round trips are then read back."""

    def __init__(self, window_id):
        self.proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), str(window_id)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "pinging":
            raise SystemExit("the pinger did not start")
        self.samples = None

    def stop(self):
        """Ends the pinger; returns [(sent, answered or None)] on the monotonic clock."""
        if self.samples is None:
            self.proc.stdin.close()
            self.samples = [tuple(s) for s in json.loads(self.proc.stdout.read())]
            self.proc.wait()
        return self.samples


def blocks(samples, begin, end, threshold):
    """The stalls over the threshold among the pings sent in [begin, end): pings whose round trip
    passed it, those that overlap counted as one stall (a stall of a second holds fifty pings).
    A ping never answered counts until `end`. Returns [(start, length)] in seconds."""
    spans = sorted((sent, (answered if answered is not None else end) - sent)
                   for sent, answered in samples if begin <= sent < end)
    stalls = []
    for sent, trip in spans:
        if trip <= threshold:
            continue
        if stalls and sent <= stalls[-1][0] + stalls[-1][1]:
            start, length = stalls[-1]
            stalls[-1] = (start, max(length, sent + trip - start))
        else:
            stalls.append((sent, trip))
    return stalls


def figures(samples, begin, end):
    """(worst round trip in ms, stalls over 50 ms, stalls over 16 ms, pings sent) in that span."""
    inside = [(s, a) for s, a in samples if begin <= s < end]
    worst = max(((a if a is not None else end) - s for s, a in inside), default=float("nan"))
    return worst * 1000, len(blocks(samples, begin, end, 0.050)), len(blocks(samples, begin, end, 0.016)), len(inside)


def describe(samples, begin, end):
    worst, over50, over16, pings = figures(samples, begin, end)
    return f"worst {worst:7.0f} ms, {over50:3d} over 50 ms, {over16:3d} over 16 ms ({pings} pings)"


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return None


def rss_mib(pid):
    return status_kib(pid, "VmRSS") / 1024


def peak_mib(pid):
    return status_kib(pid, "VmHWM") / 1024


def reset_peak(pid):
    """Starts the peak resident figure over from the present one (Linux's clear_refs 5)."""
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(pid, seconds=2.0):
    """The share of one core the process used over the next seconds, all its threads."""
    first, began = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - first) / (time.monotonic() - began)


def _ping(window_id):
    from Xlib import X, display as xdisplay, protocol
    d = xdisplay.Display()
    root = d.screen().root
    protocols, ping = d.intern_atom("WM_PROTOCOLS"), d.intern_atom("_NET_WM_PING")
    # Qt sends the answer to the root window for the clients that select its structure
    # notification or its substructure redirection; the first is open to any client (the second
    # is the window manager's alone).
    root.change_attributes(event_mask=X.StructureNotifyMask)
    window = d.create_resource_object("window", window_id)
    sent, answered = [], []
    print("pinging", flush=True)
    next_ping = time.monotonic()
    while True:
        now = time.monotonic()
        if now >= next_ping:
            window.send_event(protocol.event.ClientMessage(
                window=window, client_type=protocols, data=(32, [ping, len(sent) + 1, window_id, 0, 0])))
            d.flush()
            sent.append(time.monotonic())
            answered.append(None)
            next_ping += INTERVAL
            if next_ping < now:
                next_ping = now + INTERVAL
        ready, _, _ = select.select([d.fileno(), sys.stdin], [], [], max(0.0, next_ping - time.monotonic()))
        if sys.stdin in ready and not sys.stdin.read(1):
            break
        while d.pending_events():
            event = d.next_event()
            if event.type == X.ClientMessage and event.client_type == protocols:
                values = event.data[1]
                if values[0] == ping and values[2] == window_id and 0 < values[1] <= len(sent):
                    if answered[values[1] - 1] is None:
                        answered[values[1] - 1] = time.monotonic()
    print(json.dumps(list(zip(sent, answered))), flush=True)


if __name__ == "__main__":
    _ping(int(sys.argv[1]))
