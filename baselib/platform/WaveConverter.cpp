/*
 * Decodes compressed WAVE data to 16-bit PCM through libavcodec and libswresample. open() reads
 * the format chunk, sets up a decoder and works out how many samples a block holds; convert() then
 * cuts the source into packets, by block size or with a parser for MPEG audio. Each packet goes
 * through decodePacket() to receiveFrames(), which resamples the decoded frames and appends them
 * to the caller's buffer. The codec state lives from one convert() to the next, so after a jump in
 * the source reset() must come first.
 */
#include "baselib/platform/WaveConverter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>

namespace zolib2::platform {
namespace {

std::uint16_t u16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t u32(const std::uint8_t* p)
{
    // The top byte is widened to unsigned first, as shifting a value of 0x80 or more by 24 would
    // overflow an int.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

// Only integer PCM (1) and float (3) need the bit depth to pick a decoder; for the other tags the
// tag alone decides. AV_CODEC_ID_NONE makes open() fail.
AVCodecID codecOf(std::uint16_t tag, std::uint16_t bits)
{
    switch (tag) {
    case 0x0001:
        return bits == 8    ? AV_CODEC_ID_PCM_U8
               : bits == 16 ? AV_CODEC_ID_PCM_S16LE
               : bits == 24 ? AV_CODEC_ID_PCM_S24LE
               : bits == 32 ? AV_CODEC_ID_PCM_S32LE
                            : AV_CODEC_ID_NONE;
    case 0x0002:
        return AV_CODEC_ID_ADPCM_MS;
    case 0x0003:
        return bits == 32 ? AV_CODEC_ID_PCM_F32LE : bits == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_NONE;
    case 0x0006:
        return AV_CODEC_ID_PCM_ALAW;
    case 0x0007:
        return AV_CODEC_ID_PCM_MULAW;
    case 0x0011:
        return AV_CODEC_ID_ADPCM_IMA_WAV;
    case 0x0031:
        return AV_CODEC_ID_GSM_MS;
    case 0x0050:
        return AV_CODEC_ID_MP2;
    case 0x0055:
        return AV_CODEC_ID_MP3;
    default:
        return AV_CODEC_ID_NONE;
    }
}

} // namespace

// Owns all libav objects of one open format. The pointers start null and the free functions accept
// null, so a Codec given up halfway through open() is released correctly by its destructor.
struct WaveConverter::Codec {
    AVCodecContext* context = nullptr;
    AVCodecParserContext* parser = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Made by receiveFrames at the first decoded frame; null until then and after reset().
    SwrContext* resampler = nullptr;
    AVCodecID id = AV_CODEC_ID_NONE;
    std::uint32_t rate = 0;
    int outChannels = 0;
    // A packet with the zeroed tail the decoders may read past its end.
    std::vector<std::uint8_t> padded;

