/*
 * Plays a movie file on a cover over a window. A worker thread reads and decodes the file, scales
 * pictures ahead of time and passes sound to the sink, while update shows what is due by the
 * caller's millisecond clock. Picture buffers circulate from spare to the worker, through ready to
 * the UI thread and back, and the worker sleeps while none is spare. The calls go open, play, then
 * update again and again until the movie ends or is stopped; playing again needs another open.
 */
#include "baselib/platform/MovieWindow.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zolib2::platform {
namespace {

constexpr AVRational Millis{1, 1000};
// Pictures converted ahead of the clock; the worker waits when all are full.
constexpr int PictureCount = 3;
// Milliseconds per picture, or 25 pictures a second, used when the file gives no usable rate.
constexpr std::int64_t DefaultFrameInterval = 40;

std::uintptr_t nextMovieWindowId = 1;

// Rows of 24-bit BGR without padding, so a row takes width * 3 bytes.
struct Picture {
    std::vector<std::uint8_t> pixels;
    std::int64_t time = 0; // ms of movie time
};

// The caller owns the returned context. On failure the result is null and nothing stays allocated.
AVCodecContext* openDecoder(AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    // hardware_concurrency may return 0 for unknown, which becomes 1; 16 becomes 4.
    unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    context->thread_count = static_cast<int>(threads);
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

} // namespace

// The opened file with its decoders, and the worker that runs over them.
class MovieWindow::Movie {
public:
    ~Movie()
    {
        // The worker uses the decoders and the file, so it must be joined before they are freed.
        // The free calls accept null, so a half-opened movie can be destroyed too.
        end();
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    bool open(const std::string& path)
    {
        // The log level belongs to the whole process, so it is set once.
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
        // Allocated here so that the interrupt callback is in place while the file is being
        // opened. A failed avformat_open_input frees the context and nulls the pointer.
        format = avformat_alloc_context();
        if (!format)
            return false;
        format->interrupt_callback.callback = &Movie::interrupted;
        format->interrupt_callback.opaque = this;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        av_dict_set(&options, "format_whitelist", "avi,mpeg,mpegvideo,mpegts", 0);
        // The prefix keeps a name with a colon from naming another protocol.
        int opened = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
        // FFmpeg leaves the options it did not use in the dictionary, which remains ours to free.
        av_dict_free(&options);
        if (opened < 0 || avformat_find_stream_info(format, nullptr) < 0)
            return false;
        videoStream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // A stream without a working decoder counts as absent, so the movie can still play with
        // the other one.
        if (videoStream >= 0 && !(video = openDecoder(format->streams[videoStream])))
            videoStream = -1;
        // Naming the video stream prefers sound from the same programme.
        audioStream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoStream, nullptr, 0);
        if (audioStream >= 0 && !(audio = openDecoder(format->streams[audioStream])))
            audioStream = -1;
        if (!video && !audio)
            return false;
        // AV_TIME_BASE counts microseconds: 1400000 becomes 1400 ms. movieTime subtracts this, so
        // playback begins near 0.
        if (format->start_time != AV_NOPTS_VALUE)
            startTime = av_rescale(format->start_time, 1000, AV_TIME_BASE);
        if (video) {
            // The interval is the inverse of the rate: 30000/1001 gives 33 ms. The lower bound of
            // 1 keeps time advancing at very high rates.
            AVRational rate = av_guess_frame_rate(format, format->streams[videoStream], nullptr);
            if (rate.num > 0 && rate.den > 0)
                frameInterval = std::max<std::int64_t>(1, av_rescale(1000, rate.den, rate.num));
        }
        return true;
    }

    int videoWidth() const { return video ? video->width : 0; }
    int videoHeight() const { return video ? video->height : 0; }

    bool start(int width, int height, std::shared_ptr<MovieAudioSink> audioSink)
    {
        pictureWidth = width;
        pictureHeight = height;
        sink = std::move(audioSink);
        // The spare buffers are filled before the thread exists, so no lock is needed here.
        if (video)
            for (int i = 0; i < PictureCount; ++i)
                spare.push_back(
                    Picture{std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3), 0});
        try {
            worker = std::thread(&Movie::run, this);
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    // Stops and joins the worker.
    void end()
    {
        {
            // stopping is atomic but still set under the lock. Otherwise the worker could test its
            // wait condition, miss the notification and sleep for good.
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        space.notify_all();
        // Not joinable when the worker was not started or was joined before, so end may be called
        // repeatedly.
        if (worker.joinable())
            worker.join();
    }

    // Call after end, since soundStarted belongs to the worker while it runs. Clearing the flag
    // keeps a second call from stopping the sink again.
    void silence()
    {
        if (soundStarted && sink)
            sink->stop();
        soundStarted = false;
    }

    // The UI side of the picture queue.
    struct Due {
        bool ready = false;         // the clock may start: a picture waits, or there will be none
        std::int64_t firstTime = 0; // the first waiting picture's time
    };
    Due peek()
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!ready.empty())
            return Due{true, ready.front().time};
        // Sound alone keeps time from the start.
        return Due{finished || !video, 0};
    }

