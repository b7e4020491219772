#!/usr/bin/env bash
# Cross-compiles the Windows host files that need no Qt with mingw-w64, with warnings as errors,
# links them into an executable together with the resource script, and checks that the icon,
# manifest and version strings made it into the executable. Then checks the syntax of the files
# that need Qt, and of the host files that reach them, as Windows sees them, against this machine's Qt
# headers (given as a colon-separated list), and the same for the application library's Windows
# backends: no Windows Qt is at hand, so this proves the code
# and its use of the Qt and Win32 APIs, not a Windows link. Exit 77 (skipped) without mingw-w64.
set -euo pipefail
source_dir=$1
out=$2
qt_include_dirs=${3:-}

cxx=""
for candidate in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++; do
  if command -v "$candidate" >/dev/null; then cxx=$candidate; break; fi
done
windres=$(command -v x86_64-w64-mingw32-windres || true)
if [ -z "$cxx" ] || [ -z "$windres" ]; then
  echo "mingw-w64 is not installed: the Windows files were not compiled"
  exit 77
fi

# Every file under host/windows whose source and header stay clear of Qt, plus the portable rules.
sources=("$source_dir/host/win32_rules.cpp")
qt_sources=()
for file in "$source_dir"/host/windows/*.cpp; do
  header=${file%.cpp}.h
  if grep -qE '#include <Q|#include <q' "$file" "$header" 2>/dev/null; then
    qt_sources+=("$file")
    continue
  fi
  sources+=("$file")
done
sources+=("$source_dir/tests/host/windows_files_main.cpp")

rm -rf "$out"
mkdir -p "$out"
# The include roots the build gives: the engine's and the host's hold only their own folder, the
# application's code reaches the engine through the engine's root, and none sees the repository.
roots="$out/include-roots"
mkdir -p "$roots/engine" "$roots/host"
ln -s "$source_dir/engine" "$roots/engine/engine"
ln -s "$source_dir/host" "$roots/host/host"
host_includes=(-I"$roots/host" -I"$roots/engine")
app_includes=(-I"$source_dir/app" -I"$roots/engine")
objects=()
for file in "${sources[@]}"; do
  object="$out/$(basename "${file%.cpp}").o"
  echo "compiling ${file#"$source_dir"/}"
  "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror -DUNICODE -D_UNICODE "${host_includes[@]}" -c "$file" -o "$object"
  objects+=("$object")
done
echo "compiling host/windows/zorbel.rc"
"$windres" -I"$source_dir/host/windows" -O coff "$source_dir/host/windows/zorbel.rc" -o "$out/zorbel_rc.o"
"$cxx" -o "$out/zorbel_windows_files.exe" "${objects[@]}" "$out/zorbel_rc.o" \
  -luser32 -lshell32 -ladvapi32 -lole32 -ldwmapi -lwtsapi32

# The version strings are UTF-16 in the executable, the manifest is UTF-8.
texts=$(strings -a -el "$out/zorbel_windows_files.exe"; strings -a "$out/zorbel_windows_files.exe")
for text in "1.1.2+7" "zorbel.exe" "Zorbel" "PerMonitorV2" "asInvoker" "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"; do
  grep -qF -- "$text" <<<"$texts" || { echo "missing from the executable's resources: $text"; exit 1; }
done
# Icon group 101 (resource type 14, id 0x65).
objdump_out=$(x86_64-w64-mingw32-objdump -p "$out/zorbel_windows_files.exe")
grep -A2 'Entry: ID: 0x00000e' <<<"$objdump_out" | grep -q 'Entry: ID: 0x000065' ||
  { echo "missing from the executable's resources: icon group 101"; exit 1; }
echo "ok: ${#objects[@]} files compiled and linked with $cxx"

[ -n "$qt_include_dirs" ] || exit 0
qt_flags=()
IFS=: read -ra dirs <<<"$qt_include_dirs"
for dir in "${dirs[@]}"; do
  # Only Qt's own headers: the Linux C library and mkspecs must not replace mingw's.
  case $dir in *mkspecs*) ;; */qt6 | */qt6/*) qt_flags+=(-isystem "$dir") ;; esac
done
for file in "${qt_sources[@]}" "$source_dir"/host/{platform_backends,engine_window,main}.cpp; do
  echo "checking ${file#"$source_dir"/} against the Qt headers"
  "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror -DUNICODE -D_UNICODE "${host_includes[@]}" "${qt_flags[@]}" \
    -fsyntax-only "$file"
done
echo "ok: ${#qt_sources[@]} Windows files and the host files that use them pass the syntax check"

# The application library's Windows backends (login-start entry, hot key, clocks), and the factories that
# choose them, as Windows sees them.
app_windows=("$source_dir"/app/core/platform/windows/*.cpp "$source_dir"/app/core/utils/windows/*.cpp "$source_dir"/app/core/platform/{autostart_entry,global_shortcut_backend}.cpp)
for file in "${app_windows[@]}"; do
  echo "checking ${file#"$source_dir"/} against the Qt headers"
  "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror -DUNICODE -D_UNICODE "${app_includes[@]}" "${qt_flags[@]}" \
    -fsyntax-only "$file"
done
echo "ok: ${#app_windows[@]} Windows files of the application library pass the syntax check"

# The symbols the engine and the sound player look up by name must be exported from the DLLs.
check_exports() {
  local file=$1
  shift
  local object
  object="$out/$(basename "${file%.cpp}").entry.o"
  echo "checking the exports of ${file#"$source_dir"/}"
  "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror "${app_includes[@]}" "${qt_flags[@]}" -c "$file" \
    -o "$object"
  local directives
  # No .drectve section at all means nothing is exported.
  directives=$({ x86_64-w64-mingw32-objdump -s -j .drectve "$object" 2>/dev/null || true; } | sed -n 's/^ [0-9a-f]\{4\} .\{35\} *//p' | tr -d '\n')
  for symbol in "$@"; do
    grep -qF -- "-export:\"$symbol\"" <<<"$directives" || { echo "not exported from the DLL: $symbol"; exit 1; }
  done
}
check_exports "$source_dir/app/main.cpp" zorbel_app_main
check_exports "$source_dir/app/features/break_reminder/sound_module/media_sound_module.cpp" \
  zorbel_sound_create zorbel_sound_play zorbel_sound_destroy
echo "ok: the application library's and the sound module's entry points are exported on Windows"
