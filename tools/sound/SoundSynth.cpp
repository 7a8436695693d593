/*
 * Computes test sounds from formulas: a looping tune, a bell, a vowel-like voice and a repeatable
 * test signal. Each generator works in floating point and passes its values through toSample,
 * which limits them to 16 bits. The tune is mixed note by note by addNote, while the other three
 * compute their samples directly.
 */
#include "tools/sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::tools {
namespace {

constexpr double Tau = 2 * std::numbers::pi;

double noteFrequency(int midi)
{
    // Equal temperament around note 69 at 440 Hz; note 60 comes out at about 261.6 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::int16_t toSample(double v)
{
    // Clamping first keeps loud mixes from wrapping around; the result spans -32767 to 32767, and
    // 0.5 becomes 16384.
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// Adds one note to a stereo mix: partials with their own decay, a short
// attack, and a release that ends at start + length.
void addNote(std::vector<double>& left, std::vector<double>& right, std::uint32_t rate, double start,
             double length, double frequency, double level, double pan, const std::vector<double>& partials,
             double decay)
{
    auto first = static_cast<std::size_t>(start * rate);
    auto count = static_cast<std::size_t>(length * rate);
    const double attack = 0.01 * rate;
    const double release = 0.05 * rate;
    // The second test cuts off a note that would run past the end of the mix.
    for (std::size_t i = 0; i < count && first + i < left.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Attack takes 10 ms and release 50 ms, or 441 and 2205 samples at 44100 Hz. Both ramps
        // stop at 1, and their product avoids clicks at either end.
        double envelope =
            std::min(1.0, i / attack) * std::min(1.0, (count - i) / release) * std::exp(-decay * t);
        double v = 0;
        for (std::size_t k = 0; k < partials.size(); ++k)
            v += partials[k] * std::sin(Tau * frequency * static_cast<double>(k + 1) * t) / (k + 1.0);
        v *= envelope * level;
        // A linear pan: 0 is fully left, 1 fully right, 0.5 gives half to each.
        left[first + i] += v * (1 - pan);
        right[first + i] += v * pan;
    }
}

} // namespace

std::uint32_t musicLoopStart(std::uint32_t rate)
{
    // Two seconds is one bar of synthMusic (four beats of 0.5 s), so the loop skips the first bar.
    // A change of tempo there must be matched here.
    return 2 * rate;
}

SynthSound synthMusic(std::uint32_t rate)
{
    const double beat = 0.5;
    const std::size_t frames = static_cast<std::size_t>(16 * beat * rate);
    std::vector<double> left(frames), right(frames);
    // C, A minor, F, G: a pad chord and a bass note per bar, a melody of
    // quarter notes over them.
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int melody[16] = {72, 74, 76, 79, 76, 72, 69, 72, 69, 72, 77, 76, 74, 71, 67, 71};
    for (int bar = 0; bar < 4; ++bar) {
        double at = bar * 4 * beat;
        for (int n = 0; n < 3; ++n)
            addNote(left, right, rate, at, 4 * beat - 0.01, noteFrequency(chords[bar][n]), 0.09,
                    0.3 + 0.2 * n, {1.0, 0.5, 0.2}, 0.4);
        // The first note of each chord is its root; the bass plays it two octaves lower.
        addNote(left, right, rate, at, 4 * beat - 0.01, noteFrequency(chords[bar][0] - 24), 0.25, 0.5,
                {1.0, 0.3}, 0.6);
        for (int q = 0; q < 4; ++q)
            addNote(left, right, rate, at + q * beat, beat - 0.01, noteFrequency(melody[bar * 4 + q]), 0.2,
                    0.6, {1.0, 0.6, 0.3, 0.1}, 3.0);
    }
    SynthSound s;
    s.channels = 2;
    s.rate = rate;
    s.samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        s.samples[2 * i] = toSample(left[i]);
        s.samples[2 * i + 1] = toSample(right[i]);
    }
    return s;
}

SynthSound synthEffect(std::uint32_t rate)
{
    // Inharmonic partials of a struck bell.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    // These add up to 0.93, so the bell cannot reach the clamp.
    const double levels[] = {0.5, 0.25, 0.12, 0.06};
    const auto frames = static_cast<std::size_t>(0.6 * rate);
    SynthSound s;
    s.rate = rate;
    s.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        double v = 0;
        for (int k = 0; k < 4; ++k)
            v += levels[k] * std::exp(-t * (4.0 + 3.0 * k)) * std::sin(Tau * 880.0 * ratios[k] * t);
        // A 2 ms ramp softens the strike.
        v *= std::min(1.0, i / (0.002 * rate));
        s.samples[i] = toSample(v);
    }
    return s;
}

