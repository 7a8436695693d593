/*
 * Feeds PCM through libvorbis and collects the finished Ogg pages in memory. The data moves from
 * analysis buffer to block, packet, stream and page, and each stage is drained before more input
 * goes in. The three header packets must come before any audio, and the library states are cleared
 * at the end.
 */
#include "tools/sound/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

namespace velto::tools {
namespace {

// The page only points into the stream's own buffers, so its bytes are copied before the next call
// on that stream.
void append(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<std::uint8_t> encodeOggVorbis(std::uint16_t channels, std::uint32_t rate,
                                          const std::vector<std::int16_t>& samples, float quality, int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // On failure only info has been set up, so it alone is cleared before the throw.
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0) {
        vorbis_info_clear(&info);
        throw std::invalid_argument("the Vorbis encoder takes no such format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "velto tools");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<std::uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces out even part-filled pages, so audio starts on a fresh page as Vorbis
    // requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        append(out, page);

    const std::size_t frames = samples.size() / channels;
    const std::size_t chunk = 1024;
    // 2500 frames go in as 1024, 1024, 452 and then 0; empty input goes straight to the 0.
    for (std::size_t at = 0;; at += chunk) {
        std::size_t n = at < frames ? std::min(chunk, frames - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * channels + c] / 32768.0f;
        }
        // A write of 0 frames marks the end of the stream.
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                // Hands over pages only once they are full enough; the flush after the loop takes
                // the remainder.
                while (ogg_stream_pageout(&stream, &page) != 0)
                    append(out, page);
            }
        }
        // Leaves only after the blocks released by the end mark have been drained.
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        append(out, page);

    ogg_stream_clear(&stream);
    // The block and dsp states refer to info, so info is cleared last.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace velto::tools
