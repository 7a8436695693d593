/*
 * Tests the window class with its chain of listeners, the application life cycle built on it, and
 * the main frame with its centring, full-screen switch and icon. Listeners write into a shared
 * log, and the order and content of that log show who was asked. Input is queued through the
 * synthetic calls and takes effect only when the messages are pumped, so each check follows a
 * pump. A closed frame leaves WM_QUIT pending, and the fixture drains it after each test because
 * the queue is shared by them all. Message boxes are recorded instead of shown, so that failed
 * switches can be checked without a user.
 */
#include "baselib/app/Window.h"
#include "baselib/app/App.h"
#include "baselib/app/GameScreen.h"
#include "baselib/app/IconResources.h"
#include "baselib/app/PlatformScreen.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zolib2;
using namespace zolib2::platform;
using velto::test::drainWindowMessages;
using velto::test::pumpWindowMessages;

struct Seen {
    std::string who;
    unsigned message;
    WPARAM wParam;
};

// Records what reaches it; handles the messages it is told to.
class RecordingListener : public Win32WindowListener {
public:
    // The log is held by reference so that several listeners can write to one list, which keeps
    // their relative order. It must outlive the listener.
    RecordingListener(std::string name, std::vector<Seen>& log) : name_(std::move(name)), log_(log) {}

    LRESULT handleWindowMessage(WindowHandle, unsigned message, WPARAM wParam, LPARAM, bool& handled) override
    {
        // Recorded before anything else, so a message shows up even if this listener then handles
        // it or changes the chain.
        log_.push_back(Seen{name_, message, wParam});
        handled = message == handles;
        // Changes the chain from inside a message, while the window is still walking it.
        if (message == removeOn && removeFrom)
            removeFrom->removeListener(removeTarget);
        return handled ? result : 0;
    }

    unsigned handles = 0;
    LRESULT result = 0;
    unsigned removeOn = 0;
    Window* removeFrom = nullptr;
    Win32WindowListener* removeTarget = nullptr;

private:
    std::string name_;
    std::vector<Seen>& log_;
};

// Keeps the order of the log, so the result is the order in which the listeners were asked.
std::vector<std::string> whoSaw(const std::vector<Seen>& log, unsigned message)
{
    std::vector<std::string> who;
    for (const Seen& s : log)
        if (s.message == message)
            who.push_back(s.who);
    return who;
}

class WindowTest : public testing::Test {
protected:
    void TearDown() override { drainWindowMessages(); }
};

TEST_F(WindowTest, ListenerAddedLastIsAskedFirstAndHandledStopsTheWalk)
{
    // The number gives each run in one process its own class name; a run that stopped early would
    // otherwise leave a name behind that cannot be registered again.
    static int classCount = 0;
    std::string className = "ChainTest" + std::to_string(++classCount);
    ASSERT_NE(Window::registerClass(WindowClass{0, nullptr, className}), 0u);
    Window window;
    std::vector<Seen> log;
    RecordingListener first("first", log), second("second", log);
    // Both are added before create, because WM_CREATE is sent during that call.
    window.addListener(&first);
    window.addListener(&second);
    CreateWindowParams params;
    params.className = className;
    params.width = 32;
    params.height = 24;
    ASSERT_TRUE(window.create(params));
    // A second create on a window that exists has to fail and must not replace the handle.
    EXPECT_FALSE(window.create(params)) << "one window per object";
    EXPECT_EQ(whoSaw(log, WM_CREATE), (std::vector<std::string>{"second", "first"}));

    // second passes it on, first handles it: its result comes back.
    first.handles = WM_USER;
    first.result = 42;
    EXPECT_EQ(sendMessage(window.getHandle(), WM_USER, 0, 0), 42);
    second.handles = WM_USER;
    second.result = 7;
    log.clear();
    // Now the second listener handles the message with 7, so the first one, which would answer 42,
    // is not asked.
    EXPECT_EQ(sendMessage(window.getHandle(), WM_USER, 0, 0), 7);
    EXPECT_EQ(whoSaw(log, WM_USER), std::vector<std::string>{"second"});

    // A listener removed while a message is walked is not asked.
    second.handles = 0;
    second.removeOn = WM_USER + 1;
    second.removeFrom = &window;
    second.removeTarget = &first;
    log.clear();
    // The second listener is asked first and removes the first one before the walk reaches it. A
    // walk over a copy of the list made beforehand would still call the removed listener.
    sendMessage(window.getHandle(), WM_USER + 1, 0, 0);
    EXPECT_EQ(whoSaw(log, WM_USER + 1), std::vector<std::string>{"second"});

    // Nobody handles WM_CLOSE: the default handling destroys the window.
    window.addListener(&first);
    // Adding the first listener again puts it at the end of the list, so from here on it is asked
    // before the second. That is why the order for WM_NCDESTROY is the reverse of the one for
    // WM_CREATE.
    log.clear();
    WindowHandle handle = window.getHandle();
    ASSERT_TRUE(postMessage(handle, WM_CLOSE, 0, 0));
    pumpWindowMessages();
    EXPECT_FALSE(isWindow(handle));
    EXPECT_EQ(window.getHandle(), nullptr);
    EXPECT_EQ(whoSaw(log, WM_NCDESTROY), (std::vector<std::string>{"first", "second"}));
    // The class can be removed only now that its window is gone.
    unregisterWindowClass(className);
}

