#!/bin/sh
# Whole projects named by filelists, each documented in one run (-module '*') with a Markdown
# datasheet template, timed on one core with the peak RSS:
#  - generated SystemVerilog files with one module each: a tenth, a fifth, half and all of
#    [files] (default 10,000); the time per file across them shows whether a run grows linearly
#    with its files (target: the largest run costs at most 1.5 times as much per file as the
#    smallest);
#  - the generated 50-file SoC of project_bench.sh, named by a filelist (target under 0.5 s).
# Usage: sh bench/filelist_bench.sh <pinforge-binary> [files]   (default: 10000)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_start "[files]" "$@"
files=${2:-10000}

# The best wall-clock seconds of the three reports of run <name>.
best_wall() {
  awk '/Elapsed \(wall clock\)/ {
         n = split($NF, part, ":"); s = 0
         for (i = 1; i <= n; i++) s = s * 60 + part[i]
         if (best == "" || s < best) best = s
       }
       END { print best }' "$out/$1_time.1" "$out/$1_time.2" "$out/$1_time.3"
}

# Generates <count> files with their list and documents them; prints the best seconds.
document_modules() {
  count=$1
  project=$out/filelist_$count
  rm -rf "$project" "$out/filelist_docs"
  mkdir -p "$project/rtl" "$project/inc"
  awk -v dir="$project/rtl" -v files="$count" -v list="$project/all.f" \
    -f "$here/filelist_gen.awk"
  bench_best_of_three "filelist_$count" taskset -c 0 "$pinforge" -F "$project/all.f" \
    -module '*' -prj bench -template "$here/project_bench.tmpl" \
    -o "$out/filelist_docs/%module%.md"
  written=$(ls "$out/filelist_docs" | wc -l)
  if [ "$written" -ne "$count" ]; then
    echo "filelist_bench: $written of $count datasheets were written" >&2
    exit 1
  fi
  bench_summary "$(cat "$project"/rtl/*.sv | wc -c)" "filelist_bench ($count files)" unchecked \
    "$out/filelist_${count}_time.1" "$out/filelist_${count}_time.2" \
    "$out/filelist_${count}_time.3" >&2
  best_wall "filelist_$count"
}

sizes="$((files / 10)) $((files / 5)) $((files / 2)) $files"
timings=
for count in $sizes; do
  timings="$timings $count $(document_modules "$count")"
  rm -rf "$out/filelist_$count" "$out/filelist_docs"
done

# The 50-file SoC, its files named by a list.
soc=$out/filelist_soc
rm -rf "$soc" "$out/filelist_soc_docs"
mkdir -p "$soc"
awk -v dir="$soc" -v files=50 -f "$here/project_soc_gen.awk"
(cd "$soc" && ls soc_pkg.vhd block_*.vhd) > "$soc/soc.f"
bench_best_of_three filelist_soc taskset -c 0 "$pinforge" -F "$soc/soc.f" -module '*' \
  -prj soc -template "$here/project_bench.tmpl" -o "$out/filelist_soc_docs/%module%.md"
soc_seconds=$(best_wall filelist_soc)

echo "$timings" | awk -v soc="$soc_seconds" '
  {
    for (i = 1; i < NF; i += 2) {
      files = $i; seconds = ($(i + 1) > 0.01 ? $(i + 1) : 0.01)
      printf "filelist_bench: %d files %.2f s (%.0f us per file)\n", files, $(i + 1),
        seconds / files * 1e6
    }
    ratio = (seconds / files) / (($2 > 0.01 ? $2 : 0.01) / $1)
    printf "filelist_bench: growth per file from %d to %d files %.2f (target 1.5)%s\n", $1,
      files, ratio, (ratio > 1.5 ? " OVER TARGET" : "")
    printf "filelist_bench: 50-file SoC from a filelist %.2f s (target 0.5 s)%s\n", soc,
      (soc > 0.5 ? " OVER TARGET" : "")
    if (ratio > 1.5 || soc > 0.5) exit 1
  }'
