"""Fit Check music synthesizer: oscillators, instruments, drums and effects.

Everything is plain numpy and deterministic.  Buffers are float64 arrays at
44100 Hz.  Effects work "circularly" on a whole loop: a looping piece is one
period of an endless signal, so reverb and delay tails that run past the end
of the loop come back in at its start, and the loop seam is exactly as smooth
as any other point of the piece.
"""
import numpy as np

SR = 44100

# ---------------------------------------------------------------- pitches

_NOTE_OFFS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C4' -> 60, 'F#3' -> 54, 'Bb5' -> 82."""
    letter = name[0].upper()
    i, acc = 1, 0
    while i < len(name) and name[i] in "#b":
        acc += 1 if name[i] == "#" else -1
        i += 1
    return 12 * (int(name[i:]) + 1) + _NOTE_OFFS[letter] + acc


def pitch_class(name):
    return midi(name + "0") % 12


def hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


# ------------------------------------------------------------ envelopes


def adsr(n_on, a, d, s, r):
    """Envelope of a note held n_on samples, followed by its release.

    a: linear attack (s); d: time constant of the exponential decay toward the
    sustain level s; r: release length (s), which falls smoothly to exactly 0.
    """
    A = max(1, int(a * SR))
    R = max(1, int(r * SR))
    n_on = max(1, int(n_on))
    t = np.arange(n_on, dtype=np.float64)
    on = np.where(t < A, t / A, s + (1.0 - s) * np.exp(-(t - A) / max(1.0, d * SR)))
    if A > n_on:
        on = t / A
    level = on[-1]
    tr = np.arange(R, dtype=np.float64)
    k = 5.0
    rel = level * (np.exp(-k * tr / R) - np.exp(-k)) / (1.0 - np.exp(-k))
    return np.concatenate([on, rel])


def ramp_in(n, length_s):
    """0 -> 1 smooth ramp over length_s seconds, then 1 (for delayed vibrato)."""
    t = np.arange(n) / SR
    x = np.clip(t / max(length_s, 1e-6), 0.0, 1.0)
    return x * x * (3 - 2 * x)


# ----------------------------------------------------------- oscillators


def phase_cycles(freq, n):
    """Phase in cycles of an oscillator of constant or time-varying frequency."""
    if np.isscalar(freq):
        return freq * np.arange(n) / SR
    return np.concatenate(([0.0], np.cumsum(freq[:-1]))) / SR


def saw_amps(k_max):
    k = np.arange(1, k_max + 1)
    return 1.0 / k


def square_amps(k_max):
    k = np.arange(1, k_max + 1)
    return np.where(k % 2 == 1, 1.0 / k, 0.0)


def pulse_amps(k_max, duty):
    k = np.arange(1, k_max + 1)
    return np.abs(np.sin(np.pi * k * duty)) / k


