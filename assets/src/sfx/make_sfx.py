"""Fit Check's sound effects: short one-shots made with the music's own instruments
(assets/src/music/synth.py), so that they sit in the same family as the tunes.

Writes assets/sfx/*.wav (44.1 kHz, 16-bit stereo). Deterministic: the same code gives the
same bytes.  Every effect is at most 0.6 s, starts at once (no silence before its attack)
and ends in silence.  They are levelled alike (each effect's loudest 100 ms at LEVEL_DB RMS)
to sit just over the music, which plays at -26.7 LUFS in its files (see README.md, "Sound").
"""
import argparse
import os
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "music"))
import synth  # noqa: E402

SR = synth.SR
LEVEL_DB = -25.0   # RMS of the loudest 100 ms
# Set apart from the rest: the focus only moves, so it is soft.
OFFSET_DB = {"focus": -4.0}
LONGEST_S = 0.6


def note(inst, name, at_s, length_s, vel, total_s, rng, semis=0.0):
    out = np.zeros(int(total_s * SR))
    f = synth.hz(synth.midi(name) + semis)
    s = inst(f, int(length_s * SR), vel, rng)
    start = int(at_s * SR)
    end = min(len(out), start + len(s))
    out[start:end] += s[: end - start]
    return out


def swish(rng, total_s, f_from, f_to, peak_at=0.45):
    """Filtered noise whose band slides from f_from to f_to: cloth moving."""
    n = int(total_s * SR)
    frame, hop = 1024, 256
    # Overlapped windows from half a window before the start, so that the band is already
    # full at the first sample.
    lead = frame // 2
    noise = rng.standard_normal(n + 2 * frame)
    out = np.zeros(n + 2 * frame)
    window = np.hanning(frame)
    for pos in range(0, n + lead, hop):
        x = max(0.0, pos - lead) / n
        centre = f_from * (f_to / f_from) ** min(1.0, x)
        seg = noise[pos:pos + frame] * window
        seg = synth.fft_filter(seg, synth.bp(centre / 1.6, centre * 1.6, 2))
        out[pos:pos + frame] += seg * window
    out = out[lead:lead + n]
    t = np.arange(n) / total_s / SR
    # Heard at once (a square-root rise), swelling to its peak, then dying away.
    env = np.where(t < peak_at, np.sqrt(t / peak_at),
                   np.cos(0.5 * np.pi * (t - peak_at) / (1 - peak_at)) ** 2)
    return out * env


def tick(rng, total_s, centre=3000.0, decay=0.004):
    n = int(total_s * SR)
    t = np.arange(n) / SR
    s = synth.fft_filter(rng.standard_normal(n), synth.bp(centre / 2, centre * 2, 2))
    return s * np.exp(-t / decay)


def press(rng):
    total = 0.3
    return note(synth.inst_mallet, "G5", 0.0, 0.06, 0.7, total, rng) + 0.5 * tick(rng, total)


def press_step(rng, up):
    total = 0.3
    a, b = ("A5", "E6") if up else ("E6", "A5")
    return (note(synth.inst_mallet, a, 0.0, 0.04, 0.6, total, rng) +
            0.8 * note(synth.inst_mallet, b, 0.045, 0.05, 0.6, total, rng) +
            0.4 * tick(rng, total, 3500.0 if up else 2500.0))


def ready(rng):
    total = 0.6
    s = np.zeros(int(total * SR))
    for i, name in enumerate(["C6", "E6", "G6", "C7"]):
        s += (0.7 + 0.1 * i) * note(synth.inst_bell, name, 0.065 * i, 0.12, 0.7, total, rng)
    for name in ["C5", "E5", "G5"]:
        s += 0.35 * note(synth.inst_epiano, name, 0.0, 0.3, 0.6, total, rng)
    return s


def garment(rng, up):
    total = 0.26
    return swish(rng, total, 700.0, 3200.0) if up else swish(rng, total, 3200.0, 700.0)


def focus(rng):
    total = 0.14
    return note(synth.inst_mallet, "C7", 0.0, 0.03, 0.35, total, rng)


def unlock(rng):
    total = 0.6
    return (note(synth.inst_bell, "E6", 0.0, 0.1, 0.6, total, rng) +
            0.9 * note(synth.inst_bell, "B6", 0.09, 0.15, 0.6, total, rng))


def slide(rng, out):
    total = 0.42
    s = swish(rng, total, 350.0, 1600.0, 0.6) if out else swish(rng, total, 1600.0, 350.0, 0.3)
    return s + 0.25 * note(synth.inst_mallet, "G5" if out else "C5", 0.3 if out else 0.0, 0.03, 0.4,
                           total, rng)


EFFECTS = [
    ("press", press),
    ("press_next", lambda rng: press_step(rng, True)),
    ("press_previous", lambda rng: press_step(rng, False)),
    ("ready", ready),
    ("swish_next", lambda rng: garment(rng, True)),
    ("swish_previous", lambda rng: garment(rng, False)),
    ("focus", focus),
    ("unlock", unlock),
    ("take_out", lambda rng: slide(rng, True)),
    ("put_away", lambda rng: slide(rng, False)),
]


def finish(mono, width, offset_db=0.0):
    """Stereo, a little wide; levelled; the tail faded to exact silence."""
    n = len(mono)
    assert n <= int(LONGEST_S * SR)
    delay = int(0.004 * SR)
    other = np.concatenate([np.zeros(delay), mono[:-delay]])
    x = np.stack([mono + width * other, mono - width * other])
    fade = int(0.03 * SR)
    x[:, -fade:] *= np.cos(0.5 * np.pi * np.arange(fade) / fade) ** 2
    win = int(0.1 * SR)
    power = np.convolve(np.mean(x ** 2, axis=0), np.ones(win) / win, mode="valid")
    x *= 10 ** ((LEVEL_DB + offset_db) / 20) / np.sqrt(power.max())
    assert np.max(np.abs(x)) < 0.89, "an effect would peak above -1 dBFS"
    return x


def write_wav(path, x):
    data = np.round(np.clip(x, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.T.reshape(-1).tobytes())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sfx"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for i, (name, make) in enumerate(EFFECTS):
        rng = np.random.default_rng(1000 + i)
        x = finish(make(rng), 0.15, OFFSET_DB.get(name, 0.0))
        write_wav(os.path.join(args.out, name + ".wav"), x)
        print("%-15s %.3f s, peak %.1f dBFS" % (name, x.shape[1] / SR, 20 * np.log10(np.max(np.abs(x)))))


if __name__ == "__main__":
    main()
