#!/usr/bin/env bash
# Resident memory and opening time of an instrument of 500 samples of ten
# seconds of stereo 16-bit audio, in disk-streaming mode and in memory mode,
# measured with GNU time on `vorla render` (which opens the project, loads or
# preloads every sample, and plays 32 notes for a second so that the voices'
# stream buffers are in use). Each mode is run once to warm the file caches,
# then measured.
#
# usage: bench/footprint.sh [WORKDIR]   (default: a temporary folder, removed afterwards)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target vorla MemoryFootprint >/dev/null

if [ $# -gt 0 ]; then
  work="$1"; mkdir -p "$work"
else
  work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fi

# The WAV files (written once), the in-process figures of the library, and
# the project: sample i on key i / 4, velocity layer i % 4.
"$root/build/bench/MemoryFootprint" streaming "$work/wav" "$work/footprint.vx2"

# A MIDI file (format 0, 480 ticks per beat at 120 bpm): 32 notes from key 40
# on, released after one second.
midi_bytes() {
  local track="" k
  for ((k = 40; k < 72; ++k)); do track+=$(printf '\\x00\\x90\\x%02x\\x64' "$k"); done
  track+='\x87\x40\x80\x28\x00'                   # 960 ticks later, the first note-off
  for ((k = 41; k < 72; ++k)); do track+=$(printf '\\x00\\x80\\x%02x\\x00' "$k"); done
  track+='\x00\xff\x2f\x00'
  local length=$((32 * 4 + 2 + 3 + 31 * 4 + 4))
  printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk'
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' 0 0 $((length >> 8)) $((length & 255)))"
  printf "$track"
}
midi_bytes >"$work/notes.mid"

measure() { # mode, extra render options
  local mode="$1"; shift
  "$root/build/bin/vorla" render "$work/footprint.vx2" "$work/notes.mid" "$work/out.wav" --bits 16 "$@" >/dev/null
  /usr/bin/time -v "$root/build/bin/vorla" render "$work/footprint.vx2" "$work/notes.mid" "$work/out.wav" \
    --bits 16 "$@" >/dev/null 2>"$work/time-$mode.txt"
  awk -v mode="$mode" -F': ' '
    /Maximum resident set size/ { rss = $2 / 1024 }
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = t[n] + (n > 1 ? t[n - 1] * 60 : 0) }
    /User time/ { user = $2 } /System time/ { sys = $2 }
    END { printf "%-9s  max resident %7.1f MB  open and render %5.2f s wall  (%.2f s user, %.2f s system)\n",
          mode, rss, wall, user, sys }' "$work/time-$mode.txt"
}
echo "GNU time, 500 samples x 10 s stereo 16-bit:"
measure streaming
measure memory --memory