def additive(freq, n, amps, cutoff=None, order=2.0, reso=0.0, max_h=72):
    """Band-limited sum of harmonics with an optional time-varying low-pass.

    freq: Hz (scalar or per-sample array); amps: amplitude of harmonic k=1..;
    cutoff: Hz (scalar or array) of a Butterworth-like low-pass applied per
    harmonic, with an optional resonant bump of height reso at the cutoff.
    Harmonics are produced with the Chebyshev recursion (no aliasing).
    """
    ph = 2.0 * np.pi * phase_cycles(freq, n)
    fmax = float(np.max(freq))
    K = int(min(max_h, len(amps), (SR * 0.45) // fmax))
    if cutoff is not None:
        K = int(min(K, max(1, np.ceil(6.0 * float(np.max(cutoff)) / float(np.min(freq))))))
    s_prev = np.zeros(n)
    s_k = np.sin(ph)
    c2 = 2.0 * np.cos(ph)
    out = np.zeros(n)
    for k in range(1, K + 1):
        a = amps[k - 1]
        if a != 0.0:
            if cutoff is None:
                out += a * s_k
            else:
                x = k * freq / cutoff
                g = a / np.sqrt(1.0 + x ** (2.0 * order))
                if reso:
                    g = g * (1.0 + reso * np.exp(-(((x - 1.0) / 0.3) ** 2)))
                out += g * s_k
        s_k, s_prev = c2 * s_k - s_prev, s_k
    return out


def wavetable(amps, f0, size=4096):
    """One band-limited cycle with the given harmonic amplitudes (sine phase)."""
    K = int(min(len(amps), (SR * 0.45) // f0, size // 2 - 1))
    spectrum = np.zeros(size // 2 + 1, dtype=complex)
    spectrum[1:K + 1] = np.asarray(amps[:K]) * (-1j) * size / 2
    return np.fft.irfft(spectrum, size)


def table_osc(table, freq, n, phase0=0.0):
    size = len(table)
    ph = ((phase_cycles(freq, n) + phase0) % 1.0) * size
    i = ph.astype(np.int64)
    frac = ph - i
    t2 = np.append(table, table[0])
    return t2[i] * (1.0 - frac) + t2[i + 1] * frac


def lp_amps(amps, f0, cutoff, order=2.0):
    k = np.arange(1, len(amps) + 1)
    return amps / np.sqrt(1.0 + (k * f0 / cutoff) ** (2 * order))


def vibrato(f, n, rate=5.5, depth=0.004, delay=0.25):
    t = np.arange(n) / SR
    return f * (1.0 + depth * ramp_in(n, delay) * np.sin(2 * np.pi * rate * t))


def fm_index_cap(f, ratio, top=14000.0):
    """Largest FM index whose strong sidebands stay below 'top' Hz (no aliasing)."""
    return max(0.0, (top / f - 1.0) / ratio - 1.0)


# ------------------------------------------------------------ instruments
# Each instrument: fn(f_hz, n_on_samples, vel 0..1, rng, **opts) -> mono array
# (note-on part followed by the release).


def inst_epiano(f, n_on, vel, rng, bright=1.0):
    env = adsr(n_on, 0.002, 1.8 * (220.0 / f) ** 0.4, 0.0, 0.22)
    n = len(env)
    t = np.arange(n) / SR
    w = 2 * np.pi * f * t
    i1 = bright * (0.5 + 1.3 * vel) * np.exp(-t / 0.45) + 0.2
    body = np.sin(w + i1 * np.sin(w + 0.3))
    body2 = np.sin(2 * np.pi * (f * 1.0015) * t + 0.6 * i1 * np.sin(w))
    tine_i = min(bright * 1.4 * vel, fm_index_cap(f, 14.0, 16000.0)) * np.exp(-t / 0.025)
    tine = np.sin(w + tine_i * np.sin(2 * np.pi * 14.0 * f * t)) * np.exp(-t / 0.25)
    return env * (0.55 * body + 0.3 * body2 + 0.25 * tine) * (0.35 + 0.65 * vel)


def inst_mallet(f, n_on, vel, rng):
    """Soft kalimba / marimba-like FM mallet."""
    env = adsr(n_on, 0.001, 0.55 * (440.0 / f) ** 0.3, 0.0, 0.12)
    n = len(env)
    t = np.arange(n) / SR
    w = 2 * np.pi * f * t
    idx = np.minimum((0.6 + 2.0 * vel) * np.exp(-t / 0.045) + 0.08, fm_index_cap(f, 3.0))
    s = np.sin(w + idx * np.sin(3.0 * w))
    s += 0.25 * np.sin(2 * w) * np.exp(-t / 0.2)
    return env * s * (0.4 + 0.6 * vel)


def inst_bell(f, n_on, vel, rng):
    """Glassy FM bell for sparkles."""
    env = adsr(n_on, 0.001, 1.0 * (880.0 / f) ** 0.3, 0.0, 0.4)
    n = len(env)
    t = np.arange(n) / SR
    w = 2 * np.pi * f * t
    idx = np.minimum((1.0 + 1.5 * vel) * np.exp(-t / 0.35) + 0.2, fm_index_cap(f, 3.5))
    s = np.sin(w + idx * np.sin(3.5 * w)) * 0.8 + 0.3 * np.sin(2.0 * w) * np.exp(-t / 0.3)
    return env * s * (0.4 + 0.6 * vel)


def inst_pluck(f, n_on, vel, rng, tone=1.0):
    """Bright plucked synth: saw + pulse through a fast-closing low-pass."""
    env = adsr(n_on, 0.002, 0.25, 0.0, 0.05)
    n = len(env)
    t = np.arange(n) / SR
    cutoff = f * 1.2 + tone * (800.0 + 3200.0 * vel) * np.exp(-t / 0.07)
    amps = 0.6 * saw_amps(72) + 0.4 * pulse_amps(72, 0.3)
    s = additive(f, n, amps, cutoff=cutoff, order=2, reso=0.3)
    return env * s * (0.5 + 0.5 * vel)


def inst_pad(f, n_on, vel, rng, cutoff=1600.0, attack=0.35, release=0.7, voices=3, detune=0.006):
    """Soft detuned-saw pad (wavetables, random start phases from the fixed seed)."""
    env = adsr(n_on, attack, 1.0, 0.85, release)
    n = len(env)
    amps = lp_amps(saw_amps(200), f, cutoff, order=2)
    tab = wavetable(amps, f * (1 + detune))
    out = np.zeros(n)
    for v in range(voices):
        d = (v - (voices - 1) / 2.0) * detune * 2 / max(1, voices - 1) if voices > 1 else 0.0
        out += table_osc(tab, f * (1 + d), n, phase0=rng.random())
    return env * out / np.sqrt(voices) * (0.5 + 0.5 * vel)


def inst_supersaw(f, n_on, vel, rng):
    return inst_pad(f, n_on, vel, rng, cutoff=4200.0, attack=0.02, release=0.35, voices=5, detune=0.009)


def inst_bass_round(f, n_on, vel, rng):
    """Warm lo-fi bass: sine body with a little filtered saw on top."""
    env = adsr(n_on, 0.006, 0.5, 0.55, 0.07)
    n = len(env)
    t = np.arange(n) / SR
    body = np.sin(2 * np.pi * f * t)
    cutoff = 250.0 + 500.0 * vel * np.exp(-t / 0.09)
    grit = additive(f, n, saw_amps(40), cutoff=cutoff, order=2)
    return env * (0.8 * body + 0.45 * grit) * (0.55 + 0.45 * vel)


def inst_bass_funk(f, n_on, vel, rng):
    """Snappy disco bass: resonant filtered saw/square with a sine sub."""
    env = adsr(n_on, 0.003, 0.18, 0.5, 0.04)
    n = len(env)
    t = np.arange(n) / SR
    cutoff = 180.0 + 1500.0 * vel * np.exp(-t / 0.06)
    amps = 0.7 * saw_amps(60) + 0.5 * square_amps(60)
    s = additive(f, n, amps, cutoff=cutoff, order=2, reso=0.8)
    sub = np.sin(2 * np.pi * f * t)
    return env * (0.6 * s + 0.7 * sub) * (0.55 + 0.45 * vel)


def inst_lead(f, n_on, vel, rng):
    """Playful pulse lead with delayed vibrato."""
    env = adsr(n_on, 0.008, 0.25, 0.7, 0.08)
    n = len(env)
    t = np.arange(n) / SR
    fv = vibrato(f, n, rate=5.8, depth=0.005, delay=0.3)
    cutoff = 1800.0 + 2400.0 * vel * np.exp(-t / 0.12)
    s = additive(fv, n, pulse_amps(60, 0.32), cutoff=cutoff, order=2, reso=0.2)
    return env * s * (0.5 + 0.5 * vel)


def inst_brass(f, n_on, vel, rng):
    """Synth brass: saws whose low-pass swells open at the attack."""
    env = adsr(n_on, 0.025, 0.5, 0.8, 0.12)
    n = len(env)
    t = np.arange(n) / SR
    fv = vibrato(f, n, rate=5.2, depth=0.004, delay=0.35)
    swell = (1 - np.exp(-t / 0.05)) * (0.75 + 0.25 * np.exp(-t / 0.4))
    cutoff = f * 1.5 + (1200.0 + 2600.0 * vel) * swell
    a = additive(fv, n, saw_amps(60), cutoff=cutoff, order=2)
    b = additive(fv * 1.004, n, saw_amps(60), cutoff=cutoff, order=2)
    return env * 0.6 * (a + b) * (0.5 + 0.5 * vel)


def inst_trombone(f, n_on, vel, rng, vib=0.0, droop=0.0):
    """Muted 'wah' trombone for the comic phrase.

    vib: vibrato depth (fraction), droop: pitch fall in semitones over the
    last part of the note."""
    env = adsr(n_on, 0.03, 0.6, 0.75, 0.25)
    n = len(env)
    t = np.arange(n) / SR
    fv = f * np.ones(n)
    if droop:
        x = np.clip((t - 0.35 * n_on / SR) / max(1e-3, 0.65 * n_on / SR), 0, 1)
        fv = fv * 2.0 ** (-droop * x * x / 12.0)
    if vib:
        fv = fv * (1 + vib * ramp_in(n, 0.25) * np.sin(2 * np.pi * 5.0 * t))
    # the mute opens ("wa-") and slowly closes again ("-aah")
    wah = (1 - np.exp(-t / 0.07)) * np.exp(-t / 0.9)
    cutoff = 220.0 + 1500.0 * wah * (0.6 + 0.4 * vel)
    s = additive(fv, n, saw_amps(60), cutoff=cutoff, order=2.5, reso=1.2)
    return env * s * (0.5 + 0.5 * vel)


def inst_tuba(f, n_on, vel, rng):
    env = adsr(n_on, 0.02, 0.5, 0.7, 0.15)
    n = len(env)
    t = np.arange(n) / SR
    cutoff = 150.0 + 300.0 * (1 - np.exp(-t / 0.05)) * np.exp(-t / 0.6)
    s = additive(f, n, saw_amps(40), cutoff=cutoff, order=2, reso=0.5)
    return env * (s + 0.5 * np.sin(2 * np.pi * f * t)) * (0.5 + 0.5 * vel)


# ----------------------------------------------------------------- drums


def fft_filter(x, gain_fn):
    """Zero-phase filter: multiply the spectrum by gain_fn(freqs_hz).
    Circular: pad one-shots with silence before calling."""
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / SR)
    return np.fft.irfft(X * gain_fn(f), len(x))


def hp(fc, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-3)) ** (2 * order))


def lp(fc, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (f / fc) ** (2 * order))


def bp(lo, hi, order=2):
    return lambda f: hp(lo, order)(f) * lp(hi, order)(f)


def _oneshot(length_s):
    n = int(length_s * SR)
    return n, np.arange(n) / SR


def drum_kick(rng, punch=1.0, decay=0.38, tone=48.0):
    n, t = _oneshot(decay * 2.5 + 0.05)
    f = tone + 120.0 * punch * np.exp(-t / 0.028) + 40.0 * np.exp(-t / 0.004)
    body = np.sin(2 * np.pi * np.cumsum(f) / SR)
    env = np.exp(-t / decay) * np.minimum(1.0, t / 0.0015)
    click = fft_filter(rng.standard_normal(n), bp(1500, 6000)) * np.exp(-t / 0.004) * 0.25 * punch
    s = np.tanh(1.6 * body * env) / np.tanh(1.6) + click
    s *= np.clip((n - np.arange(n)) / (0.01 * SR), 0, 1)
    return s


def drum_snare(rng, decay=0.16, tone=190.0):
    n, t = _oneshot(decay * 5 + 0.05)
    body = (np.sin(2 * np.pi * tone * t) + 0.5 * np.sin(2 * np.pi * tone * 1.72 * t)) * np.exp(-t / 0.07)
    noise = fft_filter(rng.standard_normal(n), bp(900, 9000)) * np.exp(-t / decay)
    s = 0.55 * body + 0.75 * noise
    s *= np.minimum(1.0, t / 0.001)
    return s / np.max(np.abs(s))


def drum_clap(rng, decay=0.14):
    n, t = _oneshot(decay * 4 + 0.06)
    noise = fft_filter(rng.standard_normal(n), bp(800, 4500, order=2))
    env = np.zeros(n)
    for k, off in enumerate([0.0, 0.011, 0.021, 0.031]):
        tt = t - off
        m = tt >= 0
        if k < 3:
            env[m] += np.exp(-tt[m] / 0.006)
        else:
            env[m] += np.exp(-tt[m] / decay) * 1.1
    s = noise * env
    s *= np.minimum(1.0, t / 0.0007)
    return s / np.max(np.abs(s))


def drum_rim(rng):
    """Soft side-stick / finger snap for the lo-fi beat."""
    n, t = _oneshot(0.18)
    tone = np.sin(2 * np.pi * 1650 * t) * np.exp(-t / 0.012) + 0.6 * np.sin(2 * np.pi * 520 * t) * np.exp(-t / 0.02)
    noise = fft_filter(rng.standard_normal(n), bp(1500, 7000)) * np.exp(-t / 0.03)
    s = tone + 0.6 * noise
    s *= np.minimum(1.0, t / 0.0005)
    return s / np.max(np.abs(s))


def _metal(n, t):
    ratios = [1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637]
    s = np.zeros(n)
    for r in ratios:
        s += np.sign(np.sin(2 * np.pi * 330.0 * r * t + r))
    return s


def drum_hat(rng, decay=0.045, open_=False):
    length = 0.9 if open_ else 0.25
    n, t = _oneshot(length)
    raw = 0.6 * _metal(n, t) / 6.0 + 0.7 * rng.standard_normal(n)
    s = fft_filter(raw, lambda f: hp(7000, 3)(f) * lp(13000, 2)(f)) * np.exp(-t / decay)
    s *= np.minimum(1.0, t / 0.0005)
    s *= np.clip((n - np.arange(n)) / (0.01 * SR), 0, 1)
    return s / np.max(np.abs(s))


def drum_shaker(rng):
    n, t = _oneshot(0.16)
    env = (1 - np.exp(-t / 0.008)) * np.exp(-t / 0.035)
    s = fft_filter(rng.standard_normal(n), bp(4500, 11000)) * env
    return s / np.max(np.abs(s))


def drum_crash(rng, decay=1.1):
    n, t = _oneshot(decay * 3.5)
    raw = 0.4 * _metal(n, t * 1.3) / 6.0 + rng.standard_normal(n)
    s = fft_filter(raw, lambda f: hp(3500, 2)(f) * lp(11000, 2)(f)) * np.exp(-t / decay) * np.minimum(1.0, t / 0.001)
    s *= np.clip((n - np.arange(n)) / (0.05 * SR), 0, 1)
    return s / np.max(np.abs(s))


def drum_tom(rng, tone=140.0):
    n, t = _oneshot(0.5)
    f = tone * (1 + 0.5 * np.exp(-t / 0.03))
    s = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.16) * np.minimum(1.0, t / 0.001)
    return s


def _tail_fade(s, ms=25.0):
    """Every one-shot ends in a short fade, never in a cut."""
    n = min(len(s), int(ms * SR / 1000.0))
    s = s.copy()
    s[-n:] *= np.linspace(1.0, 0.0, n) ** 2
    return s


_DRUM_MAKERS = {
    "kick": lambda rng: drum_kick(rng),
    "kick_soft": lambda rng: drum_kick(rng, punch=0.6, decay=0.3, tone=52.0),
    "kick_big": lambda rng: drum_kick(rng, punch=1.2, decay=0.42, tone=46.0),
    "snare": lambda rng: drum_snare(rng),
    "clap": lambda rng: drum_clap(rng),
    "rim": lambda rng: drum_rim(rng),
    "hat": lambda rng: drum_hat(rng),
    "ohat": lambda rng: drum_hat(rng, decay=0.22, open_=True),
    "shaker": lambda rng: drum_shaker(rng),
    "crash": lambda rng: drum_crash(rng),
    "tom": lambda rng: drum_tom(rng),
}
DRUMS = {k: (lambda mk: (lambda rng: _tail_fade(mk(rng))))(v) for k, v in _DRUM_MAKERS.items()}

INSTRUMENTS = {
    "epiano": inst_epiano,
    "mallet": inst_mallet,
    "bell": inst_bell,
    "pluck": inst_pluck,
    "pad": inst_pad,
    "supersaw": inst_supersaw,
    "bass_round": inst_bass_round,
    "bass_funk": inst_bass_funk,
    "lead": inst_lead,
    "brass": inst_brass,
    "trombone": inst_trombone,
    "tuba": inst_tuba,
}

# --------------------------------------------------------------- effects
# All effects take an array shaped (channels, N) or (N,) and treat it as one
# period of a periodic signal.


def circ_convolve(x, ir):
    """Circular convolution along the last axis (ir shorter than x)."""
    N = x.shape[-1]
    if ir.shape[-1] > N:
        raise ValueError("impulse response longer than the signal")
    pad = np.zeros(ir.shape[:-1] + (N,))
    pad[..., :ir.shape[-1]] = ir
    return np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(pad), N)


