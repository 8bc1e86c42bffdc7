#!/usr/bin/env bash
# Runs a GUI test program on a private Xvfb display with openbox as window
# manager and a temporary HOME (the settings folder lives under it).
set -euo pipefail
if [ -z "${VORLA_INSIDE_XVFB:-}" ]; then
  export VORLA_INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$0" "$@"
fi
home=$(mktemp -d)
trap 'kill "${wm_pid:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
openbox >/dev/null 2>&1 &
wm_pid=$!
# Give the window manager a moment to own the screen.
for _ in $(seq 1 50); do
  if xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window; then break; fi
  sleep 0.1
done
"$@"
