#!/usr/bin/env bash
# Saves a picture of the window for README.md, filled with the example
# project, the HTML template and out/ as the output folder: docs/window.png,
# or the path given. Installs what is missing (scripts/setup.sh), builds the
# window's grab test in build/ (or $QUORVEX_BUILD_DIR) and needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-docs/window.png}")
build=${QUORVEX_BUILD_DIR:-build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# step COMMAND...: runs quietly; when it fails, shows all it printed.
step() { "$@" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }; }

bash scripts/setup.sh
step cmake -S . -B "$build" -G Ninja -DQUORVEX_BUILD_APP=ON -DQUORVEX_BUILD_TESTS=ON
step cmake --build "$build" --target app_window_grab_test
mkdir -p "$(dirname "$out")"
rm -f "$out"
step env QT_QPA_PLATFORM=offscreen QUORVEX_SOURCE_DIR="$PWD" QUORVEX_SCREENSHOT="$out" \
  "$build/app/app_window_grab_test"
# The test skips without saving when the screen is not at 96 DPI.
[[ -f "$out" ]] || { cat "$log" >&2; echo "screenshot-window.sh: no picture was saved" >&2; exit 1; }
echo "$out"
