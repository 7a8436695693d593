// Sounds made by code for the demo game and the tests, so that no audio
// file lives in the repository: a loopable piece of music, a chime, a short
// vowel phrase, and a broadband test signal.
#pragma once

#include <cstdint>
#include <vector>

namespace velto::tools {

struct SynthSound {
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    // Interleaved.
    std::vector<std::int16_t> samples;

    std::uint32_t frames() const { return static_cast<std::uint32_t>(samples.size() / channels); }
};

// Four bars at 120 beats a minute in stereo; every note ends inside its
// bar, so playback may loop from musicLoopStart to the end without a seam.
SynthSound synthMusic(std::uint32_t rate = 44100);
std::uint32_t musicLoopStart(std::uint32_t rate = 44100);

// A bell-like chime of 0.6 s, mono.
SynthSound synthEffect(std::uint32_t rate = 22050);

// Five vowels on a gliding pitch, about 1.5 s, mono.
SynthSound synthVoice(std::uint32_t rate = 22050);

// Tones and seeded noise that use the whole range: what codecs and
// resamplers are tested with.
SynthSound testSignal(std::uint16_t channels, std::uint32_t rate, std::uint32_t frames,
                      std::uint32_t seed = 1);

} // namespace velto::tools
