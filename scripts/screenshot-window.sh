#!/usr/bin/env bash
# Saves a picture of the window, filled with the example project and the
# HTML template, for README.md: docs/window.png, or the path given. Builds
# what it needs in build/ (or $QUORVEX_BUILD_DIR) and needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-docs/window.png}")
build=${QUORVEX_BUILD_DIR:-build}

cmake -S . -B "$build" -G Ninja -DQUORVEX_BUILD_APP=ON >/dev/null
cmake --build "$build" --target app_window_grab_test >/dev/null
mkdir -p "$(dirname "$out")"
QT_QPA_PLATFORM=offscreen QUORVEX_SOURCE_DIR="$PWD" QUORVEX_SCREENSHOT="$out" \
  "$build/app/app_window_grab_test" >/dev/null
echo "$out"
