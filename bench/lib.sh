# Shared by the bench/*_bench.sh scripts: the argument check, the output directory and the
# best-of-three timing with its summary line. Source it after setting `here` to the bench
# directory; `bench_start` then sets `pinforge` and `out`.

# Checks that the pinforge binary was given, then sets `pinforge` and creates `$out`.
# Usage: bench_start "<argument synopsis after the binary>" "$@"
bench_start() {
  bench_synopsis=$1
  shift
  if [ "$#" -lt 1 ]; then
    echo "usage: sh bench/$(basename "$0") <pinforge-binary> $bench_synopsis" >&2
    exit 2
  fi
  pinforge=$1
  out=$here/out
  mkdir -p "$out"
}

# Runs a command three times, so a burst of load on the shared machine spoils little, each
# under /usr/bin/time -v into $out/<name>_time.<round>; stops the script when a run fails.
# Usage: bench_best_of_three <name> <command> [argument ...]
bench_best_of_three() {
  bench_name=$1
  shift
  for bench_round in 1 2 3; do
    /usr/bin/time -v -o "$out/${bench_name}_time.$bench_round" "$@" \
      > "$out/${bench_name}_run.log" || {
      cat "$out/${bench_name}_run.log" >&2
      exit 1
    }
  done
}

# Prints the best wall and CPU seconds and the peak RSS of /usr/bin/time -v reports for a
# netlist of the given size; `checked` marks a peak above the memory target as OVER LIMIT.
# Usage: bench_summary <bytes> <label> checked|unchecked <report> [report ...]
bench_summary() {
  bench_bytes=$1
  bench_label=$2
  bench_check=$3
  shift 3
  awk -v bytes="$bench_bytes" -v label="$bench_label" -v check="$bench_check" '
    /Elapsed \(wall clock\)/ {
      n = split($NF, part, ":"); s = 0
      for (i = 1; i <= n; i++) s = s * 60 + part[i]
      wall[FILENAME] = s
    }
    /User time/ { cpu[FILENAME] += $NF }
    /System time/ { cpu[FILENAME] += $NF }
    /Maximum resident set size/ { rss[FILENAME] = $NF }
    END {
      bestWall = bestCpu = 1e9
      for (f in wall) {
        if (wall[f] < bestWall) bestWall = wall[f]
        if (cpu[f] < bestCpu) bestCpu = cpu[f]
        if (rss[f] > peak) peak = rss[f]
      }
      if (bestWall < 0.01) bestWall = 0.01
      if (bestCpu < 0.01) bestCpu = 0.01
      limit = bytes / 1024 + 64 * 1024
      printf "%s: %.1f MB netlist: %.2f s wall (%.0f MB/s), %.2f s CPU (%.0f MB/s), peak RSS %.1f MB (limit %.1f MB)%s\n",
        label, bytes / 1e6, bestWall, bytes / 1e6 / bestWall, bestCpu, bytes / 1e6 / bestCpu,
        peak / 1024, limit / 1024, (check == "checked" && peak > limit ? " OVER LIMIT" : "")
    }' "$@"
}

# Documents every unit of the design files given in a whole-project run with the project
# bench's Markdown template, on one core, three times into $out/<name>_docs, and stops the
# script unless each of the expected number of units got its datasheet.
# Usage: bench_project <name> <units> -lib <library> <file> ...
bench_project() {
  bench_project_name=$1
  bench_project_units=$2
  shift 2
  rm -rf "$out/${bench_project_name}_docs"
  bench_best_of_three "$bench_project_name" taskset -c 0 "$pinforge" "$@" -module '*' \
    -prj "$bench_project_name" -template "$here/project_bench.tmpl" \
    -o "$out/${bench_project_name}_docs/%module%.md"
  bench_project_written=$(ls "$out/${bench_project_name}_docs" | wc -l)
  if [ "$bench_project_written" -ne "$bench_project_units" ]; then
    echo "$bench_project_name: $bench_project_written of $bench_project_units datasheets were written" >&2
    exit 1
  fi
}

