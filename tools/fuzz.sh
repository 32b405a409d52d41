#!/bin/sh
# Runs every fuzz target of a fuzz build folder for the given number of seconds, one after
# the other (the machine is shared). Each target starts from the committed seeds in
# fuzz/corpus/<target>/ and grows its own corpus in <build>/corpus/<target>/, so the
# committed seeds stay small; fuzz/<target>.dict, when present, is its dictionary. Crashes
# land in <build>/artifacts/. Prints one summary line per target and fails when any target
# found a crash, a leak, undefined behaviour or a timeout.
# Usage: tools/fuzz.sh <fuzz build folder> <seconds per target>
set -u
if [ "$#" -ne 2 ]; then
  echo "usage: tools/fuzz.sh <fuzz build folder> <seconds per target>" >&2
  exit 2
fi
build=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/artifacts" || exit 1

status=0
summary=""
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$build/corpus/$name" || exit 1
  log="$build/$name.log"
  # A dictionary of the input language's words lets mutations reach past the lexer sooner.
  dict=
  [ -f "$source_dir/fuzz/$name.dict" ] && dict="-dict=$source_dir/fuzz/$name.dict"
  echo "== $name: $seconds s (log: $log)"
  # Diagnostics printed by the code under test are noise here; libFuzzer's own report
  # still goes to the log. The parsers touch thousands of edges per input: the entropic
  # schedule's per-feature bookkeeping and ASan's stack trace at every allocation would cost
  # several times the run itself (replay an artifact with the default options for the full
  # allocation stacks). UndefinedBehaviorSanitizer only prints unless told to stop, and a
  # report libFuzzer does not see is no finding. One process owns each corpus folder, so it
  # is not listed again every second for units another process added (-reload=0): with
  # thousands of units that listing and rerun took a seventh of a long run.
  started=$(date +%s)
  ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}" \
  "$target" "$build/corpus/$name" "$source_dir/fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -entropic=0 -reload=0 \
    -artifact_prefix="$build/artifacts/$name-" ${dict:+"$dict"} >"$log" 2>&1
  result=$?
  elapsed=$(($(date +%s) - started))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | sed 's/cov: //')
  line="$name: ${runs:-?} runs in $elapsed s, ${edges:-?} edges, exit $result"
  echo "$line"
  summary="$summary$line
"
  if [ "$result" -ne 0 ]; then
    status=1
    tail -n 40 "$log"
  fi
done
printf '\nfuzzing summary\n%s' "$summary"
exit $status
