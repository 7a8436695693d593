// Encodes 16-bit PCM to Ogg Vorbis with libvorbis's own encoder.
#pragma once

#include <cstdint>
#include <vector>

namespace velto::tools {

// One logical bitstream; quality -0.1 to 1.0 as vorbis_encode_init_vbr
// takes it. Streams written with different serials can be chained by
// appending one file to the other.
std::vector<std::uint8_t> encodeOggVorbis(std::uint16_t channels, std::uint32_t rate,
                                          const std::vector<std::int16_t>& samples, float quality = 0.4f,
                                          int serial = 1);

} // namespace velto::tools