SynthSound synthVoice(std::uint32_t rate)
{
    // Formant frequencies of a, i, u, e, o.
    const double formants[5][3] = {
        {800, 1200, 2500}, {300, 2300, 3000}, {350, 1300, 2400}, {500, 1900, 2500}, {500, 800, 2400}};
    const double vowel = 0.3;
    const auto frames = static_cast<std::size_t>(5 * vowel * rate);
    SynthSound s;
    s.rate = rate;
    s.samples.resize(frames);
    // Two-pole resonators over a band-limited pulse train, then scaled to a
    // peak of 0.7.
    std::vector<double> wave(frames);
    double state[3][2] = {};
    double phase = 0;
    double peak = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // The limit keeps rounding at the very end from indexing past the fifth vowel.
        int v = std::min(4, static_cast<int>(t / vowel));
        double pitch = 180.0 + 40.0 * std::sin(Tau * 0.7 * t);
        // Summing the phase keeps the wave continuous while the pitch glides between 140 and 220
        // Hz. Dropping whole cycles is harmless because the harmonics are integer multiples.
        phase += pitch / rate;
        phase -= std::floor(phase);
        double source = 0;
        // Harmonics stop below half the sample rate to avoid aliasing: at 8000 Hz and pitch 180, k
        // ends at 22.
        for (int k = 1; k * pitch < rate / 2.0 && k < 30; ++k)
            source += std::sin(Tau * k * phase) / k;
        double out = 0;
        for (int f = 0; f < 3; ++f) {
            // The pole radius sets a bandwidth of about 100 Hz and stays below 1, so the resonator
            // is stable; c places its peak at the formant.
            double r = std::exp(-std::numbers::pi * 100.0 / rate);
            double c = 2 * r * std::cos(Tau * formants[v][f] / rate);
            double y = (1 - r) * source + c * state[f][0] - r * r * state[f][1];
            // The older output must be saved before the newer one overwrites it. The state is kept
            // when the vowel changes, so the sound runs on without a reset.
            state[f][1] = state[f][0];
            state[f][0] = y;
            out += y / (f + 1.0);
        }
        double envelope = std::min(1.0, t / 0.03) * std::min(1.0, (frames - i) / (0.08 * rate));
        wave[i] = out * envelope;
        peak = std::max(peak, std::abs(wave[i]));
    }
    // Scaling needs the peak of the whole wave, hence a second pass; the test avoids dividing by
    // zero on silence.
    for (std::size_t i = 0; i < frames; ++i)
        s.samples[i] = toSample(peak > 0 ? 0.7 * wave[i] / peak : 0);
    return s;
}

SynthSound testSignal(std::uint16_t channels, std::uint32_t rate, std::uint32_t frames, std::uint32_t seed)
{
    SynthSound s;
    s.channels = channels;
    s.rate = rate;
    s.samples.resize(std::size_t{frames} * channels);
    // The same seed gives the same noise on every run; unsigned arithmetic wraps by definition.
    std::uint32_t noise = seed * 2654435761u + 1;
    for (std::uint32_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            // The parts reach at most 0.45 + 0.25 + 0.1 = 0.8, so nothing clips. Tone, phase and
            // noise differ by channel, which makes swapped channels show up.
            double v = 0.45 * std::sin(Tau * (220.0 + 110.0 * c) * t) +
                       0.25 * std::sin(Tau * 3520.0 * t + c) +
                       0.2 * (static_cast<double>(noise >> 8) / (1u << 24) - 0.5);
            s.samples[std::size_t{i} * channels + c] = toSample(v);
        }
    }
    return s;
}

} // namespace velto::tools
