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
        // 0xFFFFFFF0 + 0x20 is 0x100000010, which leaves 0x10 in 32 bits.
        clock.advance(0x20);
        EXPECT_EQ(currentTimeMillis(), 0x10u) << "wraps like the real clock";
        clock.setAutoStep(3);
        // The step is applied after a reading: the first call still gives 0x10, the next 0x13.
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
    // Unsigned differences keep the order across a wrap: before 0xFFFFFFFE, now 1 and after 2 give
    // 3 <= 4, where comparing the values directly would fail.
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
    // The icon bits in the style must not disturb the choice of the first button.
    EXPECT_EQ(showMessageBox("t", "x", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(showMessageBox("t", "x", MB_OKCANCEL), IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[x] t"), std::string::npos);
}

TEST(MessageBox, OwnButtonsReachThePresenterAndTheFallbackTakesTheEnterButton)
{
    const std::vector<MessageBoxButton> buttons = {{2, "中断", true, true}, {1, "続行"}};
    {
        velto::test::RecordedMessageBoxes boxes(1);
        EXPECT_EQ(showMessageBox("本文", "題", MB_ICONWARNING, buttons), 1);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        ASSERT_EQ(boxes.boxes()[0].buttons.size(), 2u);
        EXPECT_EQ(boxes.boxes()[0].buttons[1].label, "続行");
        EXPECT_TRUE(boxes.boxes()[0].buttons[0].enter);
    }
    {
        // A presenter that knows only the styles still answers every box.
        MessageBoxPresenter previous =
            setMessageBoxPresenter([](const std::string&, const std::string&, unsigned) { return 7; });
        // The answer 7 is no button's id; it comes back unchanged.
        EXPECT_EQ(showMessageBox("t", "x", MB_OK, buttons), 7);
        setMessageBoxPresenter(std::move(previous));
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(showMessageBox("t", "x", MB_OK, buttons), 2) << "the Enter button, not the first";
    EXPECT_EQ(showMessageBox("t", "x", MB_OK, {{5, "a"}, {6, "b"}}), 5) << "no Enter button: the first";
    // Ends the capture, so that stderr works again for later tests; the text itself is not checked
    // here.
    testing::internal::GetCapturedStderr();
}