    // Takes the newest picture due at `elapsed` (the older ones go back to
    // the worker); tells how long until the next one and whether all ended.
    bool takeDue(std::int64_t elapsed, Picture* out, std::int64_t* wait, bool* ended)
    {
        bool got = false;
        bool dropped = false;
        {
            std::lock_guard<std::mutex> hold(lock);
            // With pictures at 0, 40 and 80 and elapsed at 50, the one at 0 goes back to spare,
            // the one at 40 is returned and 80 stays, leaving a wait of 30.
            while (!ready.empty() && ready.front().time <= elapsed) {
                if (got) {
                    spare.push_back(std::move(*out));
                    dropped = true;
                }
                *out = std::move(ready.front());
                ready.pop_front();
                got = true;
            }
            *ended = finished && ready.empty() && elapsed >= endTime;
            // The wait runs to the next picture, or to the end once the worker is done. If the
            // worker is merely behind, the caller polls.
            if (!ready.empty())
                *wait = ready.front().time - elapsed;
            else if (finished)
                *wait = endTime - elapsed;
            else
                *wait = PollInterval;
        }
        if (dropped)
            space.notify_one();
        return got;
    }

    // A shown picture must come back here; a buffer that is kept would leave the worker one fewer
    // to fill.
    void giveBack(Picture&& picture)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            spare.push_back(std::move(picture));
        }
        space.notify_one();
    }

