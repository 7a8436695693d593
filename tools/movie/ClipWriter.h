// Short movie clips encoded with libavcodec, for the tests, the benchmarks
// and the demo: MPEG-1 pictures with MPEG audio in an MPEG program stream,
// or MPEG-4 pictures with 16-bit PCM in AVI. The pictures are bars whose
// colours turn with the frame number; the sound is a steady tone.
#pragma once

#include <cstdint>
#include <string>

namespace velto::tools {

struct ClipSpec {
    enum class Kind { Mpeg, Avi };
    Kind kind = Kind::Mpeg;
    int width = 160;
    int height = 120;
    int frameRate = 25;
    int frames = 10;
    bool sound = true;
};

constexpr int ClipBars = 4;

// The colour (0xRRGGBB) of vertical bar `bar` (0 .. ClipBars - 1, left to
// right, each width / ClipBars wide) in frame `frame`.
std::uint32_t clipColour(int frame, int bar);

// The tone's sample rate and channel count for a kind of clip.
int clipSampleRate(ClipSpec::Kind kind);
int clipChannels(ClipSpec::Kind kind);

// False, with a reason when asked, when the clip cannot be written.
bool writeClip(const std::string& path, const ClipSpec& shape, std::string* error = nullptr);

} // namespace velto::tools
