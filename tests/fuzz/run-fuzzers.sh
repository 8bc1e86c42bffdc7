#!/usr/bin/env bash
# Runs every fuzz target for a bounded time (default 30 s each) from its
# checked-in seeds; any crash, leak or sanitizer report fails the run.
# Usage: run-fuzzers.sh BUILD_DIR [SECONDS]   (a longer run: SECONDS=3600)
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
testdata="$here/../../../shared/testdata"
[ -d "$testdata" ] || testdata=/work/shared/testdata
for fuzzer in "$build"/fuzz/fuzz_*; do
  name=$(basename "$fuzzer")
  kind=${name#fuzz_}
  work=$(mktemp -d)
  mkdir "$work/corpus"
  extra=()
  if [ "$kind" = wav ] && [ -d "$testdata/wav-fixtures" ]; then
    extra+=("$testdata/wav-fixtures/valid" "$testdata/wav-fixtures/invalid" "$testdata/wav-fixtures/unsupported")
  fi
  echo "== $name for ${seconds}s"
  status=0
  (cd "$work" && "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -timeout=60 -print_final_stats=1 \
     "$work/corpus" "$here/seeds/$kind" "${extra[@]}" >"$work/log" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$work/log"
    echo "$name failed (status $status); inputs kept in $work"
    exit "$status"
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$work/log" || true
  rm -rf "$work"
done
