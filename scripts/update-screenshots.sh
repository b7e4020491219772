#!/usr/bin/env bash
# Refreshes the README's screenshots (docs/tracker.png, statistics-week.png, history.png,
# settings.png): builds, then runs the first-week walk-through, which takes them from the real
# program inside the private test desktop, writing straight into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh default
export ZORBEL_BUNDLE_DIR=$PWD/build/bundle ZORBEL_SCREENSHOT_DIR=$PWD/docs PYTHONDONTWRITEBYTECODE=1
cd tests/e2e
exec ../support/test-env.sh /usr/bin/python3 -m unittest -v test_walkthrough
