#!/usr/bin/env bash
# app/core is the bottom layer: it may not include a feature or the composition root
# (app_bindings, app.h). Prints every offending include and fails when there is one.
#   check_core_layering.sh DIR      checks DIR (app/core)
#   check_core_layering.sh --self-test
#                                   proves the check fails on each kind of breach and passes clean code
set -euo pipefail

forbidden='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\./)*(app/)?(features/|app_bindings\.h|app\.h)'

check() {
  local dir=$1
  [ -d "$dir" ] || { echo "no such directory: $dir" >&2; return 2; }
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "$forbidden" "$dir" || true)
  if [ -n "$hits" ]; then
    echo "app/core must not include features or the composition root:"
    echo "$hits"
    return 1
  fi
  echo "ok: $(grep -rlE --include='*.h' --include='*.cpp' . "$dir" | wc -l) files of $dir include no feature and no composition root"
}

self_test() {
  local tmp
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  mkdir -p "$tmp/clean/widgets"
  printf '#include "core/di/service_registry.h"\n#include <QWidget>\n// see features/ for the screens\n' \
    >"$tmp/clean/widgets/a.cpp"
  check "$tmp/clean" >/dev/null || { echo "self-test: clean code was rejected"; return 1; }
  local breach
  for breach in '#include "features/settings/domain/settings_repository.h"' \
                '  #  include <features/x/y.h>' \
                '#include "app_bindings.h"' \
                '#include "../app_bindings.h"' \
                '#include "app.h"'; do
    rm -rf "$tmp/broken"
    mkdir -p "$tmp/broken/platform"
    cp "$tmp/clean/widgets/a.cpp" "$tmp/broken/platform/b.h"
    printf '%s\n' "$breach" >>"$tmp/broken/platform/b.h"
    if check "$tmp/broken" >/dev/null; then
      echo "self-test: missed the breach: $breach"
      return 1
    fi
  done
  echo "ok: the check rejects every kind of breach and accepts clean code"
}

if [ "${1:-}" = --self-test ]; then self_test; else check "${1:?usage: $0 DIR | --self-test}"; fi
