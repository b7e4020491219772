#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside a private test environment:
# Xvfb with a tray, private D-Bus session and system buses, a PulseAudio null sink and a
# temporary HOME, so nothing touches the user's own files or desktop.
#
# With CI=true the GNOME and KDE compositors are installed too (scripts/install-deps.sh
# --compositors) and the suite runs with warnings as errors, then a second time built with
# AddressSanitizer and UndefinedBehaviorSanitizer (the benchmark smoke runs are left out of that
# second pass: they measure the instrumented program, not ours). `--sanitize` runs that second
# pass alone. In CI the formatting of the sources is checked first (scripts/check-format.sh).
#
# `--quick` builds and runs only the in-process tests (labels unit and widget): about a minute
# once built, for day-to-day work. It shares the full run's build folder, so switching between the
# two rebuilds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

run_sanitized() {
  scripts/build.sh sanitize
  tests/support/test-env.sh ctest --preset sanitize --timeout 600 --label-exclude bench "$@"
}

if [ "${1:-}" = "--sanitize" ]; then
  shift
  run_sanitized "$@"
  exit
fi

preset=default
[ "${CI:-}" = "true" ] && preset=ci

if [ "${1:-}" = "--quick" ]; then
  shift
  scripts/build.sh "$preset"
  tests/support/test-env.sh ctest --preset "$preset" --timeout 300 --label-regex '^(unit|widget)$' "$@"
  exit
fi

# Formatting first: a badly formatted tree fails before the long build.
if [ "${CI:-}" = "true" ]; then
  scripts/install-deps.sh
  scripts/check-format.sh
fi
scripts/build.sh "$preset"
# Elsewhere the tests under those compositors are skipped until they are installed.
[ "${CI:-}" = "true" ] && scripts/install-deps.sh --compositors
status=0
tests/support/test-env.sh ctest --preset "$preset" --timeout 300 "$@" || status=$?
if [ "${CI:-}" = "true" ]; then
  run_sanitized "$@" || status=$?
fi
exit "$status"
