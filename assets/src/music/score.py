"""Fit Check's four pieces of music, written in render.py's notation.

Each piece is a dict: tempo, bars, chords, and tracks (instrument, part,
mix settings: gain dB, pan -1..1, reverb/delay sends, side-chain duck).
"""

# --------------------------------------------------------------------------
# 1. Morning: waking up and scrolling the feed.  Lo-fi pop, F major, 100 bpm,
#    16 bars = 38.4 s.  Form: A (1-4) A' (5-8) B (9-12) A'' (13-16).

OPENING = {
    "name": "opening_scene_bg_music",
    "bpm": 100, "bars": 16, "loop": True, "seed": 11,
    "swing": (0.25, 0.57),          # lazy sixteenths
    "humanize": 0.004,
    "chords": """
        Fmaj7  | Am7    | Bbmaj7 | C7sus4 C7 |
        Fmaj7  | Am7    | Bbmaj7 | Gm7 C7    |
        Bbmaj7 | Am7 D7 | Gm7    | Bbm6 C7   |
        Dm7    | Am7    | Bbmaj7 | Gm7 C7    |
    """,
    "tracks": {
        "melody": {
            "kind": "notes", "inst": "mallet", "gain": -5, "pan": 0.1,
            "rev": 0.35, "dly": 0.22, "legato": 0.95, "vel_jitter": 0.08,
            "notes": """
                r:1 A4:0.5 C5 E5:1 D5:0.5 C5 |  E5:1.5 C5:0.5 A4:1 G4 |
                F4:0.5 A4 D5:1 C5:0.5 A4 Bb4:1 | C5:2.5 r:1.5 |
                r:1 A4:0.5 C5 F5:1 E5:0.5 C5 |  E5:1 G5 E5:0.5 D5 C5:1 |
                D5:0.5 C5 A4:1 F5 D5 |  C5:1 Bb4 G4 E4 |
                F5:1.5 D5:0.5 A5:2 |  G5:1 E5 F#5 A5 |
                Bb5:1.5 A5:0.5 G5:1 D5 |  Db5:1 F5 E5 G5:0.5 Bb4 |
                A5:1 G5:0.5 F5 C5:1 A4:0.5 C5 |  E5:1.5 D5:0.5 C5:1 A4 |
                Bb4:0.5 D5 F5:1 E5:0.5 D5 C5:1 |  D5:1 C5 Bb4 G4:0.5 E4 |
            """,
        },
        "sparkle": {   # the tune doubled an octave up on a bell in B and A''
            "kind": "notes", "inst": "bell", "gain": -19, "pan": -0.35, "transpose": 12,
            "rev": 0.5, "dly": 0.35, "bars": "9-16", "legato": 0.9,
            "notes": "@OPENING.melody",
        },
        "keys": {
            "kind": "comp", "inst": "epiano", "gain": -9, "center": 64, "rootless": True,
            "pattern": "X.....x.x.....o.", "legato": 0.95, "vel_jitter": 0.1,
            "chorus": {"rate": 0.6, "depth": 2.0, "mix": 0.45}, "rev": 0.25,
        },
        "pad": {
            "kind": "pad", "inst": "pad", "gain": -17, "center": 58, "vel": 0.6,
            "bars": "5-16", "chorus": {"rate": 0.3, "depth": 3.0, "mix": 0.5}, "rev": 0.45,
            "opts": {"cutoff": 1300.0},
        },
        "bass": {
            "kind": "bass", "inst": "bass_round", "gain": -6, "low": 38, "legato": 0.9,
            "pattern": "R:1.5@0.9 R:0.5@0.55 R:1@0.8 5:0.5@0.55 8:0.5@0.5",
        },
        "kick": {
            "kind": "drum", "drum": "kick_soft", "gain": -3,
            "pattern": {"4 8 12": "X......x..X.....", "16": "X......x..X...x.", "default": "X......x..X....."},
        },
        "rim": {
            "kind": "drum", "drum": "rim", "gain": -3, "pan": 0.15, "rev": 0.2, "vel_jitter": 0.1,
            "pattern": {"16": "....X.......X.oo", "default": "....X.......X..."},
        },
        "hat": {
            "kind": "drum", "drum": "hat", "gain": -11, "pan": -0.25, "vel_jitter": 0.15,
            "pattern": "x.o.x.oox.o.x.o.",
        },
        "shaker": {
            "kind": "drum", "drum": "shaker", "gain": -16, "pan": 0.4, "bars": "5-16", "vel_jitter": 0.2,
            "pattern": "o.x.o.x.o.x.o.x.",
        },
    },
    "reverb": {"seconds": 1.8, "level": 0.5, "damping": 5500.0},
    "delay": {"beats": 0.75, "feedback": 0.35, "level": 0.6},
    "noise": 0.035,
    "master": {"lpf": 10000.0, "lpf_order": 2, "wow": 0.22, "comp": (-4.0, 2.0), "push": 2.0, "peak_db": -1.05, "trim_db": -16.9},
}

