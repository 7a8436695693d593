// The movie command through the decoder, over a headless game window: clips
// play to their end or are stopped by a key, the wheel, a click or the
// engine, and every movie gets a player of its own.
#include "engine/stage/LightMovieCmdExecutor.h"
#include "baselib/app/GameScreen.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "engine/stage/LightMoviePlayer.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/MovieFixtures.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace velto::test {
namespace {

using namespace scripts;
using namespace zolib2::platform;
using tools::ClipSpec;

// The tests run scripts of movie commands followed by a print of 1, over a real window filled with
// one colour. A rig ties together the window, the script harness, the movie executor and a log of
// the messages other listeners see. Each pass pumps window messages and then runs the main loop,
// and the tests make passes until a condition holds, such as the first picture or the script's
// end. The printed "1" shows that the script got past its movie commands. The clips are written
// once and shared.
constexpr int Width = 160;
constexpr int Height = 120;
constexpr std::uint16_t Movie = 191;
// The colour of the stage in the back buffer. Any other pixel there afterwards means that
// something drew into it.
constexpr std::uint32_t Stage = 0x336699;

// These values are used as resource numbers in the scripts, so their order must match the order of
// the calls in addResources. Count stands after the last one and serves to form a number outside
// the table.
enum Resource : int { MpegClip, AviClip, Picture, OtherFormat, Outside, Missing, NotAMovie, Count };

// Sees what the main window's other listeners would see.
class WindowLog : public zolib2::Win32WindowListener {
public:
    LRESULT handleWindowMessage(WindowHandle, unsigned message, WPARAM, LPARAM, bool& handled) override
    {
        // Leaves each message unhandled, so that listening does not change what the window or its
        // other listeners do with it.
        handled = false;
        seen.push_back(message);
        return 0;
    }
    // Counts since the log was last cleared, which the rig does just before the script starts.
    int count(unsigned message) const
    {
        return static_cast<int>(std::count(seen.begin(), seen.end(), message));
    }
    std::vector<unsigned> seen;
};

// Clips beside the scenario (the scenario lies in the temporary folder, the
// clips in a folder of their own inside it) and its video resources.
struct Clips {
    Clips()
    {
        writeClipFile(dir, "clip.mpg", ClipSpec{});
        ClipSpec avi;
        avi.kind = ClipSpec::Kind::Avi;
        writeClipFile(dir, "clip.avi", avi);
        // Has a movie's extension but plain text inside, so it is found and can fail only when it
        // is opened.
        dir.write("text.mpg", "not a movie\n");
    }
    // Registers one resource per enumerator, in the same order. Apart from the two clips, each one
    // has a single reason to be refused: its kind, its format, its path, a missing file or its
    // content.
    void addResources(ScenarioBuilder& s) const
    {
        // Paths are relative to the scenario's folder, so only the last part of the temporary path
        // is kept, followed by a backslash.
        const std::string folder = std::filesystem::path(dir.path()).filename().string() + "\\";
        // Written in capitals although the file on disk is clip.mpg, so the lookup has to ignore
        // case.
        s.resource("opening", "video", "file-mpg", folder + "CLIP.MPG");
        s.resource("avi", "video", "file-avi", folder + "clip.avi");
        s.archiveResource("picture", "image", "file-iar", "pictures.iar", 0);
        // Points to a clip that exists and plays, so it can be refused only for its declared
        // format.
        s.resource("other", "video", "file-wmv", folder + "clip.mpg");
        // Climbs out of the scenario's folder, which a resource path may not do.
        s.resource("outside", "video", "file-mpg", "..\\clip.mpg");
        s.resource("missing", "video", "file-mpg", folder + "none.mpg");
        s.resource("text", "video", "file-mpg", folder + "text.mpg");
    }
    // Owns the folder, so the clip files last as long as this object.
    TempDir dir;
};

// Builds the clips on the first call and keeps them until the program ends, so the files are
// written once for all tests.
const Clips& clips()
{
    static const Clips made;
    return made;
}

// The movie command for each resource given (none: without parameter 0),
// then print 1.
ScenarioBuilder movieScript(std::vector<std::optional<int>> resources)
{
    ScenarioBuilder s;
    clips().addResources(s);
    // An empty entry gives a command without any parameter, which differs from one with a bad
    // number.
    for (const auto& r : resources)
        s.code().command(Movie, r ? std::vector<Param>{{0, num(*r)}} : std::vector<Param>{});
    print(s.code(), {num(1)});
    s.code().end();
    return s;
}

// The counter gives every window a class name of its own. The test's name would not do here,
// because some tests build several rigs in a loop.
zolib2::MainFrameSettings frameSettings()
{
    static int count = 0;
    zolib2::MainFrameSettings settings;
    settings.className = "MovieTest" + std::to_string(++count);
    settings.clientWidth = Width;
    settings.clientHeight = Height;
    return settings;
}

// The decoder with the movie command over a shown game window whose stage
// picture is one colour.
struct MovieRig {
    // The window is shown and painted before the executor is made, and the script starts last. The
    // movie may be given a smaller size than the window, which leaves a part of the stage
    // uncovered.
    explicit MovieRig(const ScenarioBuilder& s, int movieWidth = Width, int movieHeight = Height)
        : frame(frameSettings()), h(s, ScriptHarness::Options{.textExecutor = false, .coreExecutors = true})
    {
        EXPECT_TRUE(frame.create(nullptr));
        frame.show(SW_SHOW);
        frame.getBackBufferImage()->fillRect(0, 0, Width, Height, Stage);
        frame.presentAll();
        frame.addListener(&log);
        movie = std::make_unique<qor::LightMovieCmdExecutor>(&h.scenario(), &frame, movieWidth, movieHeight,
                                                             nullptr);
        h.decoder().registerExecutor(movie.get());
        // Messages from creating and showing the window are handled and then dropped from the log,
        // so the counts in the tests cover only what they send.
        drainWindowMessages();
        log.seen.clear();
        h.decoder().start(0);
    }
    // The executor goes first, since it uses the scenario and the window. The log must be removed
    // by hand: it is declared after the window and so is destroyed before it, which would leave
    // the window with a dangling listener.
    ~MovieRig()
    {
        movie.reset();
        frame.removeListener(&log);
        drainWindowMessages();
    }

