#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs all tests: the normal
# build (window included, Qt tests offscreen) and a sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer) of the whole suite, then a
# short run of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# The options are given every time, so that a folder configured earlier with
# others (the cache keeps them) still builds and runs everything.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEX_BUILD_APP=ON -DQUORVEX_BUILD_TESTS=ON -DQUORVEX_SANITIZE=OFF
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUORVEX_BUILD_APP=ON -DQUORVEX_BUILD_TESTS=ON -DQUORVEX_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# A short run of every fuzz target (clang), so that they keep building and
# stay clean; fuzz/run.sh without arguments runs each for 10 minutes.
bash fuzz/run.sh 20
