#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside a private test environment:
# Xvfb with a tray, private D-Bus session and system buses, a PulseAudio null sink and a
# temporary HOME, so nothing touches the user's own files or desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
[ "${CI:-}" = "true" ] && preset=ci
scripts/build.sh "$preset"
exec tests/support/test-env.sh ctest --preset "$preset" --timeout 300 "$@"