    // One main-loop pass: window messages, timer tasks, posted messages.
    void pass()
    {
        // Window messages come first so that whatever they queue can be delivered in the same
        // pass.
        pumpWindowMessages();
        h.pass();
    }
    bool runUntil(const std::function<bool()>& done)
    {
        // The test:: prefix is needed because this member hides the free function of the same
        // name.
        return test::runUntil(done, [this] { pass(); });
    }
    // Null when there is no player and also when the player has no window any more, so callers
    // need only one check.
    const MovieWindow* movieWindow() const
    {
        return movie->getPlayer() ? movie->getPlayer()->getMovieWindow() : nullptr;
    }
    // Waits until a picture has really been presented. The existence of the window alone does not
    // mean that the clip is running.
    bool pictureShown()
    {
        return runUntil([this] { return movieWindow() && movieWindow()->getPicturesShown() > 0; });
    }
    bool scriptEnded()
    {
        return runUntil([this] { return h.stopped(); });
    }
    // Reads what the window shows, movie included, and not the back buffer. A failed read is
    // reported and gives 0xFFFFFFFF, which no colour of 24 bits can equal.
    std::uint32_t shownPixel(int x, int y)
    {
        std::vector<std::uint32_t> pixel;
        EXPECT_TRUE(readWindowPixels(frame.getHandle(), x, y, 1, 1, &pixel));
        return pixel.empty() ? 0xFFFFFFFFu : pixel[0];
    }
    // Looks at the back buffer only, so a movie lying over the window does not affect the result.
    bool stageUntouched() const
    {
        const zolib2::ImageBRGB& back = *frame.getBackBufferImage();
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (back.getPixel(x, y) != Stage)
                    return false;
        return true;
    }

