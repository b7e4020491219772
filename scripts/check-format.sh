#!/usr/bin/env bash
# Checks that our C++ sources are formatted as .clang-format says; with --fix, formats them.
# Only files under version control in our own folders: generated code lives in the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=clang-format-16
mode=(--dry-run -Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
mapfile -t files < <(git ls-files -- 'app/*' 'engine/*' 'host/*' 'tests/*' 'bench/*' | grep -E '\.(cpp|h|c)$')
if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format is missing: run scripts/install-deps.sh" >&2
  exit 1
fi
"$clang_format" "${mode[@]}" "${files[@]}"
