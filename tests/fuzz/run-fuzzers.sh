#!/usr/bin/env bash
# Runs every fuzz target for a bounded time (default 30 s each); any crash,
# hang, memory blow-up, leak or sanitizer report fails the run.
# Usage: run-fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET] [TARGET...]
#   (an hour each: run-fuzzers.sh build-fuzz 3600)
# Each target starts from its checked-in seeds, the shared test files and the
# corpus earlier runs grew. That corpus lives outside the repository, in
# $VORLA_FUZZ_CORPUS (default ~/.cache/vorla-fuzz), one folder per target, so
# every run goes on where the last one stopped.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-30}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
testdata="$here/../../../shared/testdata"
corpus_root=${VORLA_FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/vorla-fuzz}

fuzzers=()
if [ $# -gt 0 ]; then
  for name in "$@"; do fuzzers+=("$build/fuzz/fuzz_${name#fuzz_}"); done
else
  fuzzers=("$build"/fuzz/fuzz_*)
fi

for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  kind=${name#fuzz_}
  corpus="$corpus_root/$kind"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  extra=()
  # The WAV readers also start from real files of other projects and from
  # the files that once broke them.
  if [ "$kind" = wav ] || [ "$kind" = load ]; then
    for folder in wav-fixtures/valid wav-fixtures/invalid wav-fixtures/unsupported hostile; do
      [ -d "$testdata/$folder" ] && extra+=("$testdata/$folder")
    done
    [ "$kind" = load ] && extra+=("$here/seeds/wav")
  fi
  # The SFZ parser also starts from the SFZ files of another project.
  [ "$kind" = sfz ] && extra+=("$here/../fixtures/sfz")
  echo "== $name for ${seconds}s (corpus $corpus: $(find "$corpus" -type f | wc -l) inputs)"
  status=0
  (cd "$work" && "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -timeout=10 \
     -print_final_stats=1 -artifact_prefix="$work/" "$corpus" "$here/seeds/$kind" "${extra[@]}" >"$work/log" 2>&1) \
    || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$work/log"
    echo "$name failed (status $status); the input and log are kept in $work"
    exit "$status"
  fi
  grep -E '^#[0-9]+.*DONE|^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$work/log" || true
  rm -rf "$work"
done
