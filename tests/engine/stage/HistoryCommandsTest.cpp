// The history commands through the decoder, with text fed into a message
// frame that records the history too: what each script leaves in the
// history, read back as the history screen reads it.
#include "FixedGlyphs.h"
#include "HistoryEntries.h"

#include "engine/script/ExecSpeed.h"
#include "engine/stage/TextFeeder.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextHistCmdExecutor.h"
#include "engine/stage/TextHistoryBuffer.h"
#include "tests/engine/decoder/Scripts.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace velto::test {
namespace {

using namespace scripts;
using stagetest::HistoryEntries;
using stagetest::sjis;

// Each script is built in memory and run once by the decoder. Its text reaches the history through
// the feeder and the frame, its history commands through their own executor, and both write to one
// shared buffer. The buffer is then read back whole and compared with literal entries. An entry
// ends at a line end or a separator, and the last one listed is the entry still open, so a script
// that ends on a newline expects an empty entry at the end.
enum HistoryCommand : std::uint16_t { ClearOrEnable = 92, AddEntries = 93, AddVoice = 94, NewPage = 129 };

constexpr std::uint32_t LineEnd = qor::TextHistoryBuffer::LineEnd;
constexpr std::uint32_t Separator = qor::TextHistoryBuffer::Separator;
constexpr std::uint32_t Voice = qor::TextHistoryBuffer::Voice;

// The code of one character, so that the expected entries can name characters instead of numbers.
std::uint32_t c(const char* utf8)
{
    return stagetest::code(utf8);
}

// The history after the script ran, with its text fed into the frame.
HistoryEntries historyAfter(const std::function<void(CodeBuilder&)>& steps, int* evaluated = nullptr)
{
    ScenarioBuilder s;
    // The only variable, so its index is 0: a script marks it with set(0, 1), and getInt(0) reads
    // it back after the run.
    s.intVariable("evaluated");
    steps(s.code());
    s.code().end();
    ScriptHarness h(s, ScriptHarness::Options{.textExecutor = false, .coreExecutors = true});
    // Declared before the frame and the command executor, which are both given its address, so it
    // outlives them.
    qor::TextHistoryBuffer history;
    qor::TextFrame frame(&h.scenario(), &history, std::make_unique<stagetest::FixedGlyphGenerator>());
    qor::ExecSpeed speed;
    qor::TextFeeder feeder(&frame, &speed);
    qor::TextHistCmdExecutor commands(&history);
    h.decoder().setDefaultExecutor(&feeder);
    h.decoder().registerExecutor(&commands);
    EXPECT_TRUE(h.run());
    if (evaluated)
        *evaluated = h.variables().getInt(0);
    history.setEnabled(true);
    return stagetest::allEntries(history);
}

TEST(HistoryCommands, ScriptWritesGoIntoTheEntriesTheScreenReads)
{
    const struct {
        const char* name;
        std::function<void(CodeBuilder&)> steps;
        HistoryEntries entries;
    } cases[] = {
        {"shown lines",
         [](CodeBuilder& code) { code.text(sjis("あい\nう")); },
         {{c("あ"), c("い"), LineEnd}, {c("う")}}},
        {"recording off and on again",
         [](CodeBuilder& code) {
             // Id 1 switches recording: after the 0 neither the shown line nor the added line end
             // is kept.
             code.command(ClearOrEnable, {{1, num(0)}});
             code.text(sjis("あ\n"));
             code.command(AddEntries, {{1, num(1)}});
             code.command(ClearOrEnable, {{1, num(1)}});
             code.text(sjis("い\n"));
         },
         {{c("い"), LineEnd}, {}}},
        {"blank lines and a separator between the entries",
         [](CodeBuilder& code) {
             code.text(sjis("あ"));
             // The first of the two line ends closes the entry of あ, the second makes a blank
             // entry. In the next command the counts 0 and -3 add nothing.
             code.command(AddEntries, {{1, num(2)}});
             code.command(AddEntries, {{2, num(1)}, {1, num(0)}, {2, num(-3)}});
             code.text(sjis("い"));
         },
         {{c("あ"), LineEnd}, {LineEnd}, {Separator}, {c("い")}}},
        {"text never shown, in the order given",
         [](CodeBuilder& code) {
             // Id 0 adds text without a line end, so x stays in the open entry. Id 9 is unknown,
             // yet its argument still runs and sets the variable to 1.
             code.command(AddEntries, {{0, str(sjis("かな"))}, {1, num(1)}, {0, str("x")}, {9, set(0, 1)}});
         },
         {{c("か"), c("な"), LineEnd}, {'x'}}},
        {"a voice belongs to the line it comes before",
         [](CodeBuilder& code) {
             // Each voice reads back as two codes, the marker and a 32-bit id, so -2 becomes
             // 0xFFFFFFFE.
             code.command(AddVoice, {{0, num(7)}, {0, num(-2)}});
             code.text(sjis("あ\n"));
         },
         {{Voice, 7, Voice, 0xFFFFFFFE, c("あ"), LineEnd}, {}}},
        {"a voice alone leaves no entry",
         [](CodeBuilder& code) {
             code.text(sjis("あ\n"));
             code.command(AddVoice, {{0, num(3)}});
             code.text("\n");
         },
         {{c("あ"), LineEnd}, {}}},
        {"no clear when asked for none",
         [](CodeBuilder& code) {
             code.text(sjis("あ\n"));
             code.command(ClearOrEnable, {{0, num(0)}});
             code.text(sjis("い"));
         },
         {{c("あ"), LineEnd}, {c("い")}}},
        {"a clear, also of the line being written",
         [](CodeBuilder& code) {
             code.text(sjis("あ\nい"));
             code.command(ClearOrEnable, {{0, num(1)}});
             code.text(sjis("う"));
         },
         {{c("う")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int evaluated = 0;
        EXPECT_EQ(historyAfter(c.steps, &evaluated), c.entries);
        // The expected value hangs on the case's name: renaming that case without changing this
        // prefix fails the check.
        EXPECT_EQ(evaluated, std::string(c.name).starts_with("text never shown") ? 1 : 0)
            << "an unknown id is evaluated";
    }
}

TEST(HistoryCommands, AHugeCountFillsTheHistoryAndStops)
{
    HistoryEntries entries = historyAfter([](CodeBuilder& code) {
        code.text(sjis("あ"));
        // The separators push out あ, then the line ends push out the separators, so a bare line
        // end is the oldest entry left.
        code.command(AddEntries, {{2, num(INT_MAX)}, {1, num(INT_MAX)}});
    });
    ASSERT_EQ(entries.size(), qor::TextHistoryBuffer::EntryCapacity);
    EXPECT_EQ(entries.front(), (std::vector<std::uint32_t>{LineEnd}));
    EXPECT_EQ(entries.back(), (std::vector<std::uint32_t>{}));
}

} // namespace
} // namespace velto::test
