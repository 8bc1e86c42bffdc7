#!/usr/bin/env bash
# Runs a GUI test program on a private Xvfb display with openbox as window
# manager and a temporary HOME (the settings folder lives under it).
# Xvfb picks its own free display (-displayfd), so several of these can start
# at the same moment, as ctest does with the shards of the GUI tests.
set -euo pipefail
home=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$home"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$home/display" >"$home/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [ -s "$home/display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$home/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
display=$(tr -d '[:space:]' <"$home/display")
if [ -z "$display" ]; then
  echo "Xvfb gave no display number" >&2
  exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
openbox >/dev/null 2>&1 &
wm_pid=$!
# Give the window manager a moment to own the screen.
for _ in $(seq 1 50); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; then break; fi
  sleep 0.1
done
# Not exec: the trap must stop the servers when the program ends.
"$@"
