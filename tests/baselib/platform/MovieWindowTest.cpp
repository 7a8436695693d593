// The movie window over a headless window: pictures and sound against
// ffmpeg's decode of the same clips, the cover over the window's own
// picture, stopping, and the files it refuses.
#include "baselib/platform/MovieWindow.h"
#include "tests/support/MovieFixtures.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace velto::test {
namespace {

using namespace zolib2::platform;
using tools::ClipSpec;

constexpr int WindowWidth = 200;
constexpr int WindowHeight = 150;
// Colours are compared as 0xRRGGBB.
constexpr std::uint32_t Red = 0xFF0000;

// The window procedure is a plain function and cannot reach the fixture, so the notices are kept
// in a static list. All tests share it, which is why SetUp empties it.
std::vector<WindowMessage>& notices()
{
    static std::vector<WindowMessage> seen;
    return seen;
}

LRESULT recordingProcedure(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == MovieWindow::NotifyMode)
        notices().push_back(WindowMessage{window, message, wParam, lParam});
    // Recorded notices are passed on as well, so the window behaves as it would without the
    // recording.
    return defWindowProc(window, message, wParam, lParam);
}

class MovieWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the class is registered once per process although SetUp runs for each test.
        static const bool registered =
            registerWindowClass(WindowClass{0, &recordingProcedure, "MovieWindowTest"}) != 0;
        ASSERT_TRUE(registered);
        CreateWindowParams params;
        params.className = "MovieWindowTest";
        params.x = 0;
        params.y = 0;
        params.width = WindowWidth;
        params.height = WindowHeight;
        window_ = createWindow(params);
        ASSERT_NE(window_, nullptr);
        showWindow(window_, SW_SHOW);
        // Messages from creating and showing the window are removed first, so that what a test
        // later finds in the queue comes from its own actions.
        drainWindowMessages();
        notices().clear();
    }
    void TearDown() override
    {
        destroyWindow(window_);
        drainWindowMessages();
    }

    std::uint32_t shownPixel(int x, int y)
    {
        std::vector<std::uint32_t> pixel;
        EXPECT_TRUE(readWindowPixels(window_, x, y, 1, 1, &pixel));
        // The substitute for a failed read has its top byte set and so equals no 0xRRGGBB colour.
        return pixel.empty() ? 0xFFFFFFFFu : pixel[0];
    }

    // What the window's own painting would put there: all red.
    void presentRed()
    {
        // Three bytes per pixel in the order blue, green, red, so the third byte alone makes red.
        // A row is 200 * 3 = 600 bytes, without padding.
        std::vector<std::uint8_t> red(static_cast<std::size_t>(WindowWidth) * WindowHeight * 3);
        for (std::size_t i = 0; i < red.size(); i += 3)
            red[i + 2] = 0xFF;
        presentBgr24(window_, red.data(), WindowWidth * 3, WindowWidth, WindowHeight, 0, 0, WindowWidth,
                     WindowHeight);
    }

    // Updates at `now` until the movie has shown `count` pictures.
    static bool showPictures(MovieWindow& movie, std::uint32_t now, int count)
    {
        // The time stays fixed while waiting, so a slow worker delays the test but does not move
        // the movie forward.
        return runUntil([&] { return movie.getPicturesShown() >= count; }, [&] { movie.update(now); });
    }

    static bool runToTheEnd(MovieWindow& movie, std::uint32_t now)
    {
        // The movie only ends through update(), so it has to be called until the mode changes.
        return runUntil([&] { return movie.getMode() != MovieWindow::Playing; }, [&] { movie.update(now); });
    }

    TempDir dir_;
    WindowHandle window_ = nullptr;
};