def spectral(x, gain_fn):
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(x.shape[-1], 1.0 / SR)
    return np.fft.irfft(X * gain_fn(f), x.shape[-1])


def reverb_ir(rng, seconds=2.0, predelay=0.018, damping=6000.0, stereo=True):
    """Synthetic hall: decorrelated noise with a faster decay for highs."""
    n = int((seconds * 1.6 + predelay) * SR)
    t = np.arange(n) / SR
    chans = []
    for c in range(2 if stereo else 1):
        tail = np.zeros(n)
        for (lo, hi, t60) in [(20, 600, seconds * 1.1), (600, 3000, seconds), (3000, 20000, seconds * 0.55)]:
            noise = fft_filter(rng.standard_normal(n), bp(lo, hi, order=3))
            tail += noise * np.exp(-6.9 * t / t60)
        tail = fft_filter(tail, lp(damping, 1))
        ir = np.zeros(n)
        d = int(predelay * SR)
        ir[d:] = tail[: n - d] * np.minimum(1.0, (t[: n - d]) / 0.03)
        # a few early reflections
        for k in range(6):
            pos = d + int(rng.uniform(0.002, 0.03) * SR)
            ir[pos] += rng.uniform(0.3, 0.7) * (1 if rng.random() > 0.5 else -1) * 8.0
        ir *= np.clip((n - np.arange(n)) / (0.1 * SR), 0, 1)
        chans.append(ir)
    ir = np.array(chans)
    return ir / np.sqrt(np.sum(ir ** 2, axis=1, keepdims=True))


