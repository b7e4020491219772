#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zorbel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh default
exec build/bundle/zorbel "$@"
