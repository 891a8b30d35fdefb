#!/usr/bin/env bash
# Saves two pictures for README.md: documents the example project with the
# HTML template, then lets headless Chromium take a screenshot of the page
# of class Canvas (docs/class-page.png, or the path given) and of the index
# page opened with a search (docs/search.png, beside it, at a phone's width).
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-docs/class-page.png}")
search="$(dirname "$out")/search.png"
bash scripts/document-example.sh >/dev/null

mkdir -p "$(dirname "$out")"
# A fresh profile folder keeps the pictures independent of any user settings.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
flags=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
       --disable-sync --hide-scrollbars --user-data-dir="$profile")
[[ $(id -u) -ne 0 ]] || flags+=(--no-sandbox)
chromium "${flags[@]}" --window-size=900,1100 --screenshot="$out" "file://$PWD/out/example/Canvas.htm" 2>/dev/null
chromium "${flags[@]}" --window-size=500,760 --virtual-time-budget=2000 --screenshot="$search" \
  "file://$PWD/out/example/Shapes.htm?q=shape" 2>/dev/null
echo "$out"
echo "$search"
