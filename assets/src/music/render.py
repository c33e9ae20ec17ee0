#!/usr/bin/env python3
"""Render Fit Check's music from the text score in score.py.

Usage: render.py [--out DIR] [--only NAME ...]

Score notation (see score.py):
  chords   "Fmaj7 | Am7 | Bbmaj7 | C7sus4 C7 |"   one bar per '|'; several
           chords in a bar share it evenly, or take "Sym:beats".
  notes    "A4:0.5 C5 E5:1 r:1 [C5,E5]:2@0.8"      pitch:beats@velocity;
           the duration carries over; 'r' is a rest; '|' marks bars and
           each bar is checked to add up to the bar length.
  comp     "x..x..x."  one character per step of the bar: x/X/o hit the
           current chord (normal/accent/soft), '.' holds, '_' is silence.
  arp      same steps; each hit plays the next chord tone going up.
  bass     "R:1.5 R:0.5 5:1 8:0.5 R:0.5"  chord degrees with beats.
  drum     "x...x...x...x..." sixteen steps a bar (X/x/o velocities).
  bars     "1-8 13-16"  the bars a track plays in (default: all).
"""
import argparse
import os
import sys
import wave

import numpy as np

import synth
from synth import SR

# ------------------------------------------------------------ chord parsing

QUALITIES = {
    "": (0, 4, 7), "maj": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10),
    "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10), "6": (0, 4, 7, 9),
    "m6": (0, 3, 7, 9), "sus4": (0, 5, 7), "sus2": (0, 2, 7),
    "7sus4": (0, 5, 7, 10), "9": (0, 4, 7, 10, 14), "add9": (0, 4, 7, 14),
    "maj9": (0, 4, 7, 11, 14), "m9": (0, 3, 7, 10, 14), "dim": (0, 3, 6),
    "m7b5": (0, 3, 6, 10),
}


class Chord:
    def __init__(self, sym):
        self.sym = sym
        body, slash = sym.split("/", 1) if "/" in sym else (sym, None)
        i = 1
        while i < len(body) and body[i] in "#b":
            i += 1
        self.root = synth.pitch_class(body[:i])
        q = body[i:]
        if q not in QUALITIES:
            raise ValueError("unknown chord quality in %r" % sym)
        self.intervals = QUALITIES[q]
        self.bass_pc = synth.pitch_class(slash) if slash else self.root

    def pcs(self):
        return [(self.root + iv) % 12 for iv in self.intervals]

    def voicing(self, center, rootless=False, spread=False):
        """Close voicing of the chord tones inside [center-6, center+6)."""
        ivs = list(self.intervals)
        if rootless and len(ivs) >= 4:
            ivs = ivs[1:]
        notes = []
        for iv in ivs:
            pc = (self.root + iv) % 12
            m = center - 6 + ((pc - (center - 6)) % 12)
            notes.append(m)
        notes = sorted(set(notes))
        if spread and len(notes) >= 3:
            notes[1] -= 12
            notes = sorted(notes)
        return notes

    def degree(self, deg, low):
        """MIDI pitch of a bass degree, root placed in [low, low+12)."""
        root = low + ((self.bass_pc - low) % 12)
        third = self.intervals[1]
        seventh = self.intervals[3] if len(self.intervals) >= 4 and self.intervals[3] < 12 else 12
        table = {"R": 0, "3": third, "5": 7, "7": seventh, "8": 12, "-5": -5, "-8": -12, "6": 9, "9": 14}
        return root + table[deg]


def parse_bars(desc, nbars):
    if not desc:
        return set(range(1, nbars + 1))
    out = set()
    for part in desc.split():
        if "-" in part:
            a, b = part.split("-")
            out.update(range(int(a), int(b) + 1))
        else:
            out.add(int(part))
    return out


def parse_chords(text, bpb):
    """-> list of (start_beat, beats, Chord)."""
    out = []
    bars = [b.strip() for b in text.strip().strip("|").split("|")]
    for bi, bar in enumerate(bars):
        toks = bar.split()
        explicit = [t for t in toks if ":" in t]
        start = bi * bpb
        if explicit:
            for t in toks:
                sym, beats = t.split(":")
                out.append((start, float(beats), Chord(sym)))
                start += float(beats)
            if abs(start - (bi + 1) * bpb) > 1e-6:
                raise ValueError("chord bar %d does not fill the bar" % (bi + 1))
        else:
            each = bpb / len(toks)
            for t in toks:
                out.append((start, each, Chord(t)))
                start += each
    return out


