#!/usr/bin/env bash
# Runs a command inside a throw-away desktop: Xvfb + trayer, private session and system D-Bus
# buses, a PulseAudio daemon with a null sink, and a temporary HOME/XDG tree. Everything it
# starts is stopped by PID on exit.
set -euo pipefail

root=$(mktemp -d /tmp/zorbel-test-env.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT

export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
export XDG_CACHE_HOME=$root/home/.cache XDG_RUNTIME_DIR=$root/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY

# X server: pick a free display number.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -ac >"$root/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 1200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || { echo "test-env: Xvfb did not start" >&2; cat "$root/xvfb.log" >&2; exit 1; }

# An X11 system tray, so tray icons can dock.
trayer --edge top --align right --widthtype request --height 24 --transparent false >"$root/trayer.log" 2>&1 &
pids+=($!)

# Private D-Bus buses. Tests own names on the "system" bus too, so it uses the session policy.
# The services the buses may start are the machine's own, less any notification server: tests
# that need one run a fake, and a desktop's server (KDE's comes with its compositor) would answer
# in its place, or keep a call waiting while it fails to start without its desktop.
mkdir -p "$root/dbus-services"
for service in /usr/share/dbus-1/services/*.service; do
  [ -e "$service" ] || continue
  grep -qx 'Name=org.freedesktop.Notifications' "$service" || ln -s "$service" "$root/dbus-services/"
done
cat >"$root/dbus-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=$root</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$root/dbus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$root/dbus-bus.conf" --nofork --nopidfile --address="unix:path=$root/session_bus" >"$root/dbus-session.log" 2>&1 &
pids+=($!)
dbus-daemon --config-file="$root/dbus-bus.conf" --nofork --nopidfile --address="unix:path=$root/system_bus" >"$root/dbus-system.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/session_bus"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$root/system_bus"
for _ in $(seq 100); do [ -S "$root/session_bus" ] && [ -S "$root/system_bus" ] && break; sleep 0.05; done

# The accessibility bus (AT-SPI), so end-to-end tests find controls by their accessible names.
# The launcher runs the bus daemon and ends it when it is stopped itself.
atspi_launcher=/usr/libexec/at-spi-bus-launcher
if [ -x "$atspi_launcher" ]; then
  "$atspi_launcher" --launch-immediately >"$root/at-spi.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.05
  done
fi

# Sound: a PulseAudio daemon of our own with a null sink as default.
export PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse
if command -v pulseaudio >/dev/null; then
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-native-protocol-unix" \
    --load="module-null-sink sink_name=zorbel_null norewinds=1" \
    --load="module-always-sink" >"$root/pulse.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl set-default-sink zorbel_null >/dev/null 2>&1 || true
fi
export ZORBEL_TEST_ENV=1

set +e
"$@"
status=$?
exit $status