    // Declared first and so destroyed last, because the executor below keeps a pointer to it.
    zolib2::GameScreen frame;
    ScriptHarness h;
    WindowLog log;
    std::unique_ptr<qor::LightMovieCmdExecutor> movie;
};

// Both containers must behave alike. The colours of the first picture are compared with a
// tolerance of 4 per channel, as the clip's coding need not give them back exactly.
TEST(LightMovieCommand, MoviesPlayOverTheStageToTheirEndThenTheScriptGoesOn)
{
    for (int resource : {MpegClip, AviClip}) {
        SCOPED_TRACE(resource);
        MovieRig rig(movieScript({resource}));
        ASSERT_TRUE(rig.pictureShown());
        EXPECT_TRUE(rig.movie->isWaiting());
        EXPECT_TRUE(hasWindowCover(rig.frame.getHandle()));
        // The clock starts with the first picture: it is the clip's first.
        for (int bar = 0; bar < tools::ClipBars; ++bar)
            EXPECT_LE(channelDistance(rig.shownPixel(bar * Width / tools::ClipBars + 20, 60),
                                      tools::clipColour(0, bar)),
                      4)
                << "bar " << bar;
        EXPECT_TRUE(rig.h.recorder().printed().empty()) << "the script waits for the movie";

        ASSERT_TRUE(rig.scriptEnded());
        EXPECT_EQ(rig.h.normalEnd(), std::optional<bool>(true));
        EXPECT_EQ(rig.h.recorder().printed(), std::vector<std::string>{"1"});
        // The player is freed with the end of the movie and not kept for the next one.
        EXPECT_EQ(rig.movie->getPlayer(), nullptr);
        EXPECT_FALSE(rig.movie->isWaiting());
        EXPECT_FALSE(hasWindowCover(rig.frame.getHandle()));
        EXPECT_TRUE(rig.stageUntouched()) << "the movie never draws into the back buffer";
    }
}

// The message both stops the movie and stays visible to the other listeners, so the log must hold
// it exactly once.
TEST(LightMovieCommand, AKeyOrTheWheelStopsTheMovieAndStillReachesTheOthers)
{
    struct Case {
        const char* name;
        unsigned message;
        std::function<void(WindowHandle)> send;
    };
    const Case cases[] = {
        {"key", WM_KEYDOWN, [](WindowHandle w) { synthetic::key(w, VK_SPACE, true); }},
        {"wheel", WM_MOUSEWHEEL, [](WindowHandle w) { synthetic::mouseWheel(w, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieRig rig(movieScript({MpegClip}));
        ASSERT_TRUE(rig.pictureShown());
        c.send(rig.frame.getHandle());
        ASSERT_TRUE(rig.scriptEnded());
        EXPECT_EQ(rig.log.count(c.message), 1);
        EXPECT_EQ(rig.h.recorder().printed(), std::vector<std::string>{"1"});
        EXPECT_EQ(rig.movie->getPlayer(), nullptr);
    }
}

// The movie is 80 x 60 in a window of 160 x 120. A press at x = 80 is on the first column beside
// it, and one at (79, 59) is on its last pixel, so the two clicks test both sides of the edge.
TEST(LightMovieCommand, AClickOnTheMovieStopsItAndGoesNoFurtherOneBesideItIsLeftToTheOthers)
{
    // The movie covers the top-left quarter of the window.
    MovieRig rig(movieScript({MpegClip}), Width / 2, Height / 2);
    ASSERT_TRUE(rig.pictureShown());
    const WindowHandle window = rig.frame.getHandle();
    const MovieWindow* playing = rig.movieWindow();

    synthetic::mouseButton(window, 1, true, Width / 2, 10);
    synthetic::mouseButton(window, 1, false, Width / 2, 10);
    // The pointer's other messages over the movie are the movie's, as over a child window.
    synthetic::mouseButton(window, 3, true, 10, 10);
    synthetic::mouseButton(window, 3, false, 10, 10);
    // A stop takes effect through a queued report, so a second pass gives a wrongly started one
    // the time to show.
    rig.pass();
    rig.pass();
    EXPECT_EQ(rig.log.count(WM_LBUTTONDOWN), 1);
    // The right button was pressed over the movie, so the other listeners must not see it,
    // although it does not stop the movie either.
    EXPECT_EQ(rig.log.count(WM_RBUTTONDOWN), 0);
    // The same window still playing shows that neither button ended the movie or started another.
    EXPECT_EQ(rig.movieWindow(), playing);
    EXPECT_EQ(playing->getMode(), MovieWindow::Playing);

    synthetic::mouseButton(window, 1, true, Width / 2 - 1, Height / 2 - 1);
    ASSERT_TRUE(rig.scriptEnded());
    EXPECT_EQ(rig.log.count(WM_LBUTTONDOWN), 1) << "the click on the movie went no further";
    EXPECT_EQ(rig.h.recorder().printed(), std::vector<std::string>{"1"});
}

// Both calls must finish their work before they return. No pass is made between the call and the
// checks, so anything left to a later message would fail them.
TEST(LightMovieCommand, TheEnginesSkipOrALoadEndsTheMovieAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(qor::Decoder&)> end;
    };
    const Case cases[] = {
        {"skip", [](qor::Decoder& d) { d.skipCommand(); }},
        {"load", [](qor::Decoder& d) { d.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieRig rig(movieScript({MpegClip}));
        ASSERT_TRUE(rig.pictureShown());
        c.end(rig.h.decoder());
        // The worker was joined and the movie freed before the command ended.
        EXPECT_EQ(rig.movie->getPlayer(), nullptr);
        EXPECT_FALSE(rig.movie->isWaiting());
        EXPECT_EQ(rig.h.decoder().getState(), qor::Decoder::Running);
        EXPECT_FALSE(hasWindowCover(rig.frame.getHandle()));
        // A second skip finds no movie and must not finish another command or change the decoder's
        // state.
        rig.movie->skip();
        EXPECT_EQ(rig.h.decoder().getState(), qor::Decoder::Running) << "nothing left to skip";
    }
}

// A report that arrives late must be matched to its own movie. Otherwise the first clip's stop
// would end the second one, and the script would print too early.
TEST(LightMovieCommand, AStopStillQueuedWhenTheEngineEndedTheMovieLeavesTheNextOneAlone)
{
    MovieRig rig(movieScript({MpegClip, AviClip}));
    ASSERT_TRUE(rig.pictureShown());
    // The id is kept and not the pointer, because the first movie's window is gone by the time of
    // the comparison.
    const std::uintptr_t first = rig.movieWindow()->getId();
    // The movie stops and reports it; before the report is dispatched the
    // engine's skip ends the command and the next movie starts.
    rig.movie->getPlayer()->stop();
    // Pumps only the window messages and not the main loop, so the report of the stop stays queued
    // while the skip ends the command.
    pumpWindowMessages();
    rig.h.decoder().skipCommand();
    // This pass starts the second movie while the old report is still about, which is the case
    // under test.
    rig.h.pass();
    ASSERT_NE(rig.movieWindow(), nullptr);
    EXPECT_NE(rig.movieWindow()->getId(), first);
    EXPECT_TRUE(rig.movie->isWaiting());
    EXPECT_TRUE(rig.h.recorder().printed().empty()) << "the script waits for the second movie";
    ASSERT_TRUE(rig.scriptEnded());
    EXPECT_EQ(rig.h.recorder().printed(), std::vector<std::string>{"1"});
}

TEST(LightMovieCommand, ASecondMovieGetsAFreshPlayer)
{
    MovieRig rig(movieScript({MpegClip, AviClip}));
    // Each player makes its movie window, and their ids are never reused.
    std::set<std::uintptr_t> movieWindows;
    // Counts the moments when a cover lies over the window although no movie window exists.
    int coversWithoutMovie = 0;
    // The condition also takes the samples: it runs on each check until the script ends. The set
    // drops repeated ids, so two entries mean two different movie windows.
    ASSERT_TRUE(rig.runUntil([&] {
        if (const MovieWindow* w = rig.movieWindow()) {
            movieWindows.insert(w->getId());
        } else if (hasWindowCover(rig.frame.getHandle())) {
            ++coversWithoutMovie;
        }
        return rig.h.stopped();
    }));
    EXPECT_EQ(movieWindows.size(), 2u);
    EXPECT_EQ(coversWithoutMovie, 0) << "nothing of the first movie stays";
    EXPECT_EQ(rig.h.recorder().printed(), std::vector<std::string>{"1"});
}

// None of the eight commands may wait. They are one without a parameter, five with unusable
// resources, and the numbers 12 (Count + 5) and -1 outside the table. The loop below allows 4 * 8
// = 32 passes, so a command that did wait would leave the script unfinished.
TEST(LightMovieCommand, CommandsWithoutAPlayableMovieFinishAtOnce)
{
    std::vector<std::optional<int>> resources = {std::nullopt, Picture,   OtherFormat, Outside,
                                                 Missing,      NotAMovie, Count + 5,   -1};
    MovieRig rig(movieScript(resources));
    // A step and a pass per command at most, nothing waits.
    for (std::size_t i = 0; i < 4 * resources.size() && !rig.h.stopped(); ++i)
        rig.pass();
    EXPECT_TRUE(rig.h.stopped());
    EXPECT_EQ(rig.h.recorder().printed(), std::vector<std::string>{"1"});
    EXPECT_EQ(rig.movie->getPlayer(), nullptr);
    EXPECT_FALSE(hasWindowCover(rig.frame.getHandle()));
}

// The window can go while the decoder still waits for the movie. The player then stays as an
// object but is closed and has no movie window, and the executor can still be freed afterwards.
TEST(LightMovieCommand, ClosingTheWindowDuringAMovieEndsItsWorker)
{
    MovieRig rig(movieScript({MpegClip}));
    ASSERT_TRUE(rig.pictureShown());
    rig.frame.destroy();
    // The player must still exist here, because the next check calls it through this pointer.
    ASSERT_NE(rig.movie->getPlayer(), nullptr);
    EXPECT_FALSE(rig.movie->getPlayer()->isOpened());
    EXPECT_EQ(rig.movieWindow(), nullptr);
    // The environment goes after the window; the player goes with it.
    rig.movie.reset();
}

} // namespace
} // namespace velto::test
