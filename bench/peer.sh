#!/usr/bin/env bash
# Side-by-side CPU comparison of `vorla render` with FluidSynth on identical
# samples and notes (the shared benchmark beside the project), and the ratio of
# CPU per sustained note-second, ours over FluidSynth's default 4th order.
#
# usage: bench/peer.sh [-n "128 256"] [-t SECONDS] [-r REPEATS] [--streaming] [--quality 0|1|2]
#   --streaming  render with disk streaming (default: memory mode)
#   --quality    resample quality of our engine: 0 Low (linear), 1 Mid, 2 High (default)
# Low is compared with FluidSynth's linear interpolation, Mid and High with its 4th order.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

notes="128 256"; seconds=20; repeats=5; mode="--memory"; quality=2
while [ $# -gt 0 ]; do
  case "$1" in
    -n) notes="$2"; shift 2;;
    -t) seconds="$2"; shift 2;;
    -r) repeats="$2"; shift 2;;
    --streaming) mode=""; shift;;
    --quality) quality="$2"; shift 2;;
    *) echo "error: unknown option $1" >&2; exit 2;;
  esac
done

shared="$root/../shared/bench"
[ -x "$shared/peer_bench.sh" ] || [ -f "$shared/peer_bench.sh" ] || { echo "error: side-by-side benchmark not found beside the project" >&2; exit 1; }

bash scripts/setup.sh --bench
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target vorla ManifestToProject >/dev/null

peer=fs; [ "$quality" = 0 ] && peer=fs1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ours="'$root/build/bench/ManifestToProject' {manifest} '$work/ours_{n}.vx2' --voices \$(( {n} + 64 )) ${mode} --quality $quality"
# The file holds at most 128 voices ("Max Voice"); the render sets the pool.
ours="$ours && '$root/build/bin/vorla' render '$work/ours_{n}.vx2' {midi} {out} --tail 0.3 --bits 16 ${mode} --voices \$(( {n} + 64 ))"

bash "$shared/peer_bench.sh" -n "$notes" -t "$seconds" -r "$repeats" -c 2 -d "$work/run" -p "$peer" --ours "$ours" \
  | tee "$work/report.txt"

python3 - "$work/report.txt" "$peer" <<'PY'
import sys
report, peer = sys.argv[1], sys.argv[2]
per = {}
for line in open(report):
    f = line.split()
    if len(f) >= 7 and f[0] == '#' and f[1] in (peer, 'ours') and f[6] not in ('-', 'nan'):
        per[(f[1], int(f[2]))] = float(f[6])
for n in sorted({n for _, n in per}):
    if (peer, n) in per and ('ours', n) in per:
        print("ratio N=%d: ours %.0f us / %s %.0f us per note-second = %.2f"
              % (n, per[('ours', n)], peer, per[(peer, n)], per[('ours', n)] / per[(peer, n)]))
PY
