#!/usr/bin/env bash
# The benchmark: times quorvex-cli with templates/html.qvt over a synthetic
# project of 1,000 classes and one of 10,000 classes, and beside each the
# least that any tool doing this job must do: one read of all class files
# (cat to /dev/null) and one write of as many bytes as the run wrote (cat of
# its output files into one new file). Prints the medians, the ratios
# run/baseline and large/small, and the peak memory of the large run. The
# window's Create command (offscreen) is timed on the 1,000-class project
# beside quorvex-cli.
#
#   bench/run.sh [--runs N] [--keep] [--build DIR]
#
# Builds what it needs (Release) in build-bench/ unless --build names another
# folder; the projects and outputs go to a temporary folder that is removed at
# the end (--keep leaves it). Every figure is a whole-process wall-clock time
# with the files in the page cache. Exit status: 0 when all four targets
# (run/baseline, large/small, peak memory, window/quorvex-cli) are met, 1 when
# one is missed or a run failed, 2 when the benchmark could not run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=7
keep=0
build="$root/build-bench"
small=1000
large=10000
seed=1

while (($#)); do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --build) build=$2; shift 2 ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --runs needs a whole number above 0" >&2; exit 2; }

# --- build ------------------------------------------------------------------
bash "$root/scripts/setup.sh"
echo "Building in $build ..." >&2
mkdir -p "$build"
log="$build/bench-build.log"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEX_BUILD_APP=ON -DQUORVEX_BUILD_TESTS=OFF >"$log" 2>&1 \
  || { cat "$log" >&2; exit 2; }
cmake --build "$build" --target quorvex-cli quorvex-window-run quorvex-make-project quorvex-measure >>"$log" 2>&1 \
  || { tail -40 "$log" >&2; exit 2; }
find_tool() { find "$build" -name "$1" -type f -perm -u+x -print -quit; }
cli=$(find_tool quorvex-cli)
make_project=$(find_tool quorvex-make-project)
measure=$(find_tool quorvex-measure)
window=$(find_tool quorvex-window-run)
template="$root/templates/html.qvt"
[[ -n "$cli" && -n "$window" && -n "$make_project" && -n "$measure" && -f "$template" ]] \
  || { echo "run.sh: quorvex-cli, quorvex-window-run, the benchmark tools or $template are missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-bench.XXXXXX")
if ((keep)); then echo "Keeping $work" >&2; else trap 'rm -rf "$work"' EXIT; fi

# --- helpers ----------------------------------------------------------------
# timed REPORT COMMAND...: runs the command, leaves "seconds peak-KiB status" in REPORT.
timed() { local report=$1; shift; "$measure" -o "$report" -- "$@" || true; }
field() { awk -v n="$2" '{ print $n }' "$1"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
group() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

failures=()

# bench SIZE: fills the globals run_s, read_s, write_s, peak_kib, out_files, out_bytes, src_lines, src_bytes,
# and window_s (median of the window's runs) when SIZE is the small size.
bench() {
  local size=$1 project="$work/p$1" out="$work/out$1" sink="$work/written$1.bin"
  "$make_project" --classes "$size" --seed "$seed" "$project" >/dev/null 2>"$work/make$size.log" \
    || { cat "$work/make$size.log" >&2; exit 2; }
  local vbp="$project/BenchLib.vbp"
  src_lines=$(cat "$project"/*.cls | wc -l)
  src_bytes=$(cat "$project"/*.cls | wc -c)

  local runs_s=() reads_s=() writes_s=() windows_s=() i status failed=""
  peak_kib=0
  echo "Running $size classes: 1 warm-up and $runs timed runs ..." >&2
  for ((i = 0; i <= runs; i++)); do
    timed "$work/m" sh -c 'cat -- "$0"/*.cls > /dev/null' "$project"
    reads_s+=("$(field "$work/m" 1)")

    rm -rf "$out"
    mkdir "$out"
    timed "$work/m" "$cli" --yes --quiet "$vbp" "$template" "$out" 2>"$work/cli$size.log"
    status=$(field "$work/m" 3)
    if [[ "$status" != 0 && -z "$failed" ]]; then
      failed=1
      failures+=("quorvex-cli ended with status $status on $size classes: $(head -3 "$work/cli$size.log" | tr '\n' ' ')")
    fi
    runs_s+=("$(field "$work/m" 1)")
    local kib
    kib=$(field "$work/m" 2)
    if ((kib > peak_kib)); then peak_kib=$kib; fi

    rm -f "$sink"
    timed "$work/m" sh -c 'find "$0" -type f -print0 | xargs -0 cat -- > "$1"' "$out" "$sink"
    writes_s+=("$(field "$work/m" 1)")

    if ((size == small)); then
      rm -rf "$work/window"
      mkdir "$work/window"
      timed "$work/m" "$window" "$vbp, $template, $work/window" 2>"$work/window.log"
      status=$(field "$work/m" 3)
      if [[ "$status" != 0 && -z "$failed" ]]; then
        failed=1
        failures+=("the window's run ended with status $status: $(head -3 "$work/window.log" | tr '\n' ' ')")
      fi
      windows_s+=("$(field "$work/m" 1)")
    fi
  done
  if ((size == small)); then
    window_s=$(median "${windows_s[@]:1}")
    if ! diff -rq --exclude=.quorvex "$out" "$work/window" >/dev/null; then
      failures+=("the window's output differs from quorvex-cli's")
    fi
    rm -rf "$work/window"
  fi
  out_files=$(find "$out" -type f | wc -l)
  out_bytes=$(find "$out" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  rm -f "$sink"
  # The first round warms the caches and is not counted.
  run_s=$(median "${runs_s[@]:1}")
  read_s=$(median "${reads_s[@]:1}")
  write_s=$(median "${writes_s[@]:1}")
}

bench "$small"
s_run=$run_s s_read=$read_s s_write=$write_s s_files=$out_files s_bytes=$out_bytes s_lines=$src_lines s_src=$src_bytes
rm -rf "$work/p$small" "$work/out$small"
bench "$large"
l_run=$run_s l_read=$read_s l_write=$write_s l_files=$out_files l_bytes=$out_bytes l_lines=$src_lines l_src=$src_bytes
l_peak=$peak_kib

s_base=$(calc '%.6f' "$s_read + $s_write")
l_base=$(calc '%.6f' "$l_read + $l_write")
ratio_small=$(calc '%.2f' "$s_run / $s_base")
ratio_large=$(calc '%.2f' "$l_run / $l_base")
growth=$(calc '%.2f' "$l_run / $s_run")
window_ratio=$(calc '%.2f' "$window_s / $s_run")
peak_mb=$(calc '%.1f' "$l_peak * 1024 / 1000000")

commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)

row() { printf '%-28s %16s %16s\n' "$@"; }
echo
echo "Quorvex benchmark: quorvex-cli --yes --quiet with templates/html.qvt"
echo "machine: $(nproc) cores; commit $commit; $runs runs each, medians"
echo "whole-process wall-clock times, files in the page cache"
echo
row "" "$(group "$small") classes" "$(group "$large") classes"
row "class files (lines)" "$(group "$s_lines")" "$(group "$l_lines")"
row "class files (MB)" "$(calc '%.1f' "$s_src / 1000000")" "$(calc '%.1f' "$l_src / 1000000")"
row "output files" "$(group "$s_files")" "$(group "$l_files")"
row "output (MB)" "$(calc '%.1f' "$s_bytes / 1000000")" "$(calc '%.1f' "$l_bytes / 1000000")"
row "quorvex-cli (s)" "$(calc '%.3f' "$s_run")" "$(calc '%.3f' "$l_run")"
row "baseline read, cat (s)" "$(calc '%.3f' "$s_read")" "$(calc '%.3f' "$l_read")"
row "baseline write, cat (s)" "$(calc '%.3f' "$s_write")" "$(calc '%.3f' "$l_write")"
row "baseline total (s)" "$(calc '%.3f' "$s_base")" "$(calc '%.3f' "$l_base")"
row "run / baseline" "${ratio_small}x" "${ratio_large}x"
row "window, offscreen (s)" "$(calc '%.3f' "$window_s")" "-"
echo

verdict() { if awk "BEGIN { exit !($1) }"; then echo "met"; else echo "MISSED"; fi; }
printf '%-44s %s\n' "1,000-class run / its baseline: ${ratio_small}x" "(target <= 10x) $(verdict "$ratio_small <= 10")"
printf '%-44s %s\n' "10,000-class run / 1,000-class run: ${growth}x" "(target <= 11x) $(verdict "$growth <= 11")"
printf '%-44s %s\n' "peak memory, 10,000-class run: ${peak_mb} MB" "(target < 200 MB) $(verdict "$l_peak * 1024 < 200000000")"
printf '%-44s %s\n' "window / quorvex-cli, 1,000 classes: ${window_ratio}x" "(target <= 1.3x) $(verdict "$window_ratio <= 1.3")"
for f in "${failures[@]}"; do echo "run failed: $f"; done

awk "BEGIN { exit !($ratio_small <= 10 && $growth <= 11 && $l_peak * 1024 < 200000000 && $window_ratio <= 1.3) }" || exit 1
((${#failures[@]} == 0)) || exit 1
exit 0
