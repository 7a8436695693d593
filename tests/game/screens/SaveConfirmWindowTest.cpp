// The window that asks before a save or a load, as its owners use it: the
// summary it shows, the comment typed in save mode, the answer it records,
// the live clock, and the date form.
#include "game/screens/SaveConfirmWindow.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/ui/ImageEditBox.h"
#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummarizerComment.h"
#include "engine/script/ContextSummarizerDate.h"
#include "engine/script/ContextSummary.h"
#include "game/screens/SaveDate.h"
#include "tests/game/screens/ScreenRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace velto::test {
namespace {

using namespace zolib2::platform;
using Sounds = std::vector<int>;
namespace layout = tools::systemLayout;

constexpr std::uint64_t TicksPerSecond = 10000000;
// Seconds from 1601, where Windows file times start, to 1970, where time_t starts. File times
// count in steps of 100 nanoseconds, ten million to the second.
constexpr std::int64_t UnixEpochSeconds = 11644473600;

std::uint64_t fileTimeOf(std::time_t t)
{
    // The shift to 1601 is made in seconds before the scaling, so time 0 gives 116444736000000000.
    return static_cast<std::uint64_t>(t + UnixEpochSeconds) * TicksPerSecond;
}

std::string formatted(std::optional<std::uint64_t> fileTime)
{
    // A starting text that is no date, so a formatter that left its output untouched would show up
    // in the comparison.
    std::string out = "unset";
    if (!fileTime) {
        formatSaveDate(nullptr, out);
        return out;
    }
    // The summary item takes the file time as two halves, the low 32 bits first.
    qor::ContextSummaryDate item(static_cast<std::uint32_t>(*fileTime),
                                 static_cast<std::uint32_t>(*fileTime >> 32));
    formatSaveDate(&item, out);
    return out;
}

// Sets the time zone for as long as it lives.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        // The old value is copied before setenv, which may overwrite or free the text getenv
        // points to. The variable belongs to the whole process, so it has to be put back for the
        // tests that follow.
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        // An unset variable and an empty one mean different things, so a TZ that was not there is
        // removed again rather than set to nothing.
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(SaveDate, FileTimesAreShownInLocalTimeAndNonDatesAsDashes)
{
    std::tm local{};
    local.tm_year = 2005 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    // Lets mktime decide whether summer time applies. This part runs in whatever zone the machine
    // has, and the conversion there and back must agree.
    local.tm_isdst = -1;
    // The extra 9999999 ticks are one short of a full second and must be dropped, not rounded up
    // to 06.
    EXPECT_EQ(formatted(fileTimeOf(std::mktime(&local)) + 9999999), "2005/01/02 03:04:05");
    EXPECT_EQ(formatted(std::nullopt), "----/--/-- --:--:--");
    EXPECT_EQ(formatted(0x8000000000000000ull), "----/--/-- --:--:--");
    EXPECT_EQ(formatted(~0ull), "----/--/-- --:--:--");
    {
        // In the TZ form the sign is reversed: JST-9 lies nine hours ahead of UTC, so 18:04:05
        // becomes 03:04:05 of the next day.
        TimeZone tokyo("JST-9");
        // 2005-01-01 18:04:05 UTC.
        EXPECT_EQ(formatted(fileTimeOf(1104602645)), "2005/01/02 03:04:05");
    }
    {
        // Five hours behind UTC, the first second of 1601 lies before 1601.
        TimeZone west("EST5");
        EXPECT_EQ(formatted(0), "----/--/-- --:--:--");
        // Six hours after the start less the five of the zone leaves one o'clock, the same day as
        // the count begins.
        EXPECT_EQ(formatted(6 * 3600 * TicksPerSecond), "1601/01/01 01:00:00");
    }
}

// Summaries as the context manager would read them.
class SlotContexts : public qor::ContextManager {
public:
    using ContextManager::ContextManager;
    // Stands in for reading a slot's file: it notes every slot asked for, answers slot 5 with the
    // summary the test fills in, and gives null for the rest, as for a slot that cannot be read.
    std::shared_ptr<qor::ContextSummary> readSlotSummary(int slot) override
    {
        asked.push_back(slot);
        return slot == 5 ? stored : nullptr;
    }
    std::shared_ptr<qor::ContextSummary> stored = std::make_shared<qor::ContextSummary>();
    std::vector<int> asked;
};

// 24-bit, as the thumbnail summarizer captures the stage.
std::shared_ptr<zolib2::Image> thumbnail(std::uint32_t rgb)
{
    std::shared_ptr<zolib2::ImageBRGB> image = zolib2::ImageBRGB::create(104, 78);
    image->fillRect(0, 0, 104, 78, rgb);
    return image;
}

// The window with a context manager and a clock the test moves by hand. The summarizers are handed
// over by address, so they are declared before the manager and outlive it.
struct Confirm {
    explicit Confirm(bool save, const ScreenRig::Options& options = {})
        : rig(options), window(&rig.screen(), save, &rig.reader(), &rig.audio()),
          contexts(rig.archivePath() + ".saves", "game")
    {
        contexts.addSummarizer(&date);
        contexts.addSummarizer(&comment);
        // The date summarizer and the window's clock both read the one field now, so changing it
        // moves both. The functions hold this object's address, so it must stay where it was
        // built.
        date.setTimeSource([this] { return now; });
        window.setClock([this] { return now; });
    }
    void open()
    {
        window.open();
        rig.pass();
    }
    std::string text(const std::string& utf8) const { return utf8ToCp932(utf8); }

