// Opens a real window on an X server (a virtual one from xvfb-run), presents
// a known frame and reads back what the server shows.
#include "baselib/app/GameScreen.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/Clock.h"
#include "baselib/platform/WindowSystem.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zolib2;

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::uint32_t knownColour(int x, int y)
{
    return static_cast<std::uint32_t>((x * 4) << 16 | (y * 5) << 8 | ((x + y) * 2));
}

MainFrameSettings smokeSettings(const char* className, int width, int height)
{
    MainFrameSettings settings;
    settings.className = className;
    settings.clientWidth = width;
    settings.clientHeight = height;
    settings.title = "smoke";
    return settings;
}

void showKnownFrame()
{
    GameScreen frame(smokeSettings("SmokeTest", 64, 48));
    ASSERT_TRUE(frame.create(nullptr));
    ASSERT_EQ(platform::videoDriverName(), "x11");
    ImageBRGB& back = *frame.getBackBufferImage();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            back.setPixel(x, y, knownColour(x, y));
    frame.show(platform::SW_SHOW);

    // The server maps the window in its own time: present until it shows.
    std::vector<std::uint32_t> shown;
    bool same = false;
    for (int attempt = 0; attempt < 300 && !same; ++attempt) {
        velto::test::pumpWindowMessages();
        frame.presentAll();
        if (platform::readWindowPixels(frame.getHandle(), 0, 0, 64, 48, &shown)) {
            same = true;
            for (int i = 0; i < 64 * 48 && same; ++i)
                same = shown[static_cast<size_t>(i)] == knownColour(i % 64, i / 64);
        }
        if (!same)
            platform::sleepMillis(10);
    }
    ASSERT_TRUE(same) << "first pixels read back: " << std::hex << (shown.empty() ? 0u : shown[0]) << " "
                      << (shown.size() > 65 ? shown[65] : 0u);
    frame.destroy();
    velto::test::drainWindowMessages();
}

// Without a window manager (as under xvfb-run) the server ignores the
// request: either the window really covers the display, or the switch failed
// with its message and the window kept its place.
void switchToFullScreen()
{
    velto::test::RecordedMessageBoxes boxes;
    GameScreen frame(smokeSettings("SmokeFullScreen", 320, 240));
    ASSERT_TRUE(frame.create(nullptr));
    ASSERT_EQ(platform::videoDriverName(), "x11");
    frame.show(platform::SW_SHOW);
    platform::WindowHandle window = frame.getHandle();
    std::vector<int> before(4), after(4), display(4);
    for (int attempt = 0; attempt < 300; ++attempt) {
        velto::test::pumpWindowMessages();
        platform::getShownClientRect(window, &before[0], &before[1], &before[2], &before[3]);
        if (before[2] == 320)
            break;
        platform::sleepMillis(10);
    }
    frame.setFullScreen(true);
    velto::test::pumpWindowMessages();
    ASSERT_TRUE(platform::getShownClientRect(window, &after[0], &after[1], &after[2], &after[3]));
    ASSERT_TRUE(platform::getDisplayBounds(window, &display[0], &display[1], &display[2], &display[3]));
    if (frame.isFullScreen()) {
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_LE(after[0], display[0]);
        EXPECT_LE(after[1], display[1]);
        EXPECT_GE(after[0] + after[2], display[0] + display[2]);
        EXPECT_GE(after[1] + after[3], display[1] + display[3]);
    } else {
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "全画面化に失敗しました。\n"
                                         "誠に申し訳ありませんがウィンドウモードでご使用ください。");
        EXPECT_EQ(after, before);
    }
    frame.destroy();
    velto::test::drainWindowMessages();
}

// Runs one test of this suite again in a child process on an X server.
void runUnderX(const char* test, void (*body)())
{
    if (std::getenv("VELTO_REAL_WINDOW_CHILD")) {
        body();
        return;
    }
    std::string launcher;
    if (onPath("xvfb-run"))
        launcher = "xvfb-run -a -s '-screen 0 800x600x24' ";
    else if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "neither xvfb-run nor a display";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Other builds may run this test at the same time: one log each.
    const std::string log = testing::TempDir() + "velto-real-window-" + std::to_string(::getpid()) + ".log";
    // X libraries keep allocations until exit; their leaks are not ours.
    const std::string command =
        launcher + "env VELTO_REAL_WINDOW_CHILD=1 SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 '" + self +
        "' --gtest_filter=RealWindowSmoke." + test + " > '" + log + "' 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream output;
    output << in.rdbuf();
    std::filesystem::remove(log);
    EXPECT_EQ(status, 0) << output.str();
    EXPECT_NE(output.str().find("[  PASSED  ] 1 test"), std::string::npos) << output.str();
}

TEST(RealWindowSmoke, PresentsAKnownFrameAndReadsItBack)
{
    runUnderX("PresentsAKnownFrameAndReadsItBack", showKnownFrame);
}

TEST(RealWindowSmoke, FullScreenIsRealOrReportedAsFailed)
{
    runUnderX("FullScreenIsRealOrReportedAsFailed", switchToFullScreen);
}

} // namespace
