#!/usr/bin/env bash
# Runs a GoogleTest program; when some of its tests fail, runs those tests
# once more and passes only if they pass then. Events sent through the X
# server are now and then delivered too late on a loaded machine; a real
# fault fails both runs, and the first failure stays in the log.
set -uo pipefail
program=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$program" "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && exit 0
# Parameterised tests carry their instantiation's prefix and ", where GetParam() = ...".
failed=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/]*\.[A-Za-z0-9_/]*\)[ ,].*(.*/\1/p' "$log" | sort -u | paste -sd: -)
if [ -z "$failed" ]; then
  exit "$status" # it ended without a list of failed tests: a crash or a refusal
fi
echo "== running the failed tests once more: $failed"
# A shard's failed tests are named in full; the rerun is not sharded again.
exec env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX "$program" "$@" --gtest_filter="$failed"