private:
    // FFmpeg calls this during blocking reads, and a nonzero result aborts them, so end need not
    // wait for a slow file.
    static int interrupted(void* opaque) { return static_cast<Movie*>(opaque)->stopping.load() ? 1 : 0; }

    void run()
    {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // If either allocation failed, the code below still sets finished, so update can end the
        // movie.
        if (packet && frame) {
            // The end of the file and a read error both leave the loop, and what was decoded so
            // far still plays.
            while (!stopping && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == videoStream)
                    decode(video, packet, frame);
                else if (packet->stream_index == audioStream)
                    decode(audio, packet, frame);
                av_packet_unref(packet);
            }
            // Frame threads and B-pictures hold the last pictures back.
            if (!stopping) {
                if (video)
                    decode(video, nullptr, frame);
                if (audio)
                    decode(audio, nullptr, frame);
                // After the audio decoder is drained, since that may still feed the resampler.
                drainSound();
            }
            // A stopped movie skips finish; silence cuts the sink off instead.
            if (soundStarted && sink && !stopping)
                sink->finish();
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        scaler = nullptr;
        swr_free(&resampler);
        // finished is set last and under the lock, so the UI thread that sees it also sees the
        // final queue and endTime.
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
    }

    // A null packet drains the decoder.
    void decode(AVCodecContext* context, const AVPacket* packet, AVFrame* frame)
    {
        // A broken packet is passed over; what decodes of the rest still plays.
        if (avcodec_send_packet(context, packet) < 0)
            return;
        // One packet may yield no frame or several; a negative result means more input is needed
        // or the decoder is empty.
        while (!stopping && avcodec_receive_frame(context, frame) >= 0) {
            if (context == video)
                takePicture(frame);
            else
                takeSound(frame);
            av_frame_unref(frame);
        }
    }

    // Timestamp 90000 in units of 1/90000 s is 1000 ms; with a startTime of 400 it becomes 600.
    // Times before the start are raised to 0.
    std::int64_t movieTime(std::int64_t timestamp, AVRational timeBase) const
    {
        return std::max<std::int64_t>(0, av_rescale_q(timestamp, timeBase, Millis) - startTime);
    }

    void takePicture(const AVFrame* frame)
    {
        // Without a timestamp a picture follows its predecessor by one interval. The first would
        // get -1 + 40 = 39 that way and is set to 0 instead.
        std::int64_t time = lastPictureTime + frameInterval;
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
            time = movieTime(frame->best_effort_timestamp, format->streams[videoStream]->time_base);
        else if (lastPictureTime < 0)
            time = 0;
        lastPictureTime = time;
        // The scaler is reused until the size or format of the decoded frames changes.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                      static_cast<AVPixelFormat>(frame->format), pictureWidth, pictureHeight,
                                      AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return;
        Picture picture;
        {
            std::unique_lock<std::mutex> hold(lock);
            // Waiting here holds decoding back to the pace of the display. Testing stopping as
            // well lets end wake a worker that has no spare buffer.
            space.wait(hold, [this] { return stopping || !spare.empty(); });
            if (stopping)
                return;
            picture = std::move(spare.back());
            spare.pop_back();
        }
        std::uint8_t* planes[4] = {picture.pixels.data(), nullptr, nullptr, nullptr};
        int strides[4] = {pictureWidth * 3, 0, 0, 0};
        // Scaling runs outside the lock so that the UI thread is not held up.
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        picture.time = time;
        std::lock_guard<std::mutex> hold(lock);
        ready.push_back(std::move(picture));
        // The last picture stays for a full interval; max keeps a later end already set by the
        // sound.
        endTime = std::max(endTime, time + frameInterval);
    }

    void takeSound(AVFrame* frame)
    {
        // A null resampler means sound has not started. After a failed start the next frame tries
        // again.
        if (!resampler && !startSound(frame))
            return;
        convertSound(frame->extended_data, frame->nb_samples);
    }

    bool startSound(AVFrame* frame)
    {
        if (frame->ch_layout.nb_channels < 1 || frame->sample_rate < 1)
            return false;
        // More than two channels are mixed down to two, as the sink takes one or two.
        channels = frame->ch_layout.nb_channels >= 2 ? 2 : 1;
        sampleRate = frame->sample_rate;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, channels);
        int made =
            swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, sampleRate, &frame->ch_layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (made < 0 || swr_init(resampler) < 0) {
            swr_free(&resampler);
            return false;
        }
        // Sound may begin later than the pictures; this offset places its end on the movie's
        // clock.
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
            soundTime = movieTime(frame->best_effort_timestamp, format->streams[audioStream]->time_base);
        if (sink) {
            sink->start(sampleRate, channels);
            // Set along with start alone, so that stop reaches just a sink that was started.
            soundStarted = true;
        }
        return true;
    }

    void convertSound(const std::uint8_t* const* in, int inSamples)
    {
        // An upper bound that includes samples the resampler still holds; swr_convert returns the
        // real count.
        int room = swr_get_out_samples(resampler, inSamples);
        if (room <= 0)
            return;
        pcm.resize(static_cast<std::size_t>(room) * channels);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(pcm.data())};
        int made = swr_convert(resampler, out, room, const_cast<const std::uint8_t**>(in), inSamples);
        if (made <= 0)
            return;
        if (sink)
            sink->write(pcm.data(), static_cast<std::size_t>(made));
        // Counted even without a sink, so a silent movie keeps its length. With soundTime 200,
        // 66150 samples at 44100 Hz end at 200 + 1500 = 1700 ms; dividing the running total keeps
        // rounding errors from adding up.
        samplesMade += made;
        std::lock_guard<std::mutex> hold(lock);
        endTime = std::max(endTime, soundTime + samplesMade * 1000 / sampleRate);
    }

    void drainSound()
    {
        // Null input makes swr_convert hand out what it has buffered.
        if (resampler)
            convertSound(nullptr, 0);
    }

public:
    AVFormatContext* format = nullptr;

private:
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    std::int64_t startTime = 0;
    std::int64_t frameInterval = DefaultFrameInterval;

    // The worker's own.
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    int pictureWidth = 0, pictureHeight = 0;
    // -1 until the first picture.
    std::int64_t lastPictureTime = -1;
    int channels = 0;
    int sampleRate = 0;
    std::int64_t soundTime = 0;
    std::int64_t samplesMade = 0;
    std::vector<std::int16_t> pcm;
    std::shared_ptr<MovieAudioSink> sink;
    // Written by the worker, read by the UI thread only after the join.
    bool soundStarted = false;

    std::thread worker;
    // Read without the lock by the decoding loops and the interrupt callback.
    std::atomic<bool> stopping{false};
    std::mutex lock;
    // Signals that a spare buffer came back or that the worker should stop.
    std::condition_variable space;
    // Under the lock.
    std::deque<Picture> ready;
    std::vector<Picture> spare;
    bool finished = false;
    // Movie time in ms at which both the last picture and the last sound are over.
    std::int64_t endTime = 0;
};

