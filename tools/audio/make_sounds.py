#!/usr/bin/env python3
"""Synthesises the game's sounds into content/audio/ as 16-bit mono WAV files.

Everything is made here from sine and noise generators, so the sounds are this project's own work
with no outside source. The output is deterministic (fixed noise seed): running the script again
gives byte-identical files, so a changed file in review means a changed recipe.

    tools/audio/make_sounds.py [OUT_DIR]      (default: content/audio next to this tree)
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def env_adsr(i, n, attack=0.01, release=0.1):
    """Linear attack and release, in seconds, over a sound of n samples."""
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.08, harmonics=(1.0,), decay=0.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(h * math.sin(2 * math.pi * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        s /= sum(harmonics)
        e = env_adsr(i, n, attack, release) * math.exp(-decay * t)
        out.append(s * e * volume)
    return out


def sweep(f0, f1, seconds, volume=0.5, release=0.05):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * env_adsr(i, n, 0.003, release) * volume)
    return out


def noise_burst(seconds, volume=0.5, decay=25.0, rng=None):
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        last = 0.6 * last + 0.4 * rng.uniform(-1, 1)  # a little low-pass: a puff, not a hiss
        out.append(last * math.exp(-decay * i / RATE) * volume)
    return out


def mix(*tracks, offsets=None):
    offsets = offsets or [0.0] * len(tracks)
    n = max(int(o * RATE) + len(t) for t, o in zip(tracks, offsets))
    out = [0.0] * n
    for t, o in zip(tracks, offsets):
        start = int(o * RATE)
        for i, s in enumerate(t):
            out[start + i] += s
    return out


def note(name):
    """Frequency of a note such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1,
             "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def music_loop():
    """Eight bars of a light marimba-like tune over soft bass, 96 BPM, seamless when looped."""
    beat = 60 / 96
    melody = ["E5", "G5", "C6", "G5", "A5", "G5", "E5", "D5",
              "C5", "E5", "G5", "E5", "F5", "E5", "D5", "G4",
              "E5", "G5", "C6", "D6", "E6", "D6", "C6", "A5",
              "G5", "E5", "D5", "E5", "C5", "D5", "C5", None]
    bass = ["C3", "A2", "F2", "G2", "C3", "A2", "F2", "G2"]
    length = len(melody) * beat
    tracks, offsets = [], []
    for i, m in enumerate(melody):
        if m:
            tracks.append(tone(note(m), beat * 0.95, 0.28, 0.004, 0.2, (1.0, 0.0, 0.25), decay=3.0))
            offsets.append(i * beat)
    for i, b in enumerate(bass):
        tracks.append(tone(note(b), beat * 3.9, 0.22, 0.02, 0.3, (1.0, 0.5), decay=0.6))
        offsets.append(i * 4 * beat)
    out = mix(*tracks, offsets=offsets)
    return out[: int(length * RATE)]


def build(rng):
    return {
        "bgm": music_loop(),
        "click": tone(1400, 0.04, 0.5, 0.001, 0.03, (1.0, 0.3)),
        "coin": mix(tone(note("B5"), 0.07, 0.4, 0.002, 0.03, (1.0, 0.2)),
                    tone(note("E6"), 0.25, 0.4, 0.002, 0.2, (1.0, 0.2), decay=8.0), offsets=[0, 0.06]),
        "success": mix(*[tone(note(n), 0.5, 0.3, 0.005, 0.3, (1.0, 0.4, 0.2), decay=2.5)
                         for n in ("C5", "E5", "G5", "C6")], offsets=[0, 0.09, 0.18, 0.27]),
        "cracker": mix(noise_burst(0.35, 0.7, 18.0, rng), sweep(1800, 600, 0.12, 0.15)),
        "wrong": mix(tone(note("E4"), 0.16, 0.35, 0.005, 0.05, (1.0, 0.5)),
                     tone(note("C4"), 0.3, 0.35, 0.005, 0.2, (1.0, 0.5)), offsets=[0, 0.15]),
        "pop": sweep(300, 900, 0.09, 0.5),
        "page": noise_burst(0.3, 0.35, 9.0, rng),
    }


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.95 / peak)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "audio")
    os.makedirs(out_dir, exist_ok=True)
    for name, samples in build(random.Random(20261223)).items():
        path = os.path.join(out_dir, name + ".wav")
        write(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
