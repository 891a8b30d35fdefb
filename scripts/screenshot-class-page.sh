#!/usr/bin/env bash
# Saves a picture of one generated class page for README.md: documents the
# example project with the HTML template, then lets headless Chromium take a
# screenshot of the page of class Canvas (docs/class-page.png, or the path
# given).
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-docs/class-page.png}")
QUORVEX_SETUP_SCREENSHOTS=1 bash scripts/document-example.sh >/dev/null

mkdir -p "$(dirname "$out")"
# A fresh profile folder keeps the picture independent of any user settings.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$profile" \
  --window-size=900,1100 --screenshot="$out" "file://$PWD/out/example/Canvas.htm" 2>/dev/null
echo "$out"
