#!/bin/sh
# Documents every entity of a cell library held in one file (-module '*'), for each number of
# cells, and prints the CPU time on one core; the CPU time of the largest must stay under its
# target, which a run that counted each unit's lines from the start of the file would miss by
# far. Two sizes show whether the cost grows with the cells and the bytes, not their product.
# Usage: sh bench/project_cells_bench.sh <pinforge-binary> [cells ...]   (default: 16000 32000)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_start "[cells ...]" "$@"
shift
sizes=${*:-16000 32000}
limit=3.0

for cells in $sizes; do
  library=$out/project_cells_$cells.vhd
  awk -v cells="$cells" -f "$here/project_cells_gen.awk" > "$library"
  bytes=$(wc -c < "$library")
  bench_project cells "$cells" -lib work "$library"
  bench_summary "$bytes" "project_cells_bench ($cells cells)" unchecked \
    "$out"/cells_time.1 "$out"/cells_time.2 "$out"/cells_time.3
  rm -rf "$library" "$out/cells_docs"
done
# The user time of the last size: writing the files costs system time that the machine decides.
awk -v limit="$limit" -v cells="$cells" '
  /User time/ { if (best == "" || $NF < best) best = $NF }
  END {
    printf "project_cells_bench: best %.2f s of user CPU for %d cells (target %.1f s)%s\n", best,
      cells, limit, (best > limit ? " OVER TARGET" : "")
    if (best > limit) exit 1
  }' "$out"/cells_time.1 "$out"/cells_time.2 "$out"/cells_time.3