TEST_F(MovieWindowTest, PicturesAndSoundMatchFfmpegsDecodeOfTheSameClip)
{
    struct Case {
        ClipSpec::Kind kind;
        const char* name;
    };
    for (const Case& c : {Case{ClipSpec::Kind::Mpeg, "clip.mpg"}, Case{ClipSpec::Kind::Avi, "clip.avi"}}) {
        SCOPED_TRACE(c.name);
        ClipSpec shape;
        shape.kind = c.kind;
        std::string path = writeClipFile(dir_, c.name, shape);
        auto pictures = ffmpegDecode(path, {"-f", "rawvideo", "-pix_fmt", "bgr24"});
        auto sound = ffmpegDecode(path, {"-vn", "-f", "s16le", "-acodec", "pcm_s16le"});
        // Without ffmpeg there is no reference, and the whole test is skipped, not just this clip.
        if (!pictures || !sound)
            GTEST_SKIP() << "ffmpeg is not there to compare with";
        const std::size_t pictureBytes = static_cast<std::size_t>(shape.width) * shape.height * 3;
        ASSERT_EQ(pictures->size(), pictureBytes * shape.frames);

        auto sink = std::make_shared<RecordingAudioSink>();
        MovieWindow movie(window_);
        ASSERT_TRUE(movie.open(path));
        EXPECT_EQ(movie.getWidth(), shape.width) << "a movie without a rectangle takes its own size";
        EXPECT_EQ(movie.getHeight(), shape.height);
        // The sink is set after open() and before play().
        movie.setAudioSink(sink);
        ASSERT_TRUE(movie.play());

        // One frame interval per step: every picture is shown, in order.
        const std::uint32_t start = 5000;
        std::int64_t firstTime = -1;
        for (int f = 0; f < shape.frames; ++f) {
            // Picture f is due 40 ms after the one before: for f = 3 the clock reads 5120 and four
            // pictures must have been shown.
            ASSERT_TRUE(showPictures(movie, start + 40u * static_cast<std::uint32_t>(f), f + 1));
            if (f == 0)
                firstTime = movie.getShownTime();
            // Times are measured from the first picture, whose own time need not be zero; for f =
            // 3 the difference is 120.
            EXPECT_EQ(movie.getShownTime(), firstTime + 40 * f);
            std::vector<std::uint32_t> shown;
            ASSERT_TRUE(readWindowPixels(window_, 0, 0, shape.width, shape.height, &shown));
            const std::uint8_t* reference = pictures->data() + pictureBytes * f;
            int worst = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const std::uint8_t* p = reference + i * 3;
                // Builds 0xRRGGBB from the reference's blue, green, red bytes and keeps the
                // largest channel difference of the picture.
                worst =
                    std::max(worst, channelDistance(shown[i], std::uint32_t{p[2]} << 16 | p[1] << 8 | p[0]));
            }
            // Small differences from the conversion to RGB are allowed; a wrong or shifted picture
            // would be far beyond 2.
            EXPECT_LE(worst, 2) << "picture " << f;
        }
        EXPECT_EQ(movie.getPicturesShown(), shape.frames);

        ASSERT_TRUE(runToTheEnd(movie, start + 2000));
        EXPECT_EQ(movie.getMode(), MovieWindow::Stopped);
        EXPECT_TRUE(movie.isShown()) << "the last picture stays until closed";
        // The notice travels through the message queue, so the procedure records it only when the
        // messages are pumped.
        pumpWindowMessages();
        ASSERT_EQ(notices().size(), 1u);
        EXPECT_EQ(notices()[0].wParam, movie.getId());
        EXPECT_EQ(notices()[0].lParam, MovieWindow::Stopped);
        // Emptied so that the next clip's count starts from zero again.
        notices().clear();

        RecordingAudioSink::Record heard = sink->record();
        EXPECT_EQ(heard.sampleRate, tools::clipSampleRate(c.kind));
        EXPECT_EQ(heard.channels, tools::clipChannels(c.kind));
        EXPECT_EQ(heard.starts, 1);
        EXPECT_EQ(heard.finishes, 1);
        EXPECT_EQ(heard.stops, 0) << "what was written plays out after a natural end";
        // Each sample has two bytes, so equal sizes mean that no sound was lost or added.
        ASSERT_EQ(heard.samples.size() * 2, sound->size());
        int worst = 0;
        for (std::size_t i = 0; i < heard.samples.size(); ++i) {
            // Low byte first; the cast restores the sign, so the bytes 0xFE 0xFF become 0xFFFE and
            // then -2.
            auto expected = static_cast<std::int16_t>((*sound)[2 * i] | (*sound)[2 * i + 1] << 8);
            worst = std::max(worst, std::abs(heard.samples[i] - expected));
        }
        EXPECT_LE(worst, 1);
        movie.close();
        // The sink is stopped by close(), once, and not by reaching the end.
        EXPECT_EQ(sink->record().stops, 1);
    }
}

TEST_F(MovieWindowTest, PicturesFillTheRectangleOverTheWindowsOwnPictureUntilClosed)
{
    ClipSpec shape;
    shape.width = 80;
    shape.height = 60;
    std::string path = writeClipFile(dir_, "small.mpg", shape);
    presentRed();
    MovieWindow movie(window_);
    ASSERT_TRUE(movie.open(path));
    // Exactly twice the clip's 80 by 60, so the picture has to be scaled. The rectangle covers x
    // from 20 to 179 and y from 10 to 129; its right and bottom edges, 180 and 130, are already
    // outside.
    movie.setRect(20, 10, 160, 120);
    EXPECT_TRUE(movie.contains(20, 10));
    EXPECT_TRUE(movie.contains(179, 129));
    EXPECT_FALSE(movie.contains(180, 50));
    EXPECT_FALSE(movie.contains(50, 130));
    EXPECT_FALSE(movie.contains(19, 50));
    ASSERT_TRUE(movie.play());
    EXPECT_FALSE(hasWindowCover(window_)) << "the window's picture stays until the first picture";
    ASSERT_TRUE(showPictures(movie, 1000, 1));
    EXPECT_TRUE(hasWindowCover(window_));

    auto expectMovie = [&] {
        // Each bar is 40 pixels wide after scaling and is sampled in its middle, away from the
        // blurred edges: x = 40 for bar 0, 80 for bar 1. The limit of 8 leaves room for lossy
        // coding and scaling.
        for (int bar = 0; bar < tools::ClipBars; ++bar)
            EXPECT_LE(channelDistance(shownPixel(20 + 40 * bar + 20, 70), tools::clipColour(0, bar)), 8)
                << "bar " << bar;
        EXPECT_EQ(shownPixel(5, 5), Red);
        EXPECT_EQ(shownPixel(190, 140), Red);
        // The rectangle ends at y = 129, so this point just below it must still show the window's
        // own red.
        EXPECT_EQ(shownPixel(100, 135), Red);
    };
    expectMovie();
    // The window repaints itself: the movie still lies over it.
    presentRed();
    expectMovie();

    movie.close();
    EXPECT_FALSE(hasWindowCover(window_));
    WindowMessage next;
    // The paint request must be the next message in the queue.
    ASSERT_TRUE(peekMessage(&next, false));
    EXPECT_EQ(next.message, unsigned(WM_PAINT)) << "the window paints what the movie covered";
    // Does the painting that the message asks for; after it the middle of the former movie area is
    // red, with no cover left on top.
    presentRed();
    EXPECT_EQ(shownPixel(100, 70), Red);
    EXPECT_TRUE(notices().empty()) << "closing is not a stop of its own";
}