# --------------------------------------------------------------------------
# 2. The wardrobe: bouncy fashion-show groove.  C major, 120 bpm,
#    16 bars = 32 s.  Form: A (1-8) B (9-16).  Mastered loud: the game plays
#    it at a tenth of full volume.

DRESSING = {
    "name": "dressing_scene_bg_music",
    "bpm": 120, "bars": 16, "loop": True, "seed": 23,
    "swing": (0.25, 0.54),
    "humanize": 0.002,
    "duck_release": 0.14,
    "chords": """
        C6     | Am7    | Dm7 | G7        | C6    | Am7    | Dm7 G7 | C6 |
        Fmaj7  | Em7    | Dm7 | G7sus4 G7 | Fmaj7 | Em7 A7 | Dm7    | G7 |
    """,
    "tracks": {
        "lead": {
            "kind": "notes", "inst": "lead", "gain": -6, "pan": 0.0, "legato": 0.8,
            "rev": 0.2, "dly": 0.18, "vel_jitter": 0.05,
            "notes": """
                r:0.5 G4 C5 E5 G5:1 E5:0.5 C5 |  A5:0.75 G5:0.25 E5:0.5 C5 r:1 E5:0.5 G5 |
                F5:1 A5:0.5 F5 D5 C5 A4:1 |  B4:0.5 D5 G5 F5 D5:1 B4 |
                r:0.5 G4 C5 E5 G5:1 A5 |  C6:0.75 A5:0.25 G5:0.5 E5 r C5 E5 A5 |
                F5:0.5 E5 D5 A5 G5 F5 D5 B4 |  C5:1 r E5:0.5 F5 G5 A5 |
                C6:1.5 A5:0.5 r A5 G5 A5 |  B5:1.5 G5:0.5 r E5 D5 E5 |
                F5:1.5 D5:0.5 r A5 F5 D5 |  C5:1 D5:0.5 G5:1 F5:0.5 D5 B4 |
                A5:0.5 C6 A5 F5 E5 F5 A5 C6 |  B5:1 G5:0.5 E5 C#6:1 A5:0.5 G5 |
                F5:0.5 A5 D6:1 C6:0.5 A5 F5 D5 |  G5:1 F5:0.5 D5 B4:1 G4 |
            """,
        },
        "bells": {
            "kind": "notes", "inst": "bell", "gain": -17, "pan": 0.3, "transpose": 12,
            "rev": 0.35, "dly": 0.3, "bars": "9-16", "legato": 0.8,
            "notes": "@DRESSING.lead",
        },
        "stabs": {
            "kind": "comp", "inst": "pluck", "gain": -11, "center": 66, "rootless": True,
            "pattern": "..x...x...x...x.", "legato": 0.45,
            "chorus": {"rate": 0.8, "depth": 1.5, "mix": 0.4}, "rev": 0.15, "duck": 0.3,
        },
        "arp": {
            "kind": "arp", "inst": "pluck", "gain": -20, "center": 74, "bars": "9-16", "pan": -0.3,
            "pattern": "xoxoxoxoxoxoxoxo", "legato": 0.6, "dly": 0.25, "duck": 0.3, "opts": {"tone": 0.6},
        },
        "pad": {
            "kind": "pad", "inst": "pad", "gain": -15, "center": 60, "vel": 0.7,
            "chorus": {"rate": 0.4, "depth": 3.0, "mix": 0.5}, "rev": 0.3, "duck": 0.55,
            "opts": {"cutoff": 2200.0},
        },
        "bass": {
            "kind": "bass", "inst": "bass_funk", "gain": -10, "low": 36, "legato": 0.7, "duck": 0.25,
            "pattern": {
                "8 16": "R:0.5@0.9 8:0.5@0.7 R:0.5@0.8 8:0.5@0.7 5:0.5@0.8 8:0.5@0.7 7:0.5@0.8 8:0.5@0.9",
                "default": "R:0.5@0.9 8:0.5@0.7 R:0.5@0.8 8:0.5@0.7 R:0.5@0.9 8:0.5@0.7 R:0.5@0.8 8:0.5@0.7",
            },
        },
        "kick": {
            "kind": "drum", "drum": "kick", "gain": -6, "sidechain_source": True,
            "pattern": "X...X...X...X...",
        },
        "clap": {
            "kind": "drum", "drum": "clap", "gain": 2, "rev": 0.25,
            "pattern": "....X.......X...",
        },
        "snare": {
            "kind": "drum", "drum": "snare", "gain": -5, "rev": 0.2,
            "bars": "8 16", "pattern": "............oxxX",
        },
        "hat": {
            "kind": "drum", "drum": "hat", "gain": -9, "pan": -0.2, "vel_jitter": 0.12,
            "pattern": "xo.oxo.oxo.oxo.o",
        },
        "ohat": {
            "kind": "drum", "drum": "ohat", "gain": -12, "pan": 0.2,
            "pattern": "..x...x...x...x.",
        },
        "shaker": {
            "kind": "drum", "drum": "shaker", "gain": -15, "pan": 0.45, "bars": "9-16",
            "pattern": "oxoxoxoxoxoxoxox",
        },
        "crash": {
            "kind": "drum", "drum": "crash", "gain": -13, "bars": "1 9", "rev": 0.2,
            "pattern": "X...............",
        },
    },
    "reverb": {"seconds": 1.4, "level": 0.45, "damping": 6500.0},
    "delay": {"beats": 0.75, "feedback": 0.35, "level": 0.5},
    "master": {"lowcut": 45.0, "lpf": 15000.0, "comp": (-8.0, 3.0), "drive": 1.3, "push": 7.0, "lim_window": 5.0, "peak_db": -1.05},
}

