#!/bin/sh
# Documents every unit of a generated 50-file SoC in one whole-project run (-module '*') with
# a Markdown datasheet template, and prints the time on one core and the peak RSS. The target
# is under 0.5 s. (A Tcl template would add one start of the script shell per unit.)
# Usage: sh bench/project_bench.sh <pinforge-binary> [files]   (default: 50)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_start "[files]" "$@"
files=${2:-50}
soc=$out/project_soc
rm -rf "$soc"
mkdir -p "$soc"
awk -v dir="$soc" -v files="$files" -f "$here/project_soc_gen.awk"
bytes=$(cat "$soc"/*.vhd | wc -c)

# One core, as the target says.
bench_project project "$files" -lib work "$soc"/soc_pkg.vhd "$soc"/block_*.vhd
bench_summary "$bytes" "project_bench ($files units)" unchecked \
  "$out"/project_time.1 "$out"/project_time.2 "$out"/project_time.3
awk -v limit=0.5 '
  /Elapsed \(wall clock\)/ {
    n = split($NF, part, ":"); s = 0
    for (i = 1; i <= n; i++) s = s * 60 + part[i]
    if (best == "" || s < best) best = s
  }
  END {
    printf "project_bench: best %.2f s for every unit (target %.1f s)%s\n", best, limit,
      (best > limit ? " OVER TARGET" : "")
    if (best > limit) exit 1
  }' "$out"/project_time.1 "$out"/project_time.2 "$out"/project_time.3
