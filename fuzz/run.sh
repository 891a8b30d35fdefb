#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each of them for
# the given time, all at once, each in its own process:
#
#   fuzz/run.sh [SECONDS] [TARGET...]      (default: 600 seconds, all targets)
#
# A single input that takes over 1 second is a hang, more than 2 GB of memory
# is a failure, and leaks are reported. Seeds are made from the project's own
# fixtures (fuzz/make_seeds.py); what a target finds is kept in
# build-fuzz/corpus/<target>, a crashing input in build-fuzz/artifacts/<target>.
# Prints the executions each target reached; exits 1 when any target failed,
# 2 when SECONDS is not a whole number.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || {
  echo "run.sh: SECONDS must be a whole number above 0, not '$seconds' (usage: fuzz/run.sh [SECONDS] [TARGET...])" >&2
  exit 2
}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_project fuzz_template fuzz_enum_value fuzz_typelib)

build=build-fuzz
CXX=${CXX:-clang++} cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEX_FUZZ=ON -DQUORVEX_BUILD_APP=OFF -DQUORVEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
python3 fuzz/make_seeds.py "$build/corpus"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  mkdir -p "$build/artifacts/$t"
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t/" "$build/corpus/$t" >"$build/$t.log" 2>&1 &
done
failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done

for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || true)
  if grep -qE '^==[0-9]+==ERROR|^SUMMARY|ALARM: working on the last Unit|out-of-memory' "$build/$t.log"; then
    echo "$t: FAILED after ${runs:-?} executions (see $build/$t.log and $build/artifacts/$t/)"
    failed=1
  else
    echo "$t: clean, ${runs:-?} executions in $seconds seconds"
  fi
done
exit "$failed"
