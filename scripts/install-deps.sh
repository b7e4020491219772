#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, when any is missing.
# With --compositors, the GNOME and KDE compositors that e2e.wayland_mutter and e2e.wayland_kwin
# run under instead: left out by default because with what KDE's packages recommend (a whole
# Plasma desktop, not needed to run the compositor) they take many minutes on a fresh machine;
# they are installed without those recommendations.
set -euo pipefail

apt_options=()

packages=(
  cmake ninja-build pkg-config clang-16 clang-format-16
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  qcoro-qt6-dev libsqlite3-dev libsqlitecpp-dev sqlite3
  libxcb1-dev libxcb-screensaver0-dev libxcb-sync-dev libxcb-keysyms1-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  fonts-inter fonts-material-design-icons-iconfont
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils x11-xkb-utils trayer xdotool dbus dbus-x11 pulseaudio pulseaudio-utils
  python3 python3-dbus python3-gi python3-xlib python3-pyatspi at-spi2-core
  syncthing
  weston qt6-wayland sway wtype
  libwayland-dev wayland-protocols plasma-wayland-protocols qt6-base-private-dev
  mingw-w64
  dpkg-dev binutils desktop-file-utils appstream librsvg2-bin
)
if [ "${1:-}" = "--compositors" ]; then
  packages=(mutter kwin-wayland wayland-utils)
  apt_options=(--no-install-recommends)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${apt_options[@]}" "${missing[@]}"
