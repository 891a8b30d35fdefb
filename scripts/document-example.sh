#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds the command line and
# documents the bundled example project with the HTML template into
# out/example, then prints the path of the index page to open.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target quorvex-cli

out=out/example
mkdir -p "$out"
build/cli/quorvex-cli --yes examples/shapes/Shapes.vbp templates/html.qvt "$out"

# The HTML template names the index page after the project's title.
echo "Open: $(realpath "$out/Shapes.htm")"