# --------------------------------------------------------------------------
# 3. Good ending: triumphant runway loop.  D major, 128 bpm, 8 bars = 15 s.
#    Form: A (1-4) fanfare, B (5-8) higher answer with bells.

GOOD = {
    "name": "good_ending",
    "bpm": 128, "bars": 8, "loop": True, "seed": 37,
    "swing": (0.25, 0.5),
    "duck_release": 0.13,
    "chords": """
        D | Bm7 | G | A | D | Bm7 | Gmaj7 Em7 | A7sus4 A7 |
    """,
    "tracks": {
        "brass": {
            "kind": "notes", "inst": "brass", "gain": -6, "legato": 0.9, "rev": 0.3, "dly": 0.12,
            "chorus": {"rate": 0.5, "depth": 1.5, "mix": 0.35},
            "notes": """
                A4:0.5 D5 F#5 A5:1.5 F#5:0.5 A5 |  B5:1.5 A5:0.5 F#5:1 D5 |
                G5:0.5 F#5 G5 B5:1.5 A5:0.5 G5 |  A5:2 E5:0.5 F#5 G5 A5 |
                D6:1.5 C#6:0.5 B5 A5:1.5 |  B5:0.5 A5 F#5 D5:1.5 E5:0.5 F#5 |
                G5:1 B5 E6 D6:0.5 B5 |  D6:1 C#6 A5 E5:0.5 C#5 |
            """,
        },
        "bells": {
            "kind": "notes", "inst": "bell", "gain": -16, "pan": -0.3, "transpose": 12,
            "rev": 0.45, "dly": 0.3, "bars": "5-8", "notes": "@GOOD.brass",
        },
        "arp": {
            "kind": "arp", "inst": "bell", "gain": -18, "center": 81, "pan": 0.35, "order": "updown",
            "pattern": "xoxoxoxoxoxoxoxo", "legato": 0.7, "dly": 0.2, "rev": 0.3,
        },
        "stabs": {
            "kind": "comp", "inst": "pluck", "gain": -12, "center": 66,
            "pattern": "..x...x...x...x.", "legato": 0.45, "duck": 0.3,
            "chorus": {"rate": 0.9, "depth": 1.5, "mix": 0.4}, "rev": 0.15,
        },
        "pad": {
            "kind": "pad", "inst": "supersaw", "gain": -16, "center": 62, "vel": 0.7, "spread": True,
            "chorus": {"rate": 0.4, "depth": 3.0, "mix": 0.5}, "rev": 0.35, "duck": 0.6,
        },
        "bass": {
            "kind": "bass", "inst": "bass_funk", "gain": -7, "low": 38, "legato": 0.7, "duck": 0.3,
            "pattern": {
                "8": "R:0.5@0.9 8:0.5@0.7 R:0.5@0.8 8:0.5@0.7 R:0.5@0.9 8:0.5@0.7 5:0.5@0.8 3:0.5@0.9",
                "default": "R:0.5@0.9 8:0.5@0.7 R:0.5@0.8 8:0.5@0.7 R:0.5@0.9 8:0.5@0.7 R:0.5@0.8 8:0.5@0.7",
            },
        },
        "kick": {"kind": "drum", "drum": "kick_big", "gain": -3, "sidechain_source": True,
                 "pattern": "X...X...X...X..."},
        "clap": {"kind": "drum", "drum": "clap", "gain": 0, "rev": 0.3, "pattern": "....X.......X..."},
        "snare": {"kind": "drum", "drum": "snare", "gain": -5, "rev": 0.25, "bars": "8",
                  "pattern": "........oxoxxxXX"},
        "hat": {"kind": "drum", "drum": "hat", "gain": -13, "pan": -0.2, "pattern": "xoxoxoxoxoxoxoxo"},
        "ohat": {"kind": "drum", "drum": "ohat", "gain": -14, "pan": 0.2, "pattern": "..x...x...x...x."},
        "crash": {"kind": "drum", "drum": "crash", "gain": -12, "bars": "1 5", "rev": 0.3,
                  "pattern": "X..............."},
    },
    "reverb": {"seconds": 1.9, "level": 0.5, "damping": 7000.0},
    "delay": {"beats": 0.75, "feedback": 0.35, "level": 0.5},
    "master": {"lowcut": 38.0, "lpf": 15000.0, "comp": (-5.0, 2.5), "drive": 0.8, "push": 3.0, "peak_db": -1.05, "trim_db": -19.0},
}

