#!/usr/bin/env bash
# Runs two builds of quorvex-cli on the same projects with every bundled
# template and fails unless both write the same files, byte for byte (the
# marker file aside), and end with the same status. The guard for work that
# changes how a run works inside but never what it writes.
#
#   bench/same-output.sh OLD_CLI NEW_CLI [PROJECT.vbp ...] [-- NEW_CLI_ARGS...]
#
# Without projects it uses the bundled example and a synthetic project of
# 300 classes (built with quorvex-make-project next to NEW_CLI's build).
# Arguments after "--" are given to NEW_CLI alone (say, "--jobs 1").
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
(($# >= 2)) || { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
old=$1 new=$2
shift 2
projects=()
extra=()
while (($#)); do
  if [[ "$1" == "--" ]]; then shift; extra=("$@"); break; fi
  projects+=("$1")
  shift
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-same.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ((${#projects[@]} == 0)); then
  projects=("$root/examples/shapes/Shapes.vbp")
  make_project=$(find "$(dirname "$(dirname "$new")")" -name quorvex-make-project -type f -perm -u+x -print -quit)
  if [[ -n "$make_project" ]]; then
    "$make_project" --classes 300 --seed 1 "$work/synthetic" >/dev/null 2>&1
    projects+=("$work/synthetic/BenchLib.vbp")
  fi
fi

declare -A extension=([html]=.htm [markdown]=.md [xml]=.xml [text]=.txt)
failures=0
compared=0
for project in "${projects[@]}"; do
  for template in "$root"/templates/*.qvt; do
    kind=$(basename "$template" .qvt)
    args=(--yes --quiet --ext "${extension[$kind]:-.$kind}" "$project" "$template")
    rm -rf "$work/old" "$work/new"
    "$old" "${args[@]}" "$work/old" >"$work/old.log" 2>&1
    old_status=$?
    "$new" "${extra[@]}" "${args[@]}" "$work/new" >"$work/new.log" 2>&1
    new_status=$?
    compared=$((compared + 1))
    if [[ $old_status != "$new_status" ]]; then
      echo "DIFFERENT STATUS: $project with $kind: $old_status against $new_status"
      failures=$((failures + 1))
    elif ! diff -r --exclude=.quorvex "$work/old" "$work/new" >"$work/diff" 2>&1; then
      echo "DIFFERENT OUTPUT: $project with $kind:"
      head -20 "$work/diff"
      failures=$((failures + 1))
    elif ! diff <(sort "$work/old.log") <(sort "$work/new.log") >/dev/null; then
      echo "DIFFERENT WARNINGS: $project with $kind"
      diff <(sort "$work/old.log") <(sort "$work/new.log") | head -10
      failures=$((failures + 1))
    fi
  done
done
echo "$compared runs compared, $failures differ"
((failures == 0))
