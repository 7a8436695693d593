/*
 * Encodes a generated clip, colour bars that change with each picture and an optional 440 Hz tone,
 * into a file through FFmpeg's libraries. writeClip runs a Writer: open sets up the container, the
 * encoders and the file header, and write then makes pictures and sound in turn and finishes the
 * file. Each picture or block of sound is built in the one shared frame and goes through send,
 * which passes the finished packets to the muxer. Failed steps throw Failure, which writeClip
 * turns into false and a reason.
 */
#include "tools/movie/ClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace velto::tools {
namespace {

// Kept away from the ends of the range, where the colour conversion clips.
constexpr std::uint32_t Palette[8] = {0xE02020, 0x20C020, 0x2040E0, 0xE0E020,
                                      0x20E0E0, 0xE020E0, 0xF0F0F0, 0x808080};

struct Failure {
    std::string reason;
};

void check(int result, const char* what)
{
    if (result < 0)
        throw Failure{what};
}

// The stream belongs to the format context; only the codec context is freed here.
struct Encoder {
    AVStream* stream = nullptr;
    AVCodecContext* context = nullptr;
    ~Encoder() { avcodec_free_context(&context); }
};

class Writer {
public:
    explicit Writer(const ClipSpec& shape) : spec_(shape) {}

    // Apart from the constructor, so that the destructor frees what a
    // failure leaves.
    void open(const std::string& path)
    {
        const ClipSpec& shape = spec_;
        const char* container = shape.kind == ClipSpec::Kind::Mpeg ? "mpeg" : "avi";
        check(avformat_alloc_output_context2(&format_, nullptr, container, path.c_str()),
              "no such container");
        // The program stream muxer schedules its packs this far ahead of
        // decoding; without it the decoder's buffer underflows.
        format_->max_delay = 700000;
        addVideo();
        if (shape.sound)
            addAudio();
        if (!(format_->oformat->flags & AVFMT_NOFILE))
            check(avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE), "cannot create the file");
        // Comes after all streams are added and the output is open, since the header describes the
        // streams. The muxer may change their time bases here.
        check(avformat_write_header(format_, nullptr), "cannot write the header");
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_)
            throw Failure{"out of memory"};
    }

    // Each call is guarded or accepts a null pointer, so this works after a failure at any point
    // in open. The output is closed before the format context that points to it is freed.
    ~Writer()
    {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        sws_freeContext(scaler_);
        if (format_ && format_->pb && !(format_->oformat->flags & AVFMT_NOFILE))
            avio_closep(&format_->pb);
        avformat_free_context(format_);
    }

    void write()
    {
        const int rate = clipSampleRate(spec_.kind);
        std::int64_t samplesWritten = 0;
        for (int f = 0; f < spec_.frames; ++f) {
            encodePicture(f);
            // The sound up to the end of this picture, so the two interleave.
            std::int64_t until = static_cast<std::int64_t>(f + 1) * rate / spec_.frameRate;
            // An MP2 frame is 1152 samples, so the sound runs slightly ahead: at 44100 Hz and 25
            // pictures a second, the first picture needs 1764 samples and gets 2304.
            while (audio_.context && samplesWritten < until)
                samplesWritten += encodeSound(samplesWritten, until - samplesWritten);
        }
        // A null frame tells the encoder that no more will come, so it gives out the packets it
        // still holds, such as delayed B-pictures. The trailer may only follow after that.
        send(video_, nullptr);
        if (audio_.context)
            send(audio_, nullptr);
        check(av_write_trailer(format_), "cannot finish the file");
    }

