// The click-wait window's scroll on a fake clock: where the text starts,
// its steps and rests along the bottom and the top edge, a late pass, and
// where it is painted.
#include "engine/stage/ClickWaitWindow.h"

#include "baselib/image/ImageBRGB.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace velto::test {
namespace {

using qor::ClickWaitWindow;

constexpr int Width = 640;
constexpr int Height = 480;

struct Position {
    ClickWaitWindow::Phase phase;
    int x, y;
    bool operator==(const Position&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Position& p)
{
    return out << "{" << p.phase << " " << p.x << "," << p.y << "}";
}

struct ScrollStage {
    ScrollStage()
    {
        area.setBounds(0, 0, Width, Height);
        area.setVisible(true);
        window.showIn(&area);
        window.start();
        // The first pass arms the timer: the text's first step is due 20 ms on.
        zolib2::TimerTaskScheduler::getInstance().runDueTasks();
    }

    Position position() const { return {window.getPhase(), window.getTextX(), window.getTextY()}; }
    // One scheduler pass every `step` ms for `ms` ms.
    void advance(std::uint32_t ms, std::uint32_t step = 1)
    {
        for (std::uint32_t t = 0; t < ms; t += step) {
            clock.advance(step);
            zolib2::TimerTaskScheduler::getInstance().runDueTasks();
        }
    }
    // Runs until the phase changes; the time it took.
    std::uint32_t untilNextPhase()
    {
        const ClickWaitWindow::Phase from = window.getPhase();
        std::uint32_t ms = 0;
        while (window.getPhase() == from && ms < 60000) {
            advance(1);
            ++ms;
        }
        return ms;
    }

    FakeClock clock;
    zolib2::Component area;
    ClickWaitWindow window{nullptr};
};

TEST(ClickWaitWindow, TheTextAlternatesBetweenTheBottomAndTheTopEdge)
{
    ScrollStage st;
    const int w = st.window.getTextWidth();
    const int h = st.window.getTextHeight();
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 10);
    EXPECT_EQ(st.window.getBounds(), (zolib2::Rect{0, 0, Width, Height}));
    const int bottom = Height - h - 8;
    EXPECT_EQ(st.position(), (Position{ClickWaitWindow::InAlongBottom, Width, bottom}))
        << "just right of the area";

    // In from the right, 12 pixels every 10 ms after a first wait of 20 ms.
    st.advance(19);
    EXPECT_EQ(st.window.getTextX(), Width);
    st.advance(1);
    EXPECT_EQ(st.window.getTextX(), Width - 12);
    st.advance(30);
    EXPECT_EQ(st.window.getTextX(), Width - 48);

    st.untilNextPhase();
    EXPECT_EQ(st.window.getPhase(), ClickWaitWindow::OutAlongBottom);
    const int inView = st.window.getTextX();
    EXPECT_LE(inView + w, Width) << "the whole text is in view";
    EXPECT_GT(inView + w + 12, Width) << "it stopped at the first step that showed all of it";

    // It rests about 3 s, then leaves to the left.
    st.advance(2990);
    EXPECT_EQ(st.window.getTextX(), inView);
    st.advance(30);
    EXPECT_LT(st.window.getTextX(), inView);
    st.untilNextPhase();
    EXPECT_EQ(st.position(), (Position{ClickWaitWindow::InAlongTop, -w, 0}));

    // After about 15 s out of view it comes in from the left along the top.
    st.advance(14990);
    EXPECT_EQ(st.window.getTextX(), -w);
    st.advance(30);
    EXPECT_GT(st.window.getTextX(), -w);
    st.untilNextPhase();
    EXPECT_EQ(st.window.getPhase(), ClickWaitWindow::OutAlongTop);
    EXPECT_GE(st.window.getTextX(), 0);
    EXPECT_LT(st.window.getTextX(), 12);
    EXPECT_EQ(st.window.getTextY(), 0);

    st.untilNextPhase();
    EXPECT_EQ(st.position(), (Position{ClickWaitWindow::InAlongBottom, Width, bottom}));
    EXPECT_GT(st.untilNextPhase(), 15000u) << "a rest out of view before the next pass";
}

TEST(ClickWaitWindow, ALatePassLosesNoStep)
{
    // Where the text stands every 35 ms on its way in, with a pass every 1
    // or every 35 ms: late runs catch up, and the last of them paints every
    // step at once.
    auto positions = [](std::uint32_t step) {
        ScrollStage st;
        std::vector<Position> out;
        for (int i = 0; i < 6; ++i) {
            st.advance(35, step);
            out.push_back(st.position());
        }
        return out;
    };
    const std::vector<Position> late = positions(35);
    EXPECT_EQ(late, positions(1));
    EXPECT_EQ(late.back().phase, ClickWaitWindow::InAlongBottom);
    EXPECT_EQ(late.back().x, Width - 12 * 20);
}

TEST(ClickWaitWindow, TheTextIsPaintedWhereItStandsOnlyWhileStarted)
{
    ScrollStage st;
    st.advance(400);
    const int x = st.window.getTextX(), y = st.window.getTextY();
    const int w = st.window.getTextWidth(), h = st.window.getTextHeight();

    auto paint = [&] {
        std::unique_ptr<zolib2::ImageBRGB> target = zolib2::ImageBRGB::create(Width, Height);
        st.window.paint(*target);
        return target;
    };
    std::unique_ptr<zolib2::ImageBRGB> target = paint();
    int orange = 0, outside = 0;
    for (int py = 0; py < Height; ++py)
        for (int px = 0; px < Width; ++px) {
            const std::uint32_t p = target->getPixel(px, py);
            if (p == 0)
                continue;
            const bool in = px >= x && px < x + w && py >= y && py < y + h;
            outside += !in;
            // The face 0xFF9000, give or take the blend's rounding.
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            orange += in && r >= 0xFC && g >= 0x8C && g <= 0x90 && b == 0;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(orange, 100) << "the face is orange";

    st.window.keyPressed(zolib2::KeyEvent{nullptr, zolib2::KeyEvent::Pressed, 27, 0});
    EXPECT_FALSE(st.window.isStarted());
    EXPECT_EQ(st.window.getParent(), nullptr) << "closing leaves the area";
    target = paint();
    for (int py = 0; py < Height; ++py)
        for (int px = 0; px < Width; ++px)
            ASSERT_EQ(target->getPixel(px, py), 0u);
    const int stopped = st.window.getTextX();
    st.advance(100);
    EXPECT_EQ(st.window.getTextX(), stopped) << "the timer stopped with it";
}

} // namespace
} // namespace velto::test
