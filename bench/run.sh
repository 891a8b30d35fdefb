#!/usr/bin/env bash
# The benchmark: times quorvex-cli with the HTML, XML and text templates over
# a synthetic project of 1,000 classes and one of 10,000 classes, and beside
# each run the least that any tool doing this job must do: one read of all
# class files (cat to /dev/null) and one write of as many bytes as the run
# wrote (cat of its output files into one new file). Every template runs with
# --jobs 4; the HTML template also serially (--jobs 1). Prints the medians,
# the ratios run/baseline and large/small (each the median of the ratios
# within single rounds), and the peak memory of one HTML run over 50,000
# classes. The window's Create command (offscreen) is timed on the
# 1,000-class project from the click to the report, beside the command
# line's own run time (its --report), both inside the process. The two
# projects take turns round by round, so that a drift of the machine's
# speed moves both sizes alike.
#
#   bench/run.sh [--runs N] [--keep] [--build DIR]
#
# Builds what it needs (Release) in build-bench/ unless --build names another
# folder; the projects and outputs go to a temporary folder that is removed at
# the end (--keep leaves it). Every figure is a whole-process wall-clock time
# with the files in the page cache. Exit status: 0 when every target is met
# (HTML run over 1,000 classes within 3 times its baseline with --jobs 4 and
# within 4 times with --jobs 1, each template's 10,000-class run within 10.5
# times its 1,000-class run, peak memory of the 50,000-class run under 40 MB,
# the window's run within 1.1 times quorvex-cli's), 1 when one is missed or a
# run failed, 2 when the benchmark could not run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=7
keep=0
build="$root/build-bench"
small=1000
large=10000
huge=50000
seed=1
# A run: its template and how many jobs; "html-serial" is html.qvt with
# --jobs 1, "html-default" without --jobs (one per processor, as the window).
templates=(html html-serial xml text)
declare -A template_of=([html]=html [html-serial]=html [html-default]=html [xml]=xml [text]=text)
declare -A jobs_of=([html]=4 [html-serial]=1 [html-default]= [xml]=4 [text]=4)
declare -A extension=([html]=.htm [xml]=.xml [text]=.txt)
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
for t in html xml text; do
  [[ -f "$root/templates/$t.qvt" ]] || { echo "run.sh: $root/templates/$t.qvt is missing" >&2; exit 2; }
done
[[ -n "$cli" && -n "$window" && -n "$make_project" && -n "$measure" ]] \
  || { echo "run.sh: quorvex-cli, quorvex-window-run or the benchmark tools are missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-bench.XXXXXX")
if ((keep)); then echo "Keeping $work" >&2; else trap 'rm -rf "$work"' EXIT; fi

# --- helpers ----------------------------------------------------------------
# timed REPORT COMMAND...: runs the command, leaves "seconds peak-KiB status" in REPORT.
timed() { local report=$1; shift; "$measure" -o "$report" -- "$@" || true; }
field() { awk -v n="$2" '{ print $n }' "$1"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
# ratios A B [C]: the median of the ratios A/(B+C) taken round by round over
# the lists A, B and C (the first round, a warm-up, left out): a drift of the
# machine's speed from one round to the next moves neither side alone.
ratios() {
  median $(awk -v a="$1" -v b="$2" -v c="${3:-}" 'BEGIN {
    n = split(a, x, " "); split(b, y, " "); m = split(c, z, " ")
    for (i = 2; i <= n; i++) print x[i] / (y[i] + (m ? z[i] : 0))
  }')
}
group() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

failures=()
# Results by "SIZE TEMPLATE": medians of the run and of the write baseline,
# output files and bytes; by SIZE: the read baseline and the class files.
declare -A run_s write_s out_files out_bytes read_s src_lines src_bytes

# The run's own time, as quorvex-cli's JSON report gives it.
run_seconds() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["seconds"])' "$1"; }

# cli_run REPORT LOG OUT RUN VBP [ARGS...]: one quorvex-cli run into the new folder OUT.
cli_run() {
  local report=$1 log=$2 out=$3 t=$4 vbp=$5
  shift 5
  local q=${template_of[$t]}
  rm -rf "$out"
  mkdir "$out"
  local jobs=()
  [[ -n "${jobs_of[$t]}" ]] && jobs=(--jobs "${jobs_of[$t]}")
  timed "$report" "$cli" --yes --quiet "${jobs[@]}" --ext "${extension[$q]}" "$@" "$vbp" \
    "$root/templates/$q.qvt" "$out" 2>"$log"
  local status
  status=$(field "$report" 3)
  [[ "$status" == 0 ]] && return 0
  failures+=("quorvex-cli ended with status $status ($t): $(head -3 "$log" | tr '\n' ' ')")
  return 1
}