private:
    AVCodecContext* openEncoder(Encoder& encoder, AVCodecID id)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec)
            throw Failure{"no encoder"};
        encoder.stream = avformat_new_stream(format_, nullptr);
        encoder.context = avcodec_alloc_context3(codec);
        if (!encoder.stream || !encoder.context)
            throw Failure{"out of memory"};
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            encoder.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        return encoder.context;
    }

    void finishEncoder(Encoder& encoder)
    {
        check(avcodec_open2(encoder.context, encoder.context->codec, nullptr), "cannot open the encoder");
        // Copied after opening, because opening fills in fields such as the codec's header data.
        check(avcodec_parameters_from_context(encoder.stream->codecpar, encoder.context), "bad parameters");
        encoder.stream->time_base = encoder.context->time_base;
        // The buffer model of the MPEG muxer reads the encoder's rate limits here.
        for (int i = 0; i < encoder.context->nb_coded_side_data; ++i) {
            const AVPacketSideData& side = encoder.context->coded_side_data[i];
            std::uint8_t* copy = av_stream_new_side_data(encoder.stream, side.type, side.size);
            if (!copy)
                throw Failure{"out of memory"};
            std::memcpy(copy, side.data, side.size);
        }
    }

    void addVideo()
    {
        bool mpeg = spec_.kind == ClipSpec::Kind::Mpeg;
        AVCodecContext* c = openEncoder(video_, mpeg ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG4);
        c->width = spec_.width;
        c->height = spec_.height;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one picture, which lets encodePicture use the picture number as its
        // timestamp.
        c->time_base = AVRational{1, spec_.frameRate};
        c->framerate = AVRational{spec_.frameRate, 1};
        c->gop_size = 12;
        // B-pictures in the MPEG clips, so a reader must reorder them.
        c->max_b_frames = mpeg ? 2 : 0;
        if (mpeg) {
            // The program stream's buffer model wants a rate it can plan for;
            // the bars are flat, so even a modest one codes them closely.
            c->bit_rate = std::max<std::int64_t>(1000000, std::int64_t{spec_.width} * spec_.height *
                                                              spec_.frameRate / 4);
            c->rc_max_rate = c->bit_rate * 2;
            // At 640 x 480 and 25 pictures a second the bit rate is 1920000, the peak 3840000, and
            // the buffer stops at 1835008 bits.
            c->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(c->bit_rate, 1835008));
        } else {
            // A fixed fine quantiser keeps the bars' colours close to their values.
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = FF_QP2LAMBDA * 2;
        }
        finishEncoder(video_);
        scaler_ = sws_getContext(spec_.width, spec_.height, AV_PIX_FMT_RGB24, spec_.width, spec_.height,
                                 AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler_)
            throw Failure{"no colour conversion"};
    }

    void addAudio()
    {
        bool mpeg = spec_.kind == ClipSpec::Kind::Mpeg;
        AVCodecContext* c = openEncoder(audio_, mpeg ? AV_CODEC_ID_MP2 : AV_CODEC_ID_PCM_S16LE);
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        c->sample_rate = clipSampleRate(spec_.kind);
        av_channel_layout_default(&c->ch_layout, clipChannels(spec_.kind));
        c->time_base = AVRational{1, c->sample_rate};
        if (mpeg)
            c->bit_rate = 192000;
        finishEncoder(audio_);
    }

    void encodePicture(int f)
    {
        const int w = spec_.width, h = spec_.height;
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t c = clipColour(f, std::min(ClipBars - 1, x * ClipBars / w));
                std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                p[0] = static_cast<std::uint8_t>(c >> 16);
                p[1] = static_cast<std::uint8_t>(c >> 8);
                p[2] = static_cast<std::uint8_t>(c);
            }
        // The encoder may still hold the last frame's buffer, so a new one is allocated each time.
        // Picture and sound also share the frame, so its fields are set again.
        av_frame_unref(frame_);
        frame_->format = AV_PIX_FMT_YUV420P;
        frame_->width = w;
        frame_->height = h;
        check(av_frame_get_buffer(frame_, 0), "out of memory");
        const std::uint8_t* planes[1] = {rgb.data()};
        int strides[1] = {w * 3};
        sws_scale(scaler_, planes, strides, 0, h, frame_->data, frame_->linesize);
        frame_->pts = f;
        send(video_, frame_);
    }

    // Encodes one block and returns its length. A codec with a fixed frame size gets a full frame
    // even if that is more than wanted; PCM, whose frame size is 0, takes up to 1024 samples.
    std::int64_t encodeSound(std::int64_t first, std::int64_t wanted)
    {
        AVCodecContext* c = audio_.context;
        int count =
            c->frame_size > 0 ? c->frame_size : static_cast<int>(std::min<std::int64_t>(wanted, 1024));
        av_frame_unref(frame_);
        frame_->format = c->sample_fmt;
        frame_->sample_rate = c->sample_rate;
        frame_->nb_samples = count;
        check(av_channel_layout_copy(&frame_->ch_layout, &c->ch_layout), "out of memory");
        check(av_frame_get_buffer(frame_, 0), "out of memory");
        auto* samples = reinterpret_cast<std::int16_t*>(frame_->data[0]);
        const int channels = c->ch_layout.nb_channels;
        for (int i = 0; i < count; ++i) {
            // Timed from the start of the clip, so the tone runs on smoothly from block to block.
            double t = static_cast<double>(first + i) / c->sample_rate;
            auto v = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * t)));
            for (int ch = 0; ch < channels; ++ch)
                samples[i * channels + ch] = v;
        }
        frame_->pts = first;
        send(audio_, frame_);
        return count;
    }

    void send(Encoder& encoder, const AVFrame* frame)
    {
        check(avcodec_send_frame(encoder.context, frame), "cannot encode");
        // One frame may yield no packet or several. The loop ends when the encoder wants more
        // input or is drained.
        while (avcodec_receive_packet(encoder.context, packet_) >= 0) {
            // In an MPEG program stream the clock is 90 kHz, so picture 1 at 25 a second becomes
            // 3600.
            av_packet_rescale_ts(packet_, encoder.context->time_base, encoder.stream->time_base);
            packet_->stream_index = encoder.stream->index;
            // Takes over the packet's data and leaves the packet blank for the next pass.
            check(av_interleaved_write_frame(format_, packet_), "cannot write");
        }
    }

    ClipSpec spec_;
    AVFormatContext* format_ = nullptr;
    Encoder video_;
    Encoder audio_;
    SwsContext* scaler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
};

} // namespace

std::uint32_t clipColour(int frame, int bar)
{
    // Frame 0 shows entries 0, 3, 6 and 1, so the bars differ, and each frame moves every bar one
    // entry on. The unsigned cast keeps the index in range for a negative sum.
    return Palette[static_cast<unsigned>(frame + 3 * bar) % 8];
}

int clipSampleRate(ClipSpec::Kind kind)
{
    return kind == ClipSpec::Kind::Mpeg ? 44100 : 22050;
}

int clipChannels(ClipSpec::Kind kind)
{
    return kind == ClipSpec::Kind::Mpeg ? 2 : 1;
}

// The writer is destroyed, and so the file closed, before either return. After a failure a partly
// written file may remain.
bool writeClip(const std::string& path, const ClipSpec& shape, std::string* error)
{
    // Applies to the whole process, not only to this clip.
    av_log_set_level(AV_LOG_ERROR);
    try {
        Writer writer(shape);
        writer.open(path);
        writer.write();
    } catch (const Failure& failure) {
        if (error)
            *error = failure.reason;
        return false;
    }
    return true;
}

} // namespace velto::tools