def chord_at(chords, beat):
    for s, d, c in chords:
        if s - 1e-9 <= beat < s + d - 1e-9:
            return c
    return chords[-1][2]


def _vel(ch):
    return {"X": 1.0, "x": 0.78, "o": 0.5}[ch]


def parse_notes(text, bpb, name):
    """-> list of (beat, beats, [midi...] or None, vel)."""
    events = []
    beat = 0.0
    dur = 1.0
    vel = 0.8
    bar_start = 0.0
    bar_no = 1
    for tok in text.replace("\n", " ").split():
        if tok == "|":
            if abs(beat - bar_start - bpb) > 1e-6:
                raise ValueError("%s: bar %d has %.3f beats" % (name, bar_no, beat - bar_start))
            bar_start = beat
            bar_no += 1
            continue
        v = vel
        if "@" in tok:
            tok, vs = tok.split("@")
            v = float(vs)
        if ":" in tok:
            tok, ds = tok.split(":")
            if "/" in ds:
                a, b = ds.split("/")
                dur = float(a) / float(b)
            else:
                dur = float(ds)
        if tok == "r":
            pitches = None
        elif tok.startswith("["):
            pitches = [synth.midi(p) for p in tok.strip("[]").split(",")]
        else:
            pitches = [synth.midi(tok)]
        if pitches:
            events.append((beat, dur, pitches, v))
        beat += dur
    return events, beat


def pattern_for_bar(pat, bar):
    if isinstance(pat, str):
        return pat
    for desc, p in pat.items():
        if desc != "default" and bar in parse_bars(desc, 10 ** 4):
            return p
    return pat.get("default")


def steps_events(pat, bar, bpb):
    """'x..x' -> list of (offset_beats, beats, vel) for one bar."""
    p = pat.replace(" ", "")
    step = bpb / len(p)
    out = []
    for i, ch in enumerate(p):
        if ch in "Xxo":
            j = i + 1
            while j < len(p) and p[j] == ".":
                j += 1
            out.append((i * step, (j - i) * step, _vel(ch)))
    return out


# ---------------------------------------------------------------- rendering


