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

# Plain scheduling and memory: a test's daemon (often run as root, on a busy machine) takes
# neither real-time priority nor the CPU limit that comes with it, and sends audio over its
# socket rather than shared memory. None of it changes what is played.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-module-loading=no \
    --realtime=no --high-priority=no --no-cpu-limit=yes --disable-shm=yes \
    --log-level=info --log-target=file:"$dir/daemon.log" \
    --load="module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=out rate=44100 channels=2" &
daemon=$!
status=0
cleanup() {
    # A daemon that died under the command, or a command that failed: the daemon's own
    # last words are the first thing to read.
    if ! kill "$daemon" 2>/dev/null || ((status != 0)); then
        echo "with_sound: the PulseAudio daemon's log, last lines:" >&2
        tail -n 20 "$dir/daemon.log" 2>/dev/null | sed 's/^/  | /' >&2 || true
    fi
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

"$@" || status=$?
exit "$status"