MainFrameSettings frameSettings(const std::string& className, int width = 320, int height = 200)
{
    MainFrameSettings settings;
    settings.className = className;
    settings.clientWidth = width;
    settings.clientHeight = height;
    settings.title = "\x83\x65\x83\x58\x83\x67"; // "テスト" in code page 932
    return settings;
}

class TestApp : public App {
public:
    TestApp(const char* cmdLine, MainFrameSettings settings)
        : App(nullptr, cmdLine, SW_SHOW, "test"), settings_(settings)
    {
    }

    std::unique_ptr<MainFrame> createFrame() override { return std::make_unique<GameScreen>(settings_); }
    bool initialize() override
    {
        initialized = true;
        // Keeps the handle because the frame no longer has one once the window is destroyed, and
        // the tests compare it afterwards.
        windowAtInitialize = getFrame()->getHandle();
        return initializeResult;
    }
    void mainLoop() override
    {
        // Read before the close below, so it shows that run makes the window visible before it
        // enters the loop.
        visibleInLoop = isWindowVisible(getFrame()->getHandle());
        synthetic::close(getFrame()->getHandle());
        // Runs until the pump meets WM_QUIT and returns false. Without the close request above,
        // nothing would end this loop, as a negative wait returns at once even when the queue is
        // empty.
        while (pumpMessagesUntil(-1))
            ++passes;
    }
    void onFrameDestroyed(WindowHandle window) override { destroyed = window; }

    MainFrameSettings settings_;
    bool initializeResult = true;
    bool initialized = false;
    bool visibleInLoop = false;
    WindowHandle windowAtInitialize = nullptr;
    WindowHandle destroyed = nullptr;
    int passes = 0;
};

TEST_F(WindowTest, AppRunsTheLifeCycleAndTheQuitMessageStaysPending)
{
    // The quotes hold the blank inside the second argument and are not part of it.
    TestApp app("-s \"my game.xek5\"", frameSettings("LifeCycle"));
    EXPECT_EQ(App::getInstance(), &app);
    EXPECT_EQ(app.getArgs(), (std::vector<std::string>{"-s", "my game.xek5"}));
    // A normal end returns false too, so the result alone does not tell success from failure; the
    // flags below do.
    EXPECT_FALSE(app.run()) << "the last drain met WM_QUIT";
    EXPECT_TRUE(app.initialized);
    EXPECT_TRUE(app.visibleInLoop);
    ASSERT_NE(app.windowAtInitialize, nullptr);
    EXPECT_EQ(app.destroyed, app.windowAtInitialize);
    EXPECT_FALSE(isWindow(app.windowAtInitialize));
    EXPECT_TRUE(app.isQuit());
    EXPECT_EQ(app.getExitCode(), 0);
    // Both pumps see the quit message again and again.
    EXPECT_FALSE(app.drainMessages());
    EXPECT_FALSE(app.pumpMessagesUntil(-5));
    WindowMessage m;
    // Passing false looks at the message without taking it out of the queue.
    ASSERT_TRUE(peekMessage(&m, false));
    EXPECT_EQ(m.message, static_cast<unsigned>(WM_QUIT));
}

