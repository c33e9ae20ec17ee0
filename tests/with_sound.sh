#!/usr/bin/env bash
# Runs a command with a sound server of its own, as a desktop has one: a PulseAudio daemon
# whose only sink, and so the default, is a null sink called "out". Nothing is heard; the
# sink's monitor, "out.monitor", records exactly what was played (parec -d out.monitor).
#
#   tests/with_sound.sh CMD...
set -euo pipefail
(($#)) || { echo "usage: tests/with_sound.sh COMMAND [ARGS...]" >&2; exit 2; }
command -v pulseaudio >/dev/null || { echo "with_sound: pulseaudio is not installed" >&2; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/fitcheck-sound.XXXXXX")
export XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir/pulse PULSE_STATE_PATH=$dir/state
export PULSE_SERVER=unix:$dir/pulse/native
unset PULSE_COOKIE
mkdir -p "$dir/pulse" "$dir/state"
chmod 700 "$dir" "$dir/pulse"

pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-module-loading=no \
    --log-target=file:"$dir/daemon.log" \
    --load="module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=out rate=44100 channels=2" &
daemon=$!
cleanup() {
    kill "$daemon" 2>/dev/null || true
    wait "$daemon" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

for ((i = 0; i < 100; i++)); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$daemon" 2>/dev/null || {
        echo "with_sound: the PulseAudio daemon ended at once:" >&2
        tail -n 5 "$dir/daemon.log" >&2 || true
        exit 1
    }
    sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "with_sound: the PulseAudio daemon did not answer in 10 s" >&2; exit 1; }
pactl set-default-sink out

status=0
"$@" || status=$?
exit "$status"