    ScreenRig rig;
    SaveConfirmWindow window;
    std::uint64_t now = fileTimeOf(1104602645);
    qor::ContextSummarizerDate date;
    qor::ContextSummarizerComment comment;
    SlotContexts contexts;
};

// The window's place on the 640 x 480 screen.
constexpr int Left = (640 - 301) / 2, Top = (480 - 391) / 2;

TEST(SaveConfirmWindow, SaveModeShowsTheGameNowAndTakesTheTypedComment)
{
    Confirm c(SaveConfirmWindow::SaveMode);
    ASSERT_FALSE(c.window.isFailed());
    c.window.setTitle(c.text("セーブ確認 : 05"));
    // Save mode takes its summary from the summarizers, which describe the game as it is, and not
    // from a file.
    ASSERT_TRUE(c.window.showCurrentSummary(c.contexts));
    EXPECT_FALSE(c.window.getDate().empty());
    // Centred on the screen: 640 less 301, halved, gives 169, and 480 less 391 gives 44, rounded
    // down. The layout's positions are relative to the window, so this corner is added to them in
    // the checks below.
    EXPECT_EQ(c.window.getX(), Left);
    EXPECT_EQ(c.window.getY(), Top);
    c.open();
    EXPECT_EQ(c.rig.sounds(), (Sounds{100}));
    EXPECT_TRUE(c.window.getEditBox()->hasFocus()) << "typing goes into the comment";

    c.rig.type("abc");
    c.rig.type("ゲーム");
    c.rig.frame("save_confirm");
    const auto& ok = layout::confirmOk;
    const auto& cancel = layout::confirmCancel;
    EXPECT_EQ(c.rig.mismatches(*c.rig.picture(104), Left + ok.x, Top + ok.y), 0) << "OK";
    EXPECT_EQ(c.rig.mismatches(*c.rig.picture(101), Left + cancel.x, Top + cancel.y), 0) << "cancel";
    // Looks for the text's colour within the title's area, which shows that something was drawn
    // there without fixing the shape of the letters.
    EXPECT_TRUE(c.rig.shows(0xB6A399, Left + 18, Top + 18, 200, 16)) << "the title";
    EXPECT_TRUE(c.rig.shows(0x5A4A3C, Left + 22, Top + 270, 200, 16)) << "the date";

    c.rig.key(VK_RETURN);
    EXPECT_FALSE(c.window.isOpen());
    EXPECT_TRUE(c.window.isConfirmed());
    // The comment can still be read after the window has closed, and it comes back in CP932.
    EXPECT_EQ(c.window.getComment(), "abc" + c.text("ゲーム"));
    EXPECT_EQ(c.rig.sounds(), (Sounds{101}));
}

TEST(SaveConfirmWindow, TheCommentIsCutAt52Characters)
{
    Confirm c(SaveConfirmWindow::SaveMode);
    c.window.showCurrentSummary(c.contexts);
    c.open();
    std::string typed;
    // Sixty characters are typed and 26 pairs, 52 characters, remain. One of each pair takes two
    // bytes in CP932, so the kept text is 78 bytes long: the limit counts characters, not bytes.
    for (int i = 0; i < 30; ++i)
        typed += "あb";
    c.rig.type(typed);
    c.rig.key(VK_RETURN);
    std::string expected;
    for (int i = 0; i < 26; ++i)
        expected += c.text("あb");
    EXPECT_EQ(c.window.getComment(), expected);
}

TEST(SaveConfirmWindow, EachWayOfAnsweringIsRecorded)
{
    struct Case {
        const char* name;
        bool save;
        std::function<void(ScreenRig&)> answer;
        bool confirmed;
    };
    // The layout gives the buttons relative to the window, while clicks use screen positions.
    auto centreOf = [](const tools::SystemImageRect& r) {
        return std::pair{Left + r.x + r.width / 2, Top + r.y + r.height / 2};
    };
    const Case cases[] = {
        {"Enter", true, [](ScreenRig& r) { r.key(VK_RETURN); }, true},
        {"Esc", true, [](ScreenRig& r) { r.key(VK_ESCAPE); }, false},
        {"Esc in load mode", false, [](ScreenRig& r) { r.key(VK_ESCAPE); }, false},
        {"the OK button", false,
         [&](ScreenRig& r) {
             auto [x, y] = centreOf(layout::confirmOk);
             r.click(x, y);
         },
         true},
        {"the cancel button", true,
         [&](ScreenRig& r) {
             auto [x, y] = centreOf(layout::confirmCancel);
             r.click(x, y);
         },
         false},
        {"the right button", true, [](ScreenRig& r) { r.press(Left + 150, Top + 250, 3); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Confirm c(k.save);
        c.open();
        // In save mode this goes into the comment, so the answers are also tried with text in the
        // box; load mode has no box to take it.
        c.rig.type("x");
        k.answer(c.rig);
        EXPECT_FALSE(c.window.isOpen());
        EXPECT_EQ(c.window.isConfirmed(), k.confirmed);
        // Other keys do nothing; a late key changes no answer.
        c.rig.key(k.confirmed ? VK_ESCAPE : VK_RETURN);
        // The key sent after closing is the one for the opposite answer, Esc after a yes and Enter
        // after a no, so an answer that could still change would be seen here.
        EXPECT_EQ(c.window.isConfirmed(), k.confirmed);
    }
    Confirm c(true);
    c.open();
    // With the focus in the comment, letters are text. Z closes the message history but must not
    // close this window.
    c.rig.key('Q');
    c.rig.key('Z');
    EXPECT_TRUE(c.window.isOpen()) << "the window takes only Enter and Esc";
}

TEST(SaveConfirmWindow, TheDateRunsAsALiveClockInSaveMode)
{
    Confirm c(SaveConfirmWindow::SaveMode);
    c.open();
    const std::string before = c.window.getDate();
    // The date may change only when the window's own interval has passed, so the clock is moved
    // first and the rig then runs for one interval.
    c.now += 5 * TicksPerSecond;
    c.rig.advance(SaveConfirmWindow::ClockInterval);
    EXPECT_EQ(c.window.getDate(), formatted(c.now));
    EXPECT_NE(c.window.getDate(), before);
    c.rig.key(VK_ESCAPE);
    c.now += 60 * TicksPerSecond;
    // Read after the time has moved on by a minute, so a clock still running would change the date
    // during the advance and fail the comparison.
    const std::string closed = c.window.getDate();
    c.rig.advance(1000);
    EXPECT_EQ(c.window.getDate(), closed) << "the clock stops with the window";
}

TEST(SaveConfirmWindow, LoadModeShowsTheStoredSummaryInItsOwnPictures)
{
    Confirm c(SaveConfirmWindow::LoadMode);
    // Forty wide characters, more than the 230 pixels the comment's line has room for.
    std::string longComment;
    for (int i = 0; i < 40; ++i)
        longComment += "長";
    auto& stored = *c.contexts.stored;
    stored.add("chapter", std::make_shared<qor::ContextSummaryString>(c.text("第一章")));
    stored.add("comment", std::make_shared<qor::ContextSummaryString>(c.text(longComment)));
    stored.add("thumbnail", std::make_shared<qor::ContextSummaryImage>(thumbnail(0x20C040)));
    stored.add("chapter", std::make_shared<qor::ContextSummaryImage>(nullptr)); // not the first of the name
    c.window.setTitle(c.text("ロード確認 : 05"));
    ASSERT_TRUE(c.window.showSlotSummary(c.contexts, 5));
    EXPECT_EQ(c.contexts.asked, (std::vector<int>{5}));
    // Two entries carry the name chapter, and the text added first must win over the image without
    // a picture added last.
    EXPECT_EQ(c.window.getChapter(), c.text("第一章"));
    EXPECT_EQ(c.window.getDate(), "----/--/-- --:--:--") << "a summary without a date";
    // A stored comment is only shown, so load mode builds no edit box and the focus goes to the
    // window itself.
    EXPECT_FALSE(c.window.getEditBox());
    c.open();
    EXPECT_TRUE(c.window.hasFocus());
    c.rig.frame("load_confirm");

    // Load mode's own pictures, addressed as the save mode's.
    const auto& ok = layout::confirmOk;
    EXPECT_EQ(c.rig.mismatches(*c.rig.picture(113), Left + ok.x, Top + ok.y), 0) << "OK";
    // The save mode's OK picture must not match here, which proves that the two differ and that
    // the check before it can tell the modes apart.
    EXPECT_NE(c.rig.mismatches(*c.rig.picture(104), Left + ok.x, Top + ok.y), 0);
    EXPECT_TRUE(c.rig.shows(0x9CA1BB, Left + 18, Top + 18, 200, 16)) << "the title";
    // The thumbnail fills its box.
    EXPECT_TRUE(c.rig.shows(0x20C040, Left + 18, Top + 40, 1, 1));
    // The 104 by 78 thumbnail is stretched to 256 by 192, so its colour must reach the far corner
    // at 255, 191 and stop before the next column.
    EXPECT_TRUE(c.rig.shows(0x20C040, Left + 18 + 255, Top + 40 + 191, 1, 1));
    EXPECT_FALSE(c.rig.shows(0x20C040, Left + 18 + 256, Top + 40, 1, 192));
    // The comment is cut 230 pixels from its start.
    EXPECT_TRUE(c.rig.shows(0x40425C, Left + 22, Top + 296, 230, 18));
    EXPECT_FALSE(c.rig.shows(0x40425C, Left + 22 + 230, Top + 296, 40, 18));
}

TEST(SaveConfirmWindow, AnUnreadableSummaryLeavesTheFieldsEmpty)
{
    Confirm c(SaveConfirmWindow::LoadMode);
    // Slot 3 gives a null summary and the file does not exist. Both calls return false and leave
    // the date empty, not dashed: the dashes are for a summary that was read but holds no date.
    EXPECT_FALSE(c.window.showSlotSummary(c.contexts, 3));
    EXPECT_FALSE(c.window.showFileSummary(c.contexts, c.rig.archivePath() + ".missing"));
    EXPECT_TRUE(c.window.getDate().empty());
    EXPECT_TRUE(c.window.getChapter().empty());
    EXPECT_FALSE(c.window.getThumbnail());
}

TEST(SaveConfirmWindow, WithoutItsPicturesTheWindowFails)
{
    ScreenRig::Options broken;
    broken.pictures.broken = {112};
    // Picture 112 belongs to load mode only. The load window reports the failure in one box and
    // marks itself failed, and the save window, built with the same picture broken, is not
    // affected.
    Confirm load(SaveConfirmWindow::LoadMode, broken);
    EXPECT_TRUE(load.window.isFailed());
    ASSERT_EQ(load.rig.systemBoxes().boxes().size(), 1u);
    EXPECT_NE(load.rig.systemBoxes().boxes()[0].text.find("セーブロード確認ウィンドウにて"),
              std::string::npos);
    Confirm save(SaveConfirmWindow::SaveMode, broken);
    EXPECT_FALSE(save.window.isFailed()) << "the save mode's range is whole";
}

} // namespace
} // namespace velto::test