    ~Codec()
    {
        swr_free(&resampler);
        av_parser_close(parser);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

WaveConverter::WaveConverter() = default;
WaveConverter::~WaveConverter() = default;

bool WaveConverter::open(const std::uint8_t* format, std::size_t formatSize)
{
    // Blocks that do not decode are passed over; the decoders' complaint
    // about each would flood stderr.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    // Closing first means that a failed open leaves the converter closed, not on its former
    // format.
    close();
    // The fixed fields take 16 bytes; the size of the extra data follows in bytes 16 and 17 only
    // when the chunk has at least 18.
    if (!format || formatSize < 16)
        return false;
    std::uint16_t tag = u16(format);
    std::uint16_t channels = u16(format + 2);
    std::uint32_t rate = u32(format + 4);
    std::uint32_t averageBytes = u32(format + 8);
    std::uint16_t blockAlign = u16(format + 12);
    std::uint16_t bits = u16(format + 14);
    // The stated size is cut to what the chunk really holds: a 20-byte chunk that claims 32 extra
    // bytes gives 2.
    std::size_t extraSize = formatSize >= 18 ? std::min<std::size_t>(u16(format + 16), formatSize - 18) : 0;
    const std::uint8_t* extra = format + 18;
    // The extensible format names its coding in the first two bytes of
    // its sub-format.
    if (tag == 0xFFFE && extraSize >= 22)
        tag = u16(format + 24);
    // A block size of 0 must not get through, as convert() divides by it and steps by it.
    if (channels == 0 || channels > 8 || blockAlign == 0 || rate < SoundMixer::MinRate ||
        rate > SoundMixer::MaxRate)
        return false;
    AVCodecID id = codecOf(tag, bits);
    const AVCodec* decoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!decoder)
        return false;

    // The new state stays local until everything has worked, so each early return below frees it.
    auto codec = std::make_unique<Codec>();
    codec->id = id;
    codec->rate = rate;
    codec->outChannels = std::min<int>(channels, 2);
    codec->context = avcodec_alloc_context3(decoder);
    codec->packet = av_packet_alloc();
    codec->frame = av_frame_alloc();
    if (!codec->context || !codec->packet || !codec->frame)
        return false;
    AVCodecContext* c = codec->context;
    c->sample_rate = static_cast<int>(rate);
    av_channel_layout_default(&c->ch_layout, channels);
    c->block_align = blockAlign;
    c->bit_rate = std::int64_t{averageBytes} * 8;
    c->bits_per_coded_sample = bits;
    if (extraSize > 0) {
        // The context frees this buffer itself with libav's allocator, so it has to come from that
        // allocator too. The zeroed padding after the data is required by libavcodec.
        c->extradata = static_cast<std::uint8_t*>(av_mallocz(extraSize + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!c->extradata)
            return false;
        std::memcpy(c->extradata, extra, extraSize);
        c->extradata_size = static_cast<int>(extraSize);
    }
    if (avcodec_open2(c, decoder, nullptr) < 0)
        return false;
    // Only MPEG audio gets a parser, and its presence is what selects the parser path in
    // convert().
    if (id == AV_CODEC_ID_MP3 || id == AV_CODEC_ID_MP2)
        codec->parser = av_parser_init(id);

    std::uint32_t perBlock = 0;
    switch (id) {
    case AV_CODEC_ID_ADPCM_IMA_WAV:
        // The extra data states the count when present. Otherwise each channel has a 4-byte header
        // with one sample and the rest is packed: 256 bytes, mono, 4 bits give 252 * 8 / 4 + 1 =
        // 505.
        perBlock = extraSize >= 2 ? u16(extra)
                   : bits > 0 && blockAlign > 4u * channels
                       ? (blockAlign - 4u * channels) * 8u / (bits * channels) + 1u
                       : 0;
        break;
    case AV_CODEC_ID_ADPCM_MS:
        // Here each channel has a 7-byte header with two samples, then two samples per byte: 256
        // bytes mono give 249 * 2 + 2 = 500.
        perBlock = extraSize >= 2               ? u16(extra)
                   : blockAlign > 7u * channels ? (blockAlign - 7u * channels) * 2u / channels + 2u
                                                : 0;
        break;
    case AV_CODEC_ID_GSM_MS:
        perBlock = 320;
        break;
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
        break;
    default:
        // The PCM-like codings: one block is one frame.
        perBlock = 1;
        break;
    }
    codec_ = std::move(codec);
    blockAlign_ = blockAlign;
    samplesPerBlock_ = perBlock;
    return true;
}

void WaveConverter::close()
{
    codec_.reset();
    blockAlign_ = 0;
    samplesPerBlock_ = 0;
}

bool WaveConverter::isOpen() const
{
    return codec_ != nullptr;
}

PcmFormat WaveConverter::getPcmFormat() const
{
    if (!codec_)
        return {};
    // The rate and channel count are those fixed in open(), and receiveFrames converts each frame
    // to them.
    return {static_cast<std::uint16_t>(codec_->outChannels), codec_->rate, 16};
}

void WaveConverter::convert(const std::uint8_t* source, std::uint32_t size, bool blockAligned,
                            std::vector<std::uint8_t>& out, std::uint32_t* consumed)
{
    *consumed = 0;
    if (!codec_)
        return;
    if (codec_->parser) {
        // Frames of MPEG audio span any block boundary: the parser cuts them.
        const std::uint8_t* p = source;
        std::uint32_t left = size;
        // The parser keeps an incomplete frame for the next call, so a turn may use bytes and
        // yield no packet. A turn that neither uses bytes nor yields a packet ends the loop, which
        // would otherwise never finish.
        while (left > 0) {
            std::uint8_t* data = nullptr;
            int dataSize = 0;
            int used = av_parser_parse2(codec_->parser, codec_->context, &data, &dataSize, p,
                                        static_cast<int>(left), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0)
                break;
            p += used;
            left -= static_cast<std::uint32_t>(used);
            if (dataSize > 0)
                decodePacket(data, static_cast<std::size_t>(dataSize), out);
            else if (used == 0)
                break;
        }
        *consumed = size;
        // Empty input makes the parser give out the last frame it still holds; that has to be
        // decoded before the decoder is drained.
        if (!blockAligned) {
            std::uint8_t* data = nullptr;
            int dataSize = 0;
            av_parser_parse2(codec_->parser, codec_->context, &data, &dataSize, nullptr, 0, AV_NOPTS_VALUE,
                             AV_NOPTS_VALUE, 0);
            if (dataSize > 0)
                decodePacket(data, static_cast<std::size_t>(dataSize), out);
            drain(out);
        }
        return;
    }
    // With 1000 bytes and blocks of 256, aligned input takes 3 * 256 = 768 and leaves 232 to the
    // caller. As the last piece all 1000 are taken, and the final packet has 232 bytes.
    std::uint32_t take = blockAligned ? size / blockAlign_ * blockAlign_ : size;
    for (std::uint32_t at = 0; at < take; at += blockAlign_)
        decodePacket(source + at, std::min(blockAlign_, take - at), out);
    *consumed = take;
    if (!blockAligned)
        drain(out);
}

void WaveConverter::decodePacket(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    Codec& c = *codec_;
    c.padded.assign(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(c.padded.data(), data, size);
    // The packet only borrows the padded buffer. Its fields are cleared after sending, as the next
    // assign() may move that memory.
    c.packet->data = c.padded.data();
    c.packet->size = static_cast<int>(size);
    int sent = avcodec_send_packet(c.context, c.packet);
    // EAGAIN means the decoder wants its finished frames collected before it takes more, so they
    // are fetched and the same packet is sent again.
    if (sent == AVERROR(EAGAIN)) {
        receiveFrames(out);
        sent = avcodec_send_packet(c.context, c.packet);
    }
    c.packet->data = nullptr;
    c.packet->size = 0;
    // A packet the decoder refuses is dropped; the next block starts afresh.
    receiveFrames(out);
}

void WaveConverter::receiveFrames(std::vector<std::uint8_t>& out)
{
    Codec& c = *codec_;
    // Runs until the decoder has no frame ready; one packet may give none, one or several.
    while (avcodec_receive_frame(c.context, c.frame) >= 0) {
        AVFrame* f = c.frame;
        // The resampler is built from the first frame because the decoder's actual sample format,
        // layout and rate are known only then. If that fails the frame is dropped and the next one
        // tries again.
        if (!c.resampler) {
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, c.outChannels);
            if (swr_alloc_set_opts2(&c.resampler, &outLayout, AV_SAMPLE_FMT_S16, static_cast<int>(c.rate),
                                    &f->ch_layout, static_cast<AVSampleFormat>(f->format), f->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(c.resampler) < 0) {
                swr_free(&c.resampler);
                av_frame_unref(f);
                continue;
            }
        }
        // This is an upper bound: the buffer grows by it, then shrinks to the frames really made,
        // and a negative error result counts as 0.
        int room = swr_get_out_samples(c.resampler, f->nb_samples);
        if (room > 0) {
            std::size_t frameBytes = 2u * static_cast<std::size_t>(c.outChannels);
            std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(room) * frameBytes);
            std::uint8_t* dst = out.data() + at;
            int made = swr_convert(c.resampler, &dst, room,
                                   const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
            out.resize(at + static_cast<std::size_t>(std::max(made, 0)) * frameBytes);
        }
        av_frame_unref(f);
    }
}

void WaveConverter::drain(std::vector<std::uint8_t>& out)
{
    Codec& c = *codec_;
    // A null packet puts the decoder into draining, where it gives out its delayed frames and
    // takes no new input until it is flushed below.
    if (avcodec_send_packet(c.context, nullptr) >= 0)
        receiveFrames(out);
    // Samples a rate conversion still holds.
    if (c.resampler) {
        std::size_t frameBytes = 2u * static_cast<std::size_t>(c.outChannels);
        int room = swr_get_out_samples(c.resampler, 0);
        if (room > 0) {
            std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(room) * frameBytes);
            std::uint8_t* dst = out.data() + at;
            int made = swr_convert(c.resampler, &dst, room, nullptr, 0);
            out.resize(at + static_cast<std::size_t>(std::max(made, 0)) * frameBytes);
        }
    }
    // Ready for more after a seek.
    avcodec_flush_buffers(c.context);
}

void WaveConverter::reset()
{
    if (!codec_)
        return;
    avcodec_flush_buffers(codec_->context);
    if (codec_->parser) {
        // The parser may hold part of a frame from the old position, so it is replaced by a new
        // one.
        av_parser_close(codec_->parser);
        codec_->parser = av_parser_init(codec_->id);
    }
    // Rebuilt at the next frame, without samples of the old position.
    swr_free(&codec_->resampler);
}

} // namespace zolib2::platform
