#!/usr/bin/env bash
# Runs a GUI test program (through run-under-xvfb.sh) beside a private sound
# server: a PulseAudio daemon of its own, in a temporary runtime folder, whose
# default sink is a null sink. ALSA's "default" device reaches it through the
# pulse plugin, so the editor plays into the sink and the tests record the
# sink's monitor with parec. The daemon is stopped at the end in every case.
# usage: run-with-sound-server.sh PROGRAM [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runtime=$(mktemp -d)
daemon_pid=""
cleanup() {
  if [ -n "$daemon_pid" ]; then
    kill "$daemon_pid" 2>/dev/null || true
    wait "$daemon_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT

mkdir -p "$runtime/home"
sink=vorla_test_sink
# -n: no system default script; only the socket (no cookie needed) and the sink.
XDG_RUNTIME_DIR="$runtime" HOME="$runtime/home" pulseaudio --daemonize=no -n --use-pid-file=no \
  --exit-idle-time=-1 --log-target=stderr \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$runtime/native" \
  --load="module-null-sink sink_name=$sink rate=44100 channels=2" \
  </dev/null >"$runtime/daemon.log" 2>&1 &
daemon_pid=$!

export PULSE_SERVER="unix:$runtime/native"
for _ in $(seq 1 100); do
  if pactl info >/dev/null 2>&1; then break; fi
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  echo "the sound server did not start:" >&2
  cat "$runtime/daemon.log" >&2
  exit 1
fi
pactl set-default-sink "$sink"

# ALSA's own configuration, then ours: "default" is the sound server.
cat >"$runtime/asound.conf" <<'ALSA'
pcm.!default { type pulse }
ctl.!default { type pulse }
ALSA
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$runtime/asound.conf"
export VORLA_SOUND_SINK="$sink"
# Not exec: the trap must stop the daemon when the tests end.
"$here/run-under-xvfb.sh" "$@"