TEST_F(WindowTest, RunStopsWithoutAMessageWhenTheFrameOrInitializeFails)
{
    velto::test::RecordedMessageBoxes boxes;
    {
        // The class name is taken before the frame tries to register it, so creating the frame
        // fails and run has to stop before initialize.
        ASSERT_NE(Window::registerClass(WindowClass{0, nullptr, "Taken"}), 0u);
        TestApp app("", frameSettings("Taken"));
        EXPECT_FALSE(app.run());
        EXPECT_FALSE(app.initialized);
        unregisterWindowClass("Taken");
    }
    // Held by pointer so that the test can choose when the application is destroyed and look at
    // the window before and after.
    auto app = std::make_unique<TestApp>("", frameSettings("InitFails"));
    app->initializeResult = false;
    EXPECT_FALSE(app->run());
    WindowHandle window = app->windowAtInitialize;
    EXPECT_TRUE(isWindow(window)) << "the window stays until the application goes";
    // The window was created hidden and is shown only after initialize succeeds.
    EXPECT_FALSE(isWindowVisible(window));
    app.reset();
    EXPECT_FALSE(isWindow(window));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(App::getInstance(), nullptr);
}

TEST_F(WindowTest, PumpWithANegativeWaitReturnsAtOnceOrProcessesWhatIsPending)
{
    TestApp app("", frameSettings("Pump"));
    // With nothing pending the result is still true; false is kept for WM_QUIT.
    EXPECT_TRUE(app.pumpMessagesUntil(-1));
    GameScreen frame(frameSettings("PumpFrame"));
    ASSERT_TRUE(frame.create(nullptr));
    std::vector<Seen> log;
    RecordingListener listener("l", log);
    // Added after create, so the messages sent during creation are not in the log and the count of
    // three is exact.
    frame.addListener(&listener);
    for (int i = 0; i < 3; ++i)
        postMessage(frame.getHandle(), WM_USER + i, 0, 0);
    EXPECT_TRUE(app.pumpMessagesUntil(-1));
    EXPECT_EQ(log.size(), 3u);
    WindowMessage m;
    EXPECT_FALSE(peekMessage(&m, false));
    // The listener was declared after the frame and is destroyed before it. Left in the chain, it
    // would be called by the frame's last messages when it no longer exists.
    frame.removeListener(&listener);
}