def pingpong_ir(delay_s, feedback=0.45, taps=8):
    d = int(round(delay_s * SR))
    ir = np.zeros((2, d * taps + 1))
    for k in range(1, taps + 1):
        ir[(k + 1) % 2, d * k] = feedback ** (k - 1)
    return ir


def chorus(x, rate_hz, depth_ms=2.5, base_ms=12.0, mix=0.5, spread=0.25):
    """Stereo chorus of a mono signal; LFO rate rounded so it is periodic
    over the buffer."""
    N = len(x)
    cycles = max(1, int(round(rate_hz * N / SR)))
    n = np.arange(N)
    outs = []
    for ch, ph in enumerate((0.0, spread)):
        lfo = np.sin(2 * np.pi * (cycles * n / N + ph))
        d = (base_ms + depth_ms * lfo) * SR / 1000.0
        pos = (n - d) % N
        i = np.floor(pos).astype(np.int64)
        fr = pos - i
        y = x[i] * (1 - fr) + x[(i + 1) % N] * fr
        outs.append(x * (1 - mix) + y * mix)
    return np.array(outs)


def wow(x, rate_hz=0.55, depth_ms=0.35):
    """Tape wow: a slowly wandering delay (same on both channels)."""
    N = x.shape[-1]
    cycles = max(1, int(round(rate_hz * N / SR)))
    n = np.arange(N)
    lfo = 0.7 * np.sin(2 * np.pi * cycles * n / N) + 0.3 * np.sin(2 * np.pi * 3 * cycles * n / N + 1.0)
    d = (depth_ms * 1.2 + depth_ms * lfo) * SR / 1000.0
    pos = (n - d) % N
    i = np.floor(pos).astype(np.int64)
    fr = pos - i
    return x[..., i] * (1 - fr) + x[..., (i + 1) % N] * fr