# Times reading a netlist: `pinforge <arguments>`, the same with $PINFORGE_BASE (an earlier
# build, when set) and `wc -l` on the file, taking turns for $BENCH_ROUNDS rounds (default 5)
# so that a burst of load on a shared machine falls on all of them alike. Wall times come from
# `date +%s%N` around each run (/usr/bin/time reports only hundredths of a second), CPU time
# and peak RSS from /usr/bin/time -v. Prints the best of each, pinforge's checked against the
# memory target. Stops the script when a run fails.
# Usage: bench_reading <name> <netlist> <label> <pinforge argument> ...
bench_reading() {
  bench_name=$1
  bench_netlist=$2
  bench_label=$3
  shift 3
  rm -f "$out/${bench_name}"*_time.* "$out/${bench_name}"*_wall.*
  bench_round=1
  while [ "$bench_round" -le "${BENCH_ROUNDS:-5}" ]; do
    bench_timed "$bench_name" "$pinforge" "$@"
    if [ -n "${PINFORGE_BASE:-}" ]; then
      bench_timed "${bench_name}_base" "$PINFORGE_BASE" "$@"
    fi
    bench_timed "${bench_name}_wc" wc -l "$bench_netlist"
    bench_round=$((bench_round + 1))
  done
  bench_bytes=$(wc -c < "$bench_netlist")
  bench_best "$bench_bytes" "$bench_label" checked "$bench_name"
  if [ -n "${PINFORGE_BASE:-}" ]; then
    bench_best "$bench_bytes" "$bench_label, previous build" checked "${bench_name}_base"
  fi
  bench_best "$bench_bytes" "wc -l, same file" unchecked "${bench_name}_wc"
}

# One round of bench_reading: the command's /usr/bin/time -v report and wall nanoseconds.
bench_timed() {
  bench_run=$1
  shift
  bench_before=$(date +%s%N)
  /usr/bin/time -v -o "$out/${bench_run}_time.$bench_round" "$@" > "$out/${bench_run}_run.log" || {
    cat "$out/${bench_run}_run.log" >&2
    exit 1
  }
  bench_after=$(date +%s%N)
  echo $((bench_after - bench_before)) > "$out/${bench_run}_wall.$bench_round"
}

# Prints the best wall and CPU seconds and the peak RSS of bench_reading's runs of one
# command; `checked` marks a peak above the memory target as OVER LIMIT.
# Usage: bench_best <bytes> <label> checked|unchecked <run name>
bench_best() {
  awk -v bytes="$1" -v label="$2" -v check="$3" '
    FILENAME ~ /_wall\.[0-9]+$/ { wall[FILENAME] = $1 / 1e9; rounds++ }
    /User time/ { cpu[FILENAME] += $NF }
    /System time/ { cpu[FILENAME] += $NF }
    /Maximum resident set size/ { if ($NF > peak) peak = $NF }
    END {
      bestWall = bestCpu = 1e9
      for (f in wall) if (wall[f] < bestWall) bestWall = wall[f]
      for (f in cpu) if (cpu[f] < bestCpu) bestCpu = cpu[f]
      if (bestCpu < 0.01) bestCpu = 0.01
      limit = bytes / 1024 + 64 * 1024
      printf "%s: %.1f MB: best of %d: %.3f s wall (%.0f MB/s), %.2f s CPU (%.0f MB/s), peak RSS %.1f MB",
        label, bytes / 1e6, rounds, bestWall, bytes / 1e6 / bestWall, bestCpu,
        bytes / 1e6 / bestCpu, peak / 1024
      if (check == "checked")
        printf " (limit %.1f MB)%s", limit / 1024, (peak > limit ? " OVER LIMIT" : "")
      printf "\n"
    }' "$out/$4"_wall.* "$out/$4"_time.*
}
