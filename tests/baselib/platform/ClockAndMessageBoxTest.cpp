#include "baselib/platform/Clock.h"
#include "baselib/platform/MessageBox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordedMessageBoxes.h"

#include <gtest/gtest.h>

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
    std::uint32_t a = currentTimeMillis();
    sleepMillis(2);
    EXPECT_GE(static_cast<std::int32_t>(currentTimeMillis() - a), 1);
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
