#!/usr/bin/env bash
# Configures and builds with the given preset (default: "default").
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
"$(dirname "$0")/install-deps.sh"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