MovieWindow::MovieWindow(WindowHandle window) : window_(window), id_(nextMovieWindowId++) {}

MovieWindow::~MovieWindow()
{
    close();
}

bool MovieWindow::open(const std::string& path)
{
    // The previous movie is gone even if the new one fails to open.
    close();
    auto movie = std::make_unique<Movie>();
    if (!movie->open(path))
        return false;
    movie_ = std::move(movie);
    // A size set beforehand wins; otherwise the movie's own is used, which is 0 by 0 for sound
    // alone.
    if (width_ <= 0 || height_ <= 0) {
        width_ = movie_->videoWidth();
        height_ = movie_->videoHeight();
    }
    mode_ = Stopped;
    played_ = false;
    clockStarted_ = false;
    picturesShown_ = 0;
    shownTime_ = -1;
    return true;
}

void MovieWindow::close()
{
    if (movie_) {
        // Ends the worker and silences the sink before the movie is destroyed.
        endWorker(true);
        movie_.reset();
    }
    if (coverSet_)
        removeWindowCover(window_);
    coverSet_ = false;
    shown_ = false;
    mode_ = Closed;
}

bool MovieWindow::play()
{
    // A movie with sound alone needs a size from setRect before it can play.
    if (!movie_ || played_ || width_ <= 0 || height_ <= 0)
        return false;
    // Set before the start, so a failed attempt also uses up this opening.
    played_ = true;
    if (!movie_->start(width_, height_, sink_))
        return false;
    shown_ = true;
    mode_ = Playing;
    return true;
}

void MovieWindow::stop()
{
    if (!movie_)
        return;
    // A movie that already ended has sent its notification, so stopping it afterwards sends no
    // second one. The cover stays until close.
    bool wasPlaying = mode_ == Playing;
    endWorker(true);
    mode_ = Stopped;
    if (wasPlaying)
        postMessage(window_, NotifyMode, id_, Stopped);
}

// Needs an open movie. Without silence the sink plays out what it still holds.
void MovieWindow::endWorker(bool silence)
{
    movie_->end();
    if (silence)
        movie_->silence();
}

void MovieWindow::setRect(int x, int y, int width, int height)
{
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
}

bool MovieWindow::contains(int x, int y) const
{
    // The right and lower edges lie outside: x 10 with width 100 covers 10 to 109.
    return x >= x_ && y >= y_ && x < x_ + width_ && y < y_ + height_;
}

void MovieWindow::setAudioSink(std::shared_ptr<MovieAudioSink> sink)
{
    // Handed over by play, so a change during playback takes effect with the next play.
    sink_ = std::move(sink);
}

// Returns the milliseconds until the next call is useful.
std::uint32_t MovieWindow::update(std::uint32_t now)
{
    if (!movie_ || mode_ != Playing)
        return PollInterval;
    if (!clockStarted_) {
        // The clock waits for the first picture, so a slow start drops none.
        Movie::Due due = movie_->peek();
        if (!due.ready)
            return PollInterval;
        // With now at 5000 and the first picture at 80 the clock starts at 4920, so elapsed is 80
        // and that picture is due at once.
        clockStart_ = now - static_cast<std::uint32_t>(due.firstTime);
        clockStarted_ = true;
    }
    // Unsigned subtraction survives a wrap of the millisecond counter: now 5 and a start of
    // 0xFFFFFFFB give 10. The signed cast holds for spans below 2^31 ms.
    const std::int64_t elapsed = static_cast<std::int32_t>(now - clockStart_);
    Picture picture;
    std::int64_t wait = PollInterval;
    bool ended = false;
    if (movie_->takeDue(elapsed, &picture, &wait, &ended)) {
        // The cover appears with the first picture, so the window stays visible while the movie
        // gets going.
        if (!coverSet_) {
            setWindowCover(window_, x_, y_, width_, height_);
            coverSet_ = true;
        }
        presentWindowCover(window_, picture.pixels.data(), width_ * 3);
        ++picturesShown_;
        shownTime_ = picture.time;
        // Given back after it has been presented, since the worker may overwrite the buffer from
        // then on.
        movie_->giveBack(std::move(picture));
    }
    if (ended) {
        // The sound has had its time too; what the sink still holds plays out.
        endWorker(false);
        mode_ = Stopped;
        postMessage(window_, NotifyMode, id_, Stopped);
        return PollInterval;
    }
    // An overdue picture gives a wait of 0 or less, which would turn into a huge unsigned number
    // without the lower bound.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(wait, 1, 1000));
}

} // namespace zolib2::platform
