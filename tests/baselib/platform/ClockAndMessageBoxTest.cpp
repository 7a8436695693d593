#include "baselib/platform/Clock.h"
#include "baselib/platform/MessageBox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordedMessageBoxes.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace zolib2::platform;

TEST(Clock, FakeClockReplacesTheRealOneWhileItLives)
{
    {
        velto::test::FakeClock clock(0xFFFFFFF0u);
        EXPECT_EQ(currentTimeMillis(), 0xFFFFFFF0u);
        clock.advance(0x20);
        EXPECT_EQ(currentTimeMillis(), 0x10u) << "wraps like the real clock";
        clock.setAutoStep(3);
        EXPECT_EQ(currentTimeMillis(), 0x10u);
        EXPECT_EQ(currentTimeMillis(), 0x13u);
    }
    // Back on the real clock: the monotonic milliseconds cut to 32 bits.
    auto steadyMillis = [] {
        using namespace std::chrono;
        return static_cast<std::uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    std::uint32_t before = steadyMillis();
    std::uint32_t now = currentTimeMillis();
    std::uint32_t after = steadyMillis();
    EXPECT_LE(now - before, after - before);
}

TEST(MessageBox, PresenterAnswersAndFallbackTakesTheFirstButton)
{
    {
        velto::test::RecordedMessageBoxes boxes(IDNO);
        EXPECT_EQ(showMessageBox("本文", "エラー", MB_YESNO), IDNO);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "エラー");
        EXPECT_EQ(boxes.boxes()[0].style, unsigned(MB_YESNO));
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(showMessageBox("t", "x", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(showMessageBox("t", "x", MB_OKCANCEL), IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[x] t"), std::string::npos);
}