TEST_F(MovieWindowTest, AClockFarAheadStillEndsOnTheLastPicture)
{
    ClipSpec shape;
    shape.frames = 20;
    std::string path = writeClipFile(dir_, "late.mpg", shape);
    MovieWindow movie(window_);
    ASSERT_TRUE(movie.open(path));
    ASSERT_TRUE(movie.play());
    ASSERT_TRUE(showPictures(movie, 1000, 1));
    const std::int64_t firstTime = movie.getShownTime();
    // The clock jumps from 1000 to 60000, far past the end of 20 pictures. The last one must still
    // be shown: 40 * 19 = 760 ms after the first.
    ASSERT_TRUE(runToTheEnd(movie, 60000));
    EXPECT_EQ(movie.getShownTime(), firstTime + 40 * (shape.frames - 1));
    // An upper limit only, because pictures that are already late may be left out.
    EXPECT_LE(movie.getPicturesShown(), shape.frames);
}

TEST_F(MovieWindowTest, StopEndsTheWorkerOnceAndSilencesTheSound)
{
    ClipSpec shape;
    shape.frames = 100; // more than the worker converts ahead, so it waits
    std::string path = writeClipFile(dir_, "long.mpg", shape);
    auto sink = std::make_shared<RecordingAudioSink>();
    MovieWindow movie(window_);
    EXPECT_FALSE(movie.play()) << "nothing is open";
    ASSERT_TRUE(movie.open(path));
    movie.setAudioSink(sink);
    ASSERT_TRUE(movie.play());
    EXPECT_FALSE(movie.play()) << "a movie plays once per open";
    // Waits until the worker has started the sound; stopping earlier could leave nothing to
    // silence and make the counts below depend on timing. No update() is needed for the sound to
    // start.
    ASSERT_TRUE(runUntil([&] { return sink->record().starts == 1; }, [] {}));
    movie.stop();
    EXPECT_EQ(movie.getMode(), MovieWindow::Stopped);
    // A second stop and the close after it must add neither a notice nor another stop of the sink.
    movie.stop();
    movie.close();
    pumpWindowMessages();
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0].wParam, movie.getId());
    RecordingAudioSink::Record heard = sink->record();
    // A movie cut short does not finish its sound; it stops it, so what was written is not played
    // out.
    EXPECT_EQ(heard.finishes, 0);
    EXPECT_EQ(heard.stops, 1);
    EXPECT_FALSE(movie.isOpen());

    // Opened but never played: no stop to tell and no sound to silence.
    notices().clear();
    MovieWindow idle(window_);
    ASSERT_TRUE(idle.open(path));
    idle.close();
    pumpWindowMessages();
    EXPECT_TRUE(notices().empty());
}

TEST_F(MovieWindowTest, OnlyPlainMovieFilesOpen)
{
    ClipSpec shape;
    std::string clip = writeClipFile(dir_, "clip.mpg", shape);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Both playlists name clip.mpg, which exists in the same folder. Following them would
    // therefore work, and the refusal cannot come from a missing file.
    const Case refused[] = {
        {"text.mpg", "not a movie at all\n"},
        // Playlists would make the reader open the files they name.
        {"concat.mpg", "ffconcat version 1.0\nfile 'clip.mpg'\n"},
        {"list.mpg", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nclip.mpg\n#EXT-X-ENDLIST\n"},
    };
    MovieWindow movie(window_);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(movie.open(dir_.write(c.name, c.bytes)));
        EXPECT_FALSE(movie.isOpen());
    }
    EXPECT_FALSE(movie.open(dir_.file("missing.mpg")));
    // The same object opens a real clip after four failures, so a refused file leaves it usable.
    EXPECT_TRUE(movie.open(clip));
}

} // namespace
} // namespace velto::test