TEST_F(WindowTest, FrameIsCentredAndKeepsTheClientSize)
{
    GameScreen frame(frameSettings("Centred", 320, 200));
    ASSERT_TRUE(frame.create(nullptr));
    int sw = 0, sh = 0, x = 0, y = 0, w = 0, h = 0;
    getScreenSize(&sw, &sh);
    ASSERT_TRUE(getWindowRect(frame.getHandle(), &x, &y, &w, &h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // The space left over is split in half: on a screen 1024 wide, x would be (1024 - 320) / 2 =
    // 352.
    EXPECT_EQ(x, (sw - 320) / 2);
    EXPECT_EQ(y, (sh - 200) / 2);
    ASSERT_NE(frame.getBackBufferImage(), nullptr);
    // The back buffer takes the client size from the settings.
    EXPECT_EQ(frame.getBackBufferImage()->width, 320);
    EXPECT_EQ(frame.getBackBufferImage()->height, 200);
    EXPECT_FALSE(frame.isFullScreen());
    EXPECT_TRUE(frame.isActive());
    synthetic::focus(frame.getHandle(), false);
    pumpWindowMessages();
    EXPECT_FALSE(frame.isActive());
}

TEST(DisplayModeChoice, TheSmallestModeThatHoldsThePictureWins)
{
    using Modes = std::vector<DisplayMode>;
    struct Case {
        Modes modes;
        bool found;
        DisplayMode chosen;
    };
    // The picture is 640 x 480. In the second row 640 x 400 is too low and 800 x 600 has only 8
    // bits, so the larger 16-bit mode wins. At equal size more bits win, 32 over 24 and 16, and
    // they count before the refresh rate: 32 bits at 60 beat 16 bits at 75. In the fifth row one
    // mode is too narrow and the other too low.
    const Case cases[] = {
        {{{1024, 768, 32, 60}, {800, 600, 32, 60}, {640, 480, 32, 60}}, true, {640, 480, 32, 60}},
        {{{640, 400, 32, 60}, {800, 600, 8, 60}, {1280, 1024, 16, 60}}, true, {1280, 1024, 16, 60}},
        {{{800, 600, 16, 60}, {800, 600, 32, 75}, {800, 600, 24, 60}}, true, {800, 600, 32, 75}},
        {{{800, 600, 32, 60}, {800, 600, 16, 75}}, true, {800, 600, 32, 60}},
        {{{600, 800, 32, 60}, {700, 470, 32, 60}}, false, {}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        DisplayMode chosen{};
        // Stops at a wrong answer, since the chosen mode has a meaning only when one was found.
        ASSERT_EQ(PlatformScreen::chooseDisplayMode(c.modes, 640, 480, &chosen), c.found);
        if (c.found) {
            EXPECT_EQ(chosen.width, c.chosen.width);
            EXPECT_EQ(chosen.height, c.chosen.height);
            EXPECT_EQ(chosen.bitsPerPixel, c.chosen.bitsPerPixel);
            EXPECT_EQ(chosen.refreshRate, c.chosen.refreshRate);
        }
    }
}

std::uint32_t pixelAt(const std::vector<std::uint32_t>& pixels, int width, int x, int y)
{
    // The row is widened before the multiplication, so the index is not computed in int.
    return pixels[static_cast<size_t>(y) * width + x];
}

TEST_F(WindowTest, AltEnterTogglesFullScreenAndIsNotPassedOn)
{
    velto::test::RecordedMessageBoxes boxes;
    GameScreen frame(frameSettings("AltEnter", 640, 480));
    std::vector<Seen> log;
    RecordingListener behind("behind", log);
    frame.addListener(&behind); // before create: asked after the frame itself
    ASSERT_TRUE(frame.create(nullptr));
    frame.show(SW_SHOW);
    WindowHandle handle = frame.getHandle();
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    // Kept to check that leaving full screen restores both position and size.
    getWindowRect(handle, &x0, &y0, &w0, &h0);

    synthetic::key(handle, VK_RETURN, true, false, /*alt=*/true);
    pumpWindowMessages();
    ASSERT_TRUE(frame.isFullScreen());
    ASSERT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(whoSaw(log, WM_SYSKEYDOWN).empty()) << "Alt+Enter stops at the frame";

    // The picture at the top-left, black to the right and below.
    ImageBRGB& back = *frame.getBackBufferImage();
    // The same byte everywhere makes each colour channel 0x80, so the expected 0x808080 does not
    // depend on the order of the channels. The pitch covers the padding at the end of the rows as
    // well.
    std::memset(back.data, 0x80, static_cast<size_t>(back.pitch) * back.height);
    // Asks for a repaint; changing the back buffer does not by itself put anything on the screen.
    synthetic::exposed(handle);
    pumpWindowMessages();
    int dx = 0, dy = 0, dw = 0, dh = 0;
    getWindowRect(handle, &dx, &dy, &dw, &dh);
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(readWindowPixels(handle, 0, 0, dw, dh, &shown));
    EXPECT_EQ(pixelAt(shown, dw, 0, 0), 0x808080u);
    // Pixel (639, 479) is the last one of the picture and (640, 0) the first one beside it.
    // Together they show that the picture is neither stretched nor moved.
    EXPECT_EQ(pixelAt(shown, dw, 639, 479), 0x808080u);
    ASSERT_GT(dw, 640) << "the display is larger than the picture";
    EXPECT_EQ(pixelAt(shown, dw, 640, 0), 0u);
    EXPECT_EQ(pixelAt(shown, dw, dw - 1, dh - 1), 0u);
    // A display exactly 480 high has no row below the picture to look at.
    if (dh > 480) {
        EXPECT_EQ(pixelAt(shown, dw, 0, 480), 0u);
    }

    // Enter alone is an ordinary key press and reaches the others.
    synthetic::key(handle, VK_RETURN, true);
    pumpWindowMessages();
    // The same key without Alt arrives as WM_KEYDOWN, not WM_SYSKEYDOWN, and must not toggle
    // anything.
    EXPECT_EQ(whoSaw(log, WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(frame.isFullScreen());

    synthetic::key(handle, VK_RETURN, true, false, true);
    pumpWindowMessages();
    EXPECT_FALSE(frame.isFullScreen());
    int x1 = 0, y1 = 0, w1 = 0, h1 = 0;
    getWindowRect(handle, &x1, &y1, &w1, &h1);
    EXPECT_EQ(std::vector<int>({x1, y1, w1, h1}), std::vector<int>({x0, y0, w0, h0}));
    // As the frame outlives this listener, the listener has to leave the chain first.
    frame.removeListener(&behind);
}

TEST_F(WindowTest, LosingTheActivationLeavesFullScreenAndComingBackStaysWindowed)
{
    velto::test::RecordedMessageBoxes boxes;
    GameScreen frame(frameSettings("Deactivate", 640, 480));
    ASSERT_TRUE(frame.create(nullptr));
    frame.show(SW_SHOW);
    frame.setFullScreen(true);
    ASSERT_TRUE(frame.isFullScreen());
    // Losing the focus has to end full screen by itself, without a key press or a call to
    // setFullScreen.
    synthetic::focus(frame.getHandle(), false);
    pumpWindowMessages();
    EXPECT_FALSE(frame.isFullScreen());
    synthetic::focus(frame.getHandle(), true);
    pumpWindowMessages();
    // Getting the focus back does not restore full screen; the player has to choose it again.
    EXPECT_FALSE(frame.isFullScreen());
    EXPECT_TRUE(boxes.boxes().empty());

    // Chosen before the window was ever shown, full screen shows it, and
    // it stays shown back in window mode.
    GameScreen hidden(frameSettings("HiddenFullScreen", 640, 480));
    // show is left out on purpose here, so the window exists but is still hidden when full screen
    // is chosen.
    ASSERT_TRUE(hidden.create(nullptr));
    ASSERT_FALSE(isWindowVisible(hidden.getHandle()));
    hidden.setFullScreen(true);
    ASSERT_TRUE(hidden.isFullScreen());
    EXPECT_TRUE(isWindowVisible(hidden.getHandle()));
    hidden.setFullScreen(false);
    EXPECT_TRUE(isWindowVisible(hidden.getHandle()));
}

TEST_F(WindowTest, FullScreenThatDoesNotCoverTheDisplayIsAFailedSwitch)
{
    velto::test::RecordedMessageBoxes boxes;
    GameScreen frame(frameSettings("NotCovered", 640, 480));
    ASSERT_TRUE(frame.create(nullptr));
    frame.show(SW_SHOW);
    WindowHandle handle = frame.getHandle();
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    getWindowRect(handle, &x0, &y0, &w0, &h0);

    // The display said to lie beyond what the switch gave the window, as when
    // no window manager carries the switch out.
    DisplayBoundsQuery previous = setDisplayBoundsQuery([](WindowHandle, int* x, int* y, int* w, int* h) {
        *x = *y = 0;
        *w = *h = 8192;
        // Reports success with a display of 8192 x 8192, which the window cannot cover, so the
        // check after the switch has to fail.
        return true;
    });
    synthetic::key(handle, VK_RETURN, true, false, true);
    pumpWindowMessages();
    // The query holds for the whole process, so it is put back before the first assertion; a
    // failed ASSERT would otherwise leave it in place for later tests.
    setDisplayBoundsQuery(previous);

    EXPECT_FALSE(frame.isFullScreen());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "全画面化に失敗しました。\n"
                                     "誠に申し訳ありませんがウィンドウモードでご使用ください。");
    EXPECT_EQ(boxes.boxes()[0].title, "エラー");
    int x1 = 0, y1 = 0, w1 = 0, h1 = 0;
    getWindowRect(handle, &x1, &y1, &w1, &h1);
    // A failed switch has to undo what it had already changed, so the window is back at its old
    // place and size.
    EXPECT_EQ(std::vector<int>({x1, y1, w1, h1}), std::vector<int>({x0, y0, w0, h0}));

    // With the display where it is, the same switch succeeds.
    synthetic::key(handle, VK_RETURN, true, false, true);
    pumpWindowMessages();
    EXPECT_TRUE(frame.isFullScreen());
    // Still the one box from the failed attempt, so the successful switch added none.
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(WindowTest, APictureLargerThanEveryModeShowsTheMessageAndStaysWindowed)
{
    velto::test::RecordedMessageBoxes boxes;
    // The size is chosen to exceed the modes of the display the tests run on. The switch then
    // fails while looking for a mode, which has a message of its own, different from the one for a
    // window that does not cover the display.
    GameScreen frame(frameSettings("TooLarge", 2048, 1536));
    ASSERT_TRUE(frame.create(nullptr));
    synthetic::key(frame.getHandle(), VK_RETURN, true, false, true);
    pumpWindowMessages();
    EXPECT_FALSE(frame.isFullScreen());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "お使いの環境では全画面モードはご使用できません。\n"
                                     "誠に申し訳ありませんがウィンドウモードでご使用ください。");
    EXPECT_EQ(boxes.boxes()[0].title, "エラー");
    EXPECT_EQ(boxes.boxes()[0].style, static_cast<unsigned>(MB_OK));
}

TEST_F(WindowTest, AltF4AsksToCloseAndTheFrameEndsTheLoop)
{
    GameScreen frame(frameSettings("AltF4"));
    ASSERT_TRUE(frame.create(nullptr));
    synthetic::key(frame.getHandle(), VK_F4, true, false, true);
    // The pump reports true when it meets WM_QUIT, which the frame posts when its window is
    // destroyed.
    EXPECT_TRUE(pumpWindowMessages()) << "WM_QUIT is pending";
    EXPECT_EQ(frame.getHandle(), nullptr);
}

} // namespace

TEST_F(WindowTest, MainFrameShowsTheIconItsSettingsName)
{
    // The two pictures differ in size and colour, but the comparison below goes by pointer, so it
    // tells exactly which registered picture the window was given.
    auto large = std::make_shared<IconPicture>(IconPicture{2, 1, {0xFF000000u, 0xFFFFFFFFu}});
    auto small = std::make_shared<IconPicture>(IconPicture{1, 1, {0xFF00FF00u}});
    addIconResource("TEST_ICON_LARGE", large);
    addIconResource("TEST_ICON_SMALL", small);
    struct Case {
        std::string icon, smallIcon;
        std::shared_ptr<IconPicture> shown;
    };
    // An empty large name falls back to the small picture, while an unknown name with no small one
    // leaves the window without an icon and must not stop create.
    const Case cases[] = {
        {"TEST_ICON_LARGE", "TEST_ICON_SMALL", large},
        {"", "TEST_ICON_SMALL", small}, // only the small one: it is scaled up
        {"NO_SUCH_ICON", "", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case registers its own window class, so an icon left from an earlier case cannot be
        // mistaken for this one's.
        MainFrameSettings settings = frameSettings("IconFrame" + std::to_string(++n));
        settings.icon = c.icon;
        settings.smallIcon = c.smallIcon;
        GameScreen frame(settings);
        ASSERT_TRUE(frame.create(nullptr));
        EXPECT_EQ(getWindowIcon(frame.getHandle()), c.shown) << c.icon;
    }
}