class Piece:
    def __init__(self, desc):
        self.desc = desc
        self.bpm = desc["bpm"]
        self.bpb = desc.get("beats_per_bar", 4)
        self.bars = desc["bars"]
        self.spb = 60.0 / self.bpm
        self.loop = desc.get("loop", True)
        self.music_beats = self.bars * self.bpb
        if self.loop:
            self.N = int(round(self.music_beats * self.spb * SR))
            self.out_len = self.N
        else:
            self.out_len = int(round(desc["length"] * SR))
            self.N = self.out_len + int(3.0 * SR)
        self.rng = np.random.default_rng(desc.get("seed", 1))
        self.chords = parse_chords(desc["chords"], self.bpb) if desc.get("chords") else None
        swing = desc.get("swing", (0.25, 0.5))
        self.swing_grid, self.swing_ratio = swing
        self.kick_times = []

    def sec(self, beat, swing=True):
        g = self.swing_grid
        if swing and g:
            q = beat / g
            if abs(q - round(q)) < 1e-6 and int(round(q)) % 2 == 1:
                beat += (2 * self.swing_ratio - 1) * g
        return beat * self.spb

    # -- event generation per track kind
    def events(self, name, tr):
        kind = tr["kind"]
        bars = parse_bars(tr.get("bars"), self.bars)
        bpb = self.bpb
        ev = []
        if kind == "notes":
            notes, total = parse_notes(tr["notes"], bpb, name)
            if self.loop and total > self.music_beats + 1e-6:
                raise ValueError("%s is longer than the piece" % name)
            offset = tr.get("offset", 0.0)
            for b, d, ps, v in notes:
                bar = int((b + offset) // bpb) + 1
                if bar in bars:
                    for p in ps:
                        ev.append((b + offset, d, p, v))
        elif kind in ("comp", "arp", "pad", "bass", "drum"):
            for bar in sorted(bars):
                b0 = (bar - 1) * bpb
                if kind == "pad":
                    for s, d, c in self.chords:
                        if b0 <= s < b0 + bpb:
                            for p in c.voicing(tr.get("center", 60), tr.get("rootless", False), tr.get("spread", False)):
                                ev.append((s, d, p, tr.get("vel", 0.7)))
                    continue
                if kind == "bass":
                    beat = b0
                    for tok in pattern_for_bar(tr["pattern"], bar).split():
                        deg, ds = tok.split(":")
                        v = 0.8
                        if "@" in ds:
                            ds, vs = ds.split("@")
                            v = float(vs)
                        d = float(ds)
                        if deg != "r":
                            c = chord_at(self.chords, beat)
                            ev.append((beat, d, c.degree(deg, tr.get("low", 33)), v))
                        beat += d
                    if abs(beat - b0 - bpb) > 1e-6:
                        raise ValueError("%s: bass bar %d does not add up" % (name, bar))
                    continue
                pat = pattern_for_bar(tr["pattern"], bar)
                if pat is None:
                    continue
                arp_i = 0
                for off, d, v in steps_events(pat, bar, bpb):
                    beat = b0 + off
                    if kind == "drum":
                        ev.append((beat, d, tr["drum"], v))
                    elif kind == "comp":
                        c = chord_at(self.chords, beat)
                        for p in c.voicing(tr.get("center", 62), tr.get("rootless", False), tr.get("spread", False)):
                            ev.append((beat, d * tr.get("legato", 0.9), p, v))
                    elif kind == "arp":
                        c = chord_at(self.chords, beat)
                        base = c.voicing(tr.get("center", 72))
                        seq = base + [p + 12 for p in base]
                        order = tr.get("order", "up")
                        if order == "updown":
                            seq = seq + seq[-2:0:-1]
                        ev.append((beat, d * tr.get("legato", 0.9), seq[arp_i % len(seq)], v))
                        arp_i += 1
        else:
            raise ValueError(kind)
        return ev

    def render_track(self, name, tr):
        N = self.N
        buf = np.zeros(N)
        rng = np.random.default_rng(abs(hash_str(name)) + self.desc.get("seed", 1))
        kind = tr["kind"]
        jitter = tr.get("humanize", self.desc.get("humanize", 0.0))
        vjit = tr.get("vel_jitter", 0.0)
        swing = tr.get("swing", True)
        cache = {}
        drum_variants = None
        if kind == "drum":
            maker = synth.DRUMS[tr["drum"]]
            drum_variants = [maker(np.random.default_rng(1000 + i + hash_str(tr["drum"]) % 1000)) for i in range(4)]
        opts = tr.get("opts", {})
        inst = synth.INSTRUMENTS.get(tr.get("inst"))
        transpose = tr.get("transpose", 0)
        for k, (beat, dur, p, v) in enumerate(self.events(name, tr)):
            t = self.sec(beat, swing) + (rng.normal(0, jitter) if jitter else 0.0)
            v = float(np.clip(v * (1 + (rng.normal(0, vjit) if vjit else 0.0)), 0.05, 1.2))
            start = int(round(t * SR))
            if kind == "drum":
                sig = drum_variants[k % 4] * v
                if tr.get("sidechain_source"):
                    self.kick_times.append(start)
            else:
                n_on = int(round(dur * self.spb * SR * (tr.get("legato", 1.0) if kind in ("notes", "bass") else 1.0)))
                key = (p, n_on, round(v, 3))
                sig = cache.get(key)
                if sig is None:
                    sig = inst(synth.hz(p + transpose), n_on, v, rng, **opts)
                    cache[key] = sig
            add_wrapped(buf, sig, start, self.loop)
        return buf

    def render(self, verbose=True):
        desc = self.desc
        N = self.N
        dry = np.zeros((2, N))
        rev_send = np.zeros((2, N))
        dly_send = np.zeros((2, N))
        stems = {}
        # render the side-chain source first so the ducking knows the kicks
        names = sorted(desc["tracks"], key=lambda n: not desc["tracks"][n].get("sidechain_source", False))
        for name in names:
            tr = desc["tracks"][name]
            mono = self.render_track(name, tr)
            for band, fn in (("hp", synth.hp), ("lp", synth.lp)):
                if tr.get(band):
                    mono = synth.spectral(mono, fn(tr[band], 2))
            if tr.get("chorus"):
                ch = tr["chorus"]
                st = synth.chorus(mono, ch.get("rate", 0.7), ch.get("depth", 2.5), ch.get("base", 12.0), ch.get("mix", 0.5))
            else:
                st = np.array([mono, mono])
            gl, gr = synth.pan_gains(tr.get("pan", 0.0))
            st = st * np.array([[gl], [gr]]) * np.sqrt(2) * 10 ** (tr.get("gain", 0.0) / 20.0)
            stems[name] = st
        kicks = self.kick_times
        for name, st in stems.items():
            tr = desc["tracks"][name]
            if tr.get("duck") and kicks:
                st = st * synth.duck_envelope(N, kicks, depth=tr["duck"], release_s=desc.get("duck_release", 0.16))
            dry += st
            rev_send += st * tr.get("rev", 0.0)
            dly_send += st * tr.get("dly", 0.0)
            if verbose:
                # level while the track is actually sounding (100 ms windows)
                w = int(0.1 * SR)
                e = np.sqrt(np.mean(st[:, : N // w * w].reshape(2, -1, w) ** 2, axis=(0, 2)))
                act = e[e > np.max(e) * 0.1]
                print("   %-10s rms %6.1f dB, active %6.1f dB, peak %6.1f dB" % (
                    name, db(np.sqrt(np.mean(st ** 2))), db(np.sqrt(np.mean(act ** 2))), db(np.max(np.abs(st)))))
        mix = dry
        if desc.get("reverb"):
            r = desc["reverb"]
            ir = synth.reverb_ir(np.random.default_rng(desc.get("seed", 1) + 77), r.get("seconds", 2.0),
                                 r.get("predelay", 0.02), r.get("damping", 6000.0))
            mid = rev_send.mean(axis=0)
            wet = synth.circ_convolve(np.array([mid, mid]), ir)
            wet = synth.spectral(wet, synth.hp(r.get("hp", 250.0), 1))
            mix = mix + wet * r.get("level", 1.0)
        if desc.get("delay"):
            d = desc["delay"]
            ir = synth.pingpong_ir(d["beats"] * self.spb, d.get("feedback", 0.4))
            mid = dly_send.mean(axis=0)
            wet = synth.circ_convolve(np.array([mid, mid]), ir)
            wet = synth.spectral(wet, synth.bp(d.get("hp", 300.0), d.get("lp", 4500.0), 1))
            mix = mix + wet * d.get("level", 1.0)
        if desc.get("noise"):
            mix = mix + self.vinyl(desc["noise"])
        return self.master(mix)

    def vinyl(self, level):
        """Quiet vinyl hiss and crackle (periodic over the loop)."""
        rng = np.random.default_rng(4242)
        N = self.N
        hiss = synth.spectral(rng.standard_normal((2, N)), synth.bp(800, 7000, 1)) * 0.02
        crackle = np.zeros((2, N))
        n_pops = int(N / SR * 14)
        pos = rng.integers(0, N, n_pops)
        amp = rng.exponential(0.25, n_pops) * rng.choice([-1, 1], n_pops)
        for c in range(2):
            crackle[c, pos] += amp * rng.uniform(0.5, 1.0, n_pops)
        crackle = synth.spectral(crackle, synth.bp(1200, 9000, 1))
        return (hiss + crackle) * level

    def master(self, x):
        m = self.desc.get("master", {})
        x = synth.spectral(x, synth.hp(m.get("lowcut", 30.0), 2))
        if m.get("lpf"):
            x = synth.spectral(x, synth.lp(m["lpf"], m.get("lpf_order", 1)))
        if m.get("wow"):
            x = synth.wow(x, depth_ms=m["wow"])
        if m.get("comp"):
            thr, ratio = m["comp"]
            # compressor threshold is relative to the mix's own RMS level
            lvl = db(np.sqrt(np.mean(x ** 2)))
            x = synth.compressor(x, lvl + thr, ratio, m.get("comp_window", 25.0), m.get("comp_smooth", 80.0))
        if m.get("drive"):
            # gentle tape-like saturation relative to the peak level
            pk = np.max(np.abs(x))
            k = m["drive"]
            x = np.tanh(k * x / pk) / np.tanh(k) * pk
        if not self.loop:
            x = x[:, : self.out_len]
            fade = m.get("fade", 1.0)
            nf = int(fade * SR)
            tt = np.linspace(0, 1, nf)
            x[:, -nf:] *= 0.5 * (1 + np.cos(np.pi * tt))
            x[:, :64] *= np.linspace(0, 1, 64)
        if self.loop:
            # Cut the endless loop a few milliseconds before the downbeat, at
            # the sample pair with the smallest step, so the seam never falls
            # on a drum attack.
            lo, hi = int(0.004 * SR), int(0.025 * SR)
            step = np.max(np.abs(x - np.roll(x, 1, axis=1)), axis=0)
            cand = (self.N - np.arange(lo, hi)) % self.N
            cut = int(cand[np.argmin(step[cand])])
            x = np.roll(x, -cut, axis=1)
        target = 10 ** (m.get("peak_db", -1.05) / 20.0)
        # push into the limiter by 'push' dB, then normalise to the ceiling
        x = x / np.max(np.abs(x)) * target * 10 ** (m.get("push", 0.0) / 20.0)
        x = synth.limiter(x, target, m.get("lim_window", 3.0))
        x = x / np.max(np.abs(x)) * target
        # The level the game hears it at: the wardrobe's piece plays at a tenth of the
        # others' volume, so the others are trimmed to be heard as loud (-26.7 LUFS here,
        # -20 LUFS through the game's master gain; README.md, "Sound").
        return x * 10 ** (m.get("trim_db", 0.0) / 20.0)


def hash_str(s):
    h = 0
    for ch in s:
        h = (h * 131 + ord(ch)) % 1000003
    return h


def add_wrapped(buf, sig, start, loop):
    N = len(buf)
    if not loop:
        if start < 0:
            sig = sig[-start:]
            start = 0
        end = min(N, start + len(sig))
        if end > start:
            buf[start:end] += sig[: end - start]
        return
    start %= N
    pos = 0
    while pos < len(sig):
        s = (start + pos) % N
        take = min(N - s, len(sig) - pos)
        buf[s:s + take] += sig[pos:pos + take]
        pos += take


def db(x):
    return 20 * np.log10(max(float(x), 1e-12))


def write_wav(path, x):
    data = np.round(np.clip(x, -1, 1) * 32767).astype("<i2")
    inter = data.T.reshape(-1)
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[0])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(inter.tobytes())
    return data


def report(name, data, piece):
    x = data.astype(np.float64) / 32768.0
    peak = np.max(np.abs(data))
    rms = np.sqrt(np.mean(x ** 2))
    print("%s: %.3f s, %d bpm, peak %d (%.2f dBFS), RMS %.1f dBFS" % (
        name, data.shape[1] / SR, piece.bpm, peak, db(peak / 32768.0), db(rms)))
    if piece.loop:
        d = np.abs(np.diff(data.astype(np.int64), axis=1))
        seam = np.abs(data[:, 0].astype(np.int64) - data[:, -1].astype(np.int64))
        around = np.concatenate([d[:, -2205:], d[:, :2205]], axis=1)
        tail = x[:, -2205:]
        head = x[:, :2205]
        print("   seam jump %s, median neighbour diff near seam %.0f, max %d; last/first 50 ms RMS %.1f / %.1f dB" % (
            seam.tolist(), np.median(around), around.max(), db(np.sqrt(np.mean(tail ** 2))), db(np.sqrt(np.mean(head ** 2)))))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "music"))
    ap.add_argument("--only", nargs="*")
    args = ap.parse_args()
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import score
    os.makedirs(args.out, exist_ok=True)
    for desc in score.PIECES:
        if args.only and desc["name"] not in args.only:
            continue
        print("rendering", desc["name"])
        piece = Piece(desc)
        x = piece.render()
        data = write_wav(os.path.join(args.out, desc["name"] + ".wav"), x)
        report(desc["name"], data, piece)


if __name__ == "__main__":
    main()
