"""What the game played, from the file SDL's disk audio driver wrote: signed 16-bit stereo at
the rate the game asks for, written as the device plays it (so its length is a clock)."""

import array
import itertools
import math
import operator
import wave

RATE = 48000
FRAME_BYTES = 4  # two 16-bit channels
ANALYSIS_RATE = 8000  # enough for the effects' tones, cheap enough for plain Python
DECIMATION = RATE // ANALYSIS_RATE


def recording(path, start_byte=0, end_byte=None):
    """The record between two byte positions, as mono samples at ANALYSIS_RATE."""
    with open(path, "rb") as source:
        source.seek(start_byte - start_byte % FRAME_BYTES)
        size = None if end_byte is None else (end_byte - start_byte) // FRAME_BYTES * FRAME_BYTES
        data = source.read() if size is None else source.read(max(size, 0))
    samples = array.array("h")
    samples.frombytes(data[:len(data) - len(data) % FRAME_BYTES])
    # Averages of DECIMATION frames of both channels: a low-pass and a decimation in one.
    step = 2 * DECIMATION
    columns = [samples[i::step] for i in range(step)]
    count = min(len(column) for column in columns)
    return [sum(values) / step for values in zip(*(column[:count] for column in columns))]


def wav_samples(path):
    """A mono 16-bit WAV file at ANALYSIS_RATE (linear interpolation)."""
    with wave.open(path) as source:
        rate = source.getframerate()
        samples = array.array("h")
        samples.frombytes(source.readframes(source.getnframes()))
    count = int(len(samples) * ANALYSIS_RATE / rate)
    result = []
    for i in range(count):
        at = i * rate / ANALYSIS_RATE
        j = int(at)
        k = min(j + 1, len(samples) - 1)
        result.append(samples[j] + (samples[k] - samples[j]) * (at - j))
    return result


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0


def quietest_second(samples):
    """The lowest loudness of any whole second of the samples."""
    seconds = len(samples) // ANALYSIS_RATE
    return min((rms(samples[i * ANALYSIS_RATE:(i + 1) * ANALYSIS_RATE]) for i in range(seconds)),
               default=0.0)


def best_match(samples, template):
    """The highest normalised cross-correlation of template against samples at any lag: about
    1 where the template sounds clearly, lower under other sound, low where it is absent."""
    n = len(template)
    if len(samples) < n:
        return 0.0
    template_norm = math.sqrt(sum(t * t for t in template))
    energy = list(itertools.accumulate((s * s for s in samples), initial=0.0))
    best = 0.0
    for lag in range(len(samples) - n + 1):
        window_energy = energy[lag + n] - energy[lag]
        if window_energy <= 0:
            continue
        dot = sum(map(operator.mul, samples[lag:lag + n], template))
        best = max(best, dot / (template_norm * math.sqrt(window_energy)))
    return best