# --------------------------------------------------------------------------
# 4. Bad ending: a hopeful little pick-up, then four sinking "womps" on a
#    muted trombone, the last one wobbling and drooping.  G minor-ish,
#    90 bpm, played once, about 6 s with a natural fade.

BAD = {
    "name": "bad_ending",
    "bpm": 90, "bars": 2, "loop": False, "length": 6.0, "seed": 41,
    "chords": "Gm | Gm |",
    "tracks": {
        "pickup": {
            "kind": "notes", "inst": "mallet", "gain": -6, "rev": 0.35, "pan": 0.2,
            "notes": "C5:0.25@0.7 E5:0.25@0.8 G5:0.5@0.9",
        },
        "womps": {
            "kind": "notes", "inst": "trombone", "gain": -3, "legato": 0.78, "rev": 0.3,
            "notes": "r:1 F4:1@0.9 E4:1@0.85 Eb4:1@0.8",
        },
        "womp_last": {
            "kind": "notes", "inst": "trombone", "gain": -3, "legato": 0.9, "rev": 0.35,
            "opts": {"vib": 0.018, "droop": 0.7},
            "notes": "r:4 D4:3@0.85",
        },
        "tuba": {
            "kind": "notes", "inst": "tuba", "gain": -6, "legato": 0.75, "rev": 0.2,
            "notes": "r:1 Bb2:1@0.7 A2:1@0.7 Ab2:1@0.7 G2:3@0.75",
        },
        "chord": {
            "kind": "notes", "inst": "epiano", "gain": -13, "rev": 0.4, "legato": 0.9,
            "notes": "r:4 [G3,Bb3,D4]:3@0.45",
        },
        "rim": {"kind": "drum", "drum": "rim", "gain": -8, "rev": 0.2,
                "pattern": {"1": "....o...o...o...", "default": None}},
        "kick": {"kind": "drum", "drum": "kick_soft", "gain": -9,
                 "pattern": {"2": "X...............", "default": None}},
    },
    "reverb": {"seconds": 1.6, "level": 0.5, "damping": 5000.0},
    "master": {"comp": (-4.0, 1.8), "push": 1.0, "peak_db": -1.05, "fade": 1.0, "trim_db": -17.6},
}

PIECES = [OPENING, DRESSING, GOOD, BAD]


def _resolve_refs():
    """'@PIECE.track' reuses another track's notes (octave doublings)."""
    names = {"OPENING": OPENING, "DRESSING": DRESSING, "GOOD": GOOD, "BAD": BAD}
    for piece in PIECES:
        for tr in piece["tracks"].values():
            n = tr.get("notes")
            if isinstance(n, str) and n.startswith("@"):
                p, t = n[1:].split(".")
                tr["notes"] = names[p]["tracks"][t]["notes"]


_resolve_refs()