def circ_moving_average(x, w):
    """Centered moving average of width w (odd), circular."""
    w = max(1, int(w) | 1)
    h = w // 2
    xp = np.concatenate([x[-h:], x, x[:h]]) if h else x
    c = np.concatenate([[0.0], np.cumsum(xp)])
    return (c[w:] - c[:-w]) / w


def circ_running_min(x, w):
    """Centered running minimum of width w (odd), circular (van Herk)."""
    w = max(1, int(w) | 1)
    h = w // 2
    N = len(x)
    xp = np.concatenate([x[-h:], x, x[:h]])
    L = len(xp)
    nb = -(-L // w)
    pad = np.full(nb * w, np.inf)
    pad[:L] = xp
    blocks = pad.reshape(nb, w)
    pre = np.minimum.accumulate(blocks, axis=1).ravel()
    suf = np.minimum.accumulate(blocks[:, ::-1], axis=1)[:, ::-1].ravel()
    i = np.arange(N)
    return np.minimum(suf[i], pre[i + w - 1])


def compressor(x, threshold_db, ratio, window_ms=25.0, smooth_ms=60.0, makeup_db=0.0):
    """Feed-forward RMS compressor, stereo linked, circular."""
    mono_pow = np.max(x ** 2, axis=0) if x.ndim == 2 else x ** 2
    rms = np.sqrt(circ_moving_average(mono_pow, window_ms * SR / 1000.0) + 1e-12)
    lvl = 20 * np.log10(rms)
    gain_db = np.minimum(0.0, (threshold_db - lvl) * (1.0 - 1.0 / ratio))
    gain_db = circ_moving_average(gain_db, smooth_ms * SR / 1000.0)
    return x * 10 ** ((gain_db + makeup_db) / 20.0)


def limiter(x, ceiling, window_ms=4.0):
    """Look-ahead brick-wall limiter: the smoothed gain never exceeds the
    gain each sample needs, so no peak passes the ceiling."""
    peak = np.max(np.abs(x), axis=0) if x.ndim == 2 else np.abs(x)
    need = np.minimum(1.0, ceiling / np.maximum(peak, 1e-12))
    w = int(window_ms * SR / 1000.0) | 1
    g = circ_running_min(need, 2 * w + 1)
    g = circ_moving_average(g, w)
    g = np.minimum(g, need)  # guard against rounding
    return x * g


def duck_envelope(N, kick_samples, depth=0.5, release_s=0.18, attack_s=0.004):
    """Side-chain pump: gain dips after every kick (circular)."""
    imp = np.zeros(N)
    for k in kick_samples:
        imp[int(k) % N] = 1.0
    n = int(release_s * 4 * SR)
    t = np.arange(n) / SR
    shape = np.exp(-t / release_s) * np.minimum(1.0, t / attack_s if attack_s else 1.0)
    # a tiny pre-roll so the dip starts just before the kick lands
    pre = int(attack_s * SR)
    shape = np.concatenate([np.linspace(0, 1, pre, endpoint=False), np.exp(-t / release_s)])
    env = circ_convolve(imp, shape)
    env = np.roll(env, -pre)
    return 1.0 - depth * np.clip(env, 0, 1)


def pan_gains(p):
    """Constant-power pan, p in [-1, 1]."""
    a = (p + 1) * np.pi / 4
    return np.cos(a), np.sin(a)