# The figures of each round, by SIZE (read baselines) and by "SIZE TEMPLATE"
# (runs and write baselines), as lists; the window's and the run's own
# times of the small project.
declare -A reads_of runs_of writes_of
windows=()
inside=()
failed=""

# prepare SIZE: the project of SIZE classes and its sizes.
prepare() {
  local size=$1 project="$work/p$1"
  "$make_project" --classes "$size" --seed "$seed" "$project" >/dev/null 2>"$work/make$size.log" \
    || { cat "$work/make$size.log" >&2; exit 2; }
  src_lines[$size]=$(cat "$project"/*.cls | wc -l)
  src_bytes[$size]=$(cat "$project"/*.cls | wc -c)
}

# round SIZE: the read baseline, then each template and its write baseline;
# on the small project also the window beside the command line's own time.
round() {
  local size=$1 vbp="$work/p$1/BenchLib.vbp" sink="$work/written.bin" t
  timed "$work/m" sh -c 'cat -- "$0"/*.cls > /dev/null' "$work/p$size"
  reads_of[$size]+=" $(field "$work/m" 1)"
  for t in "${templates[@]}"; do
    local out="$work/out$size-$t"
    if [[ -z "$failed" ]] && ! cli_run "$work/m" "$work/cli.log" "$out" "$t" "$vbp"; then failed=1; fi
    runs_of[$size $t]+=" $(field "$work/m" 1)"
    rm -f "$sink"
    timed "$work/m" sh -c 'find "$0" -type f -print0 | xargs -0 cat -- > "$1"' "$out" "$sink"
    writes_of[$size $t]+=" $(field "$work/m" 1)"
  done
  rm -f "$sink"
  ((size == small)) || return 0
  # The window beside the command line's own run time, both inside the
  # process and with the same (default) number of jobs.
  if [[ -z "$failed" ]] && ! cli_run "$work/m" "$work/cli.log" "$work/cli-inside" html-default "$vbp" \
    --report "$work/r.json"; then
    failed=1
  fi
  [[ -z "$failed" ]] && inside+=("$(run_seconds "$work/r.json")")
  rm -rf "$work/window"
  mkdir "$work/window"
  timed "$work/m" "$window" "$vbp, $root/templates/html.qvt, $work/window" >"$work/window.out" 2>"$work/window.log"
  local status
  status=$(field "$work/m" 3)
  if [[ "$status" != 0 && -z "$failed" ]]; then
    failed=1
    failures+=("the window's run ended with status $status: $(head -3 "$work/window.log" | tr '\n' ' ')")
  fi
  windows+=("$(awk '/^create:/ { print $2 }' "$work/window.out")")
}

# finish SIZE: the medians of the rounds after the first, which warms the
# caches; the outputs' sizes; the window's output checked against the
# command line's.
finish() {
  local size=$1 t r w
  read -ra r <<<"${reads_of[$size]}"
  read_s[$size]=$(median "${r[@]:1}")
  for t in "${templates[@]}"; do
    local out="$work/out$size-$t"
    read -ra r <<<"${runs_of[$size $t]}"
    read -ra w <<<"${writes_of[$size $t]}"
    run_s[$size $t]=$(median "${r[@]:1}")
    write_s[$size $t]=$(median "${w[@]:1}")
    out_files[$size $t]=$(find "$out" -type f | wc -l)
    out_bytes[$size $t]=$(find "$out" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  done
  if ((size == small)); then
    window_s=$(median "${windows[@]:1}")
    inside_s=$(median "${inside[@]:1}")
    if ! diff -rq --exclude=.quorvex "$work/out$size-html" "$work/window" >/dev/null; then
      failures+=("the window's output differs from quorvex-cli's")
    fi
    rm -rf "$work/window" "$work/cli-inside"
  fi
  rm -rf "$work/p$size" "$work"/out"$size"-*
}

# The two sizes take turns in every round, so that a drift of the
# machine's speed during the script moves both alike and leaves the growth
# from one to the other as the program makes it.
prepare "$small"
prepare "$large"
echo "Running $small and $large classes in turn: 1 warm-up and $runs timed rounds of each template ..." >&2
for ((i = 0; i <= runs; i++)); do
  round "$small"
  round "$large"
done
finish "$small"
finish "$large"

# The large-scale memory run: one HTML run; its peak memory is what counts.
echo "Running $huge classes once for its peak memory ..." >&2
"$make_project" --classes "$huge" --seed "$seed" "$work/p$huge" >/dev/null 2>"$work/make$huge.log" \
  || { cat "$work/make$huge.log" >&2; exit 2; }
huge_peak=0
huge_s=0
if cli_run "$work/m" "$work/cli.log" "$work/out$huge" html "$work/p$huge/BenchLib.vbp"; then
  huge_peak=$(field "$work/m" 2)
  huge_s=$(field "$work/m" 1)
fi
rm -rf "$work/p$huge" "$work/out$huge"

commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)

row() { printf '%-30s %16s %16s\n' "$@"; }
echo
echo "Quorvex benchmark: quorvex-cli --yes --quiet with the bundled templates"
echo "machine: $(nproc) cores; commit $commit; $runs runs each, medians (of each round's own ratio for ratios)"
echo "whole-process wall-clock times, files in the page cache"
echo
row "" "$(group "$small") classes" "$(group "$large") classes"
row "class files (lines)" "$(group "${src_lines[$small]}")" "$(group "${src_lines[$large]}")"
row "class files (MB)" "$(calc '%.1f' "${src_bytes[$small]} / 1000000")" "$(calc '%.1f' "${src_bytes[$large]} / 1000000")"
row "baseline read, cat (s)" "$(calc '%.3f' "${read_s[$small]}")" "$(calc '%.3f' "${read_s[$large]}")"
declare -A ratio growth
for t in "${templates[@]}"; do
  for size in "$small" "$large"; do
    ratio[$size $t]=$(calc '%.2f' "$(ratios "${runs_of[$size $t]}" "${reads_of[$size]}" "${writes_of[$size $t]}")")
  done
  growth[$t]=$(calc '%.2f' "$(ratios "${runs_of[$large $t]}" "${runs_of[$small $t]}")")
  echo "${template_of[$t]}.qvt, --jobs ${jobs_of[$t]}"
  row "  output files" "$(group "${out_files[$small $t]}")" "$(group "${out_files[$large $t]}")"
  row "  output (MB)" "$(calc '%.1f' "${out_bytes[$small $t]} / 1000000")" "$(calc '%.1f' "${out_bytes[$large $t]} / 1000000")"
  row "  quorvex-cli (s)" "$(calc '%.3f' "${run_s[$small $t]}")" "$(calc '%.3f' "${run_s[$large $t]}")"
  row "  baseline write, cat (s)" "$(calc '%.3f' "${write_s[$small $t]}")" "$(calc '%.3f' "${write_s[$large $t]}")"
  row "  run / baseline" "${ratio[$small $t]}x" "${ratio[$large $t]}x"
done
row "html, run inside quorvex-cli (s)" "$(calc '%.3f' "$inside_s")" "-"
row "html, window click to report (s)" "$(calc '%.3f' "$window_s")" "-"
echo
window_ratio=$(calc '%.2f' "$(ratios "${windows[*]}" "${inside[*]}")")
huge_mb=$(calc '%.1f' "$huge_peak * 1024 / 1000000")
echo "$(group "$huge") classes, html.qvt, one run: $(calc '%.3f' "$huge_s") s, peak memory ${huge_mb} MB"
echo

met=1
verdict() {
  if awk "BEGIN { exit !($2) }"; then printf '%-52s %s\n' "$1" "met"; else printf '%-52s %s\n' "$1" "MISSED"; met=0; fi
}
verdict "1,000 classes, html --jobs 4 / baseline: ${ratio[$small html]}x (<= 3x)" "${ratio[$small html]} <= 3"
verdict "1,000 classes, html --jobs 1 / baseline: ${ratio[$small html-serial]}x (<= 4x)" \
  "${ratio[$small html-serial]} <= 4"
for t in "${templates[@]}"; do
  verdict "10,000 / 1,000 classes, $t: ${growth[$t]}x (<= 10.5x)" "${growth[$t]} <= 10.5"
done
verdict "peak memory, 50,000 classes: ${huge_mb} MB (< 40 MB)" "$huge_peak > 0 && $huge_peak * 1024 < 40000000"
verdict "window / quorvex-cli run, 1,000 classes: ${window_ratio}x (<= 1.1x)" "$window_ratio <= 1.1"
for f in "${failures[@]}"; do echo "run failed: $f"; done

((met)) || exit 1
((${#failures[@]} == 0)) || exit 1
exit 0
