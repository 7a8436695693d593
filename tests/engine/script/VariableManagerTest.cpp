// Static and automatic variables, and their "Vars" and "VarA" records.
#include "engine/script/VariableManager.h"

#include "baselib/platform/FourCC.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tools/assembler/LoadedScenario.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using qor::ContextHolder;
using qor::VariableManager;
using velto::test::RecordedMessageBoxes;

// Bit 31 marks a number as an automatic slot of the current frame instead of a static variable.
// Auto(2) is 0x80000002, which is negative as an int, so the bit is set in unsigned arithmetic
// first.
constexpr int Auto(int slot)
{
    return static_cast<int>(0x80000000u | static_cast<std::uint32_t>(slot));
}

const char* const NoFrameForAccess =
    "自動変数スタックフレームが一つも存在しないのに、自動変数にアクセスしようとしました。\n"
    "スクリプトを確認してください。\nセーブデータの互換性が失われた可能性もあります。";
const char* const SlotOutOfRange = "範囲外の自動変数を参照しました。スクリプトを確認してください。\n"
                                   "セーブデータの互換性が失われた可能性もあります。";
const char* const NoFrameForPop =
    "自動変数スタックフレームが一つも存在しないのに、スタックフレームを破棄しようとしました。\n"
    "スクリプトを確認してください。\nセーブデータの互換性が失われた可能性もあります。";
const char* const FrameMismatch =
    "スタックフレームの整合性が失われています。\n"
    "スクリプトを確認してください。\nセーブデータの互換性が失われた可能性もあります。";

// Functions: 0 "main" (n: int, t: string), 1 "sub" (k: int).
velto::tools::ScenarioBuilder scenario()
{
    // Numbers are given per type in the order of declaration, each type starting at 0, so moving a
    // line here changes what the numbers in the tests refer to.
    velto::tools::ScenarioBuilder b;
    b.intVariable("score");              // 0
    b.intVariable("cleared", true);      // 1, system
    b.intVariable("");                   // 2, unnamed: never saved
    b.intVariable("zero");               // 3
    b.boolVariable("seen");              // 0
    b.boolVariable("ending", true);      // 1, system
    b.stringVariable("name");            // 0
    b.stringVariable("lastTitle", true); // 1, system
    // The second member of each pair is the local's type, 0 for an integer and 1 for a string. The
    // same numbers appear as type bytes in the "VarA" records.
    b.function("main", {{"n", 0}, {"t", 1}});
    b.function("sub", {{"k", 0}});
    b.code().end();
    return b;
}

std::vector<std::uint8_t> record(ContextHolder& holder)
{
    zolib2::ByteArrayOutputStream out;
    holder.save(out);
    // The bytes are copied out because the stream that owns them ends with this function.
    return {out.data(), out.data() + out.size()};
}

// A length below the size of the record presents a cut-off prefix, which the truncation tests use.
bool load(ContextHolder& holder, const std::vector<std::uint8_t>& bytes, std::size_t length)
{
    zolib2::MemoryInputStream in(bytes.data(), length);
    return holder.load(in);
}

bool load(ContextHolder& holder, const std::vector<std::uint8_t>& bytes)
{
    return load(holder, bytes, bytes.size());
}

// Record bytes written field by field, for records the system never writes.
class RecordWriter {
public:
    // Each writer method returns the object itself so that a record can be built in one
    // expression. bytes() copies the data, so the result stays valid after a temporary writer is
    // gone.
    RecordWriter& u8(std::uint8_t v)
    {
        out_.writeByte(v);
        return *this;
    }
    RecordWriter& u32(std::uint32_t v)
    {
        zolib2::writeInt32(out_, v);
        return *this;
    }
    RecordWriter& str(const std::string& s)
    {
        zolib2::writeString(out_, s);
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return {out_.data(), out_.data() + out_.size()}; }

private:
    zolib2::ByteArrayOutputStream out_;
};

class VariablesTest : public ::testing::Test {
protected:
    VariablesTest() : scenario_(scenario()), variables_(scenario_.reader()) {}

    // The scenario must stay declared before the variables: members are built in this order, and
    // the manager's constructor takes the scenario's reader.
    velto::tools::LoadedScenario scenario_;
    VariableManager variables_;
    RecordedMessageBoxes boxes_;
};

TEST_F(VariablesTest, StaticVariablesByTypeAndNumber)
{
    variables_.setInt(0, -5);
    variables_.setBool(0, true);
    variables_.setString(0, "abc");
    EXPECT_EQ(variables_.getInt(0), -5);
    EXPECT_TRUE(variables_.getBool(0));
    std::string s;
    variables_.getString(s, 0);
    EXPECT_EQ(s, "abc");
    // The same number names different variables in the three tables.
    EXPECT_EQ(variables_.getInt(1), 0);

    // Out of range: ignored on write, neutral on read, no message.
    variables_.setInt(4, 9);
    variables_.setBool(2, true);
    variables_.setString(2, "x");
    EXPECT_EQ(variables_.getInt(4), 0);
    EXPECT_FALSE(variables_.getBool(2));
    // The string is filled beforehand so that the empty result proves a failed read clears the
    // output rather than leaving it alone.
    s = "junk";
    variables_.getString(s, 2);
    EXPECT_EQ(s, "");
    EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(VariablesTest, AutomaticSlotsOfTheCurrentFrame)
{
    // The frame gets as many slots as the call asks for, here 3, although "main" declares only two
    // locals.
    variables_.pushFrame(0, 3);
    variables_.setInt(Auto(2), 42);
    EXPECT_EQ(variables_.getInt(Auto(2)), 42);
    // Any slot holds one value that is read through the type asked for: the integer 42 counts as
    // true.
    EXPECT_TRUE(variables_.getBool(Auto(2)));
    std::string s = "junk";
    variables_.getString(s, Auto(2));
    EXPECT_EQ(s, "") << "an integer slot reads as the empty string";

    variables_.setString(Auto(1), "text");
    // A text slot gives 0 and false, with no attempt to report the different type.
    EXPECT_EQ(variables_.getInt(Auto(1)), 0);
    EXPECT_FALSE(variables_.getBool(Auto(1)));
    variables_.setInt(Auto(1), 3); // the text is replaced
    variables_.getString(s, Auto(1));
    EXPECT_EQ(s, "");
    variables_.setBool(Auto(0), true);
    // A bool written to an automatic slot is readable as the integer 1.
    EXPECT_EQ(variables_.getInt(Auto(0)), 1);
    EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(VariablesTest, FailedSlotLookupsAreReported)
{
    // With no frame on the stack the read still returns 0, and it reports exactly one box.
    EXPECT_EQ(variables_.getInt(Auto(0)), 0);
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, NoFrameForAccess);
    EXPECT_EQ(boxes_.boxes()[0].title, "エラー報告");

    variables_.pushFrame(0, 2);
    // Two slots allow the numbers 0 and 1. The write and the read below each report the bad slot
    // 2, which takes the count from one box to three.
    variables_.setInt(Auto(2), 5); // 0x80000002 with two slots
    EXPECT_EQ(variables_.getInt(Auto(2)), 0);
    ASSERT_EQ(boxes_.boxes().size(), 3u);
    EXPECT_EQ(boxes_.boxes()[1].text, SlotOutOfRange);
    EXPECT_EQ(boxes_.boxes()[2].text, SlotOutOfRange);

    // Frames exist but none is current: silent.
    variables_.selectFrame(999);
    // Selecting a serial that no frame has leaves no frame current, and serial 0 stands for that
    // state. The stack itself is kept, so the newest frame can be selected again below.
    EXPECT_EQ(variables_.getCurrentFrameSerial(), 0u);
    variables_.setInt(Auto(0), 1);
    EXPECT_EQ(variables_.getInt(Auto(0)), 0);
    EXPECT_EQ(boxes_.boxes().size(), 3u);
    variables_.selectNewestFrame();
    EXPECT_EQ(variables_.getInt(Auto(0)), 0) << "the write without a current frame did nothing";
}

TEST_F(VariablesTest, FramesPushPopAndSerials)
{
    qor::AutoVariableManager& autos = variables_.getAutoVariables();
    variables_.pushFrame(0, 2);
    variables_.setInt(Auto(0), 1);
    variables_.pushFrame(1, 1);
    variables_.setInt(Auto(0), 2);
    variables_.pushFrame(1, 1);
    // Serials count up from 1, so the three pushes made the frames 1, 2 and 3, and the newest one
    // is current.
    EXPECT_EQ(variables_.getCurrentFrameSerial(), 3u);

    // Selecting only changes which frame the automatic numbers address. Frames 2 and 3 stay on the
    // stack, and the value 1 belongs to the oldest frame.
    variables_.selectFrame(1);
    EXPECT_EQ(variables_.getInt(Auto(0)), 1);
    variables_.selectNewestFrame();
    EXPECT_EQ(variables_.getCurrentFrameSerial(), 3u);

    // The argument is the number of the function whose frame is expected on top, not a serial.
    // Frame 3 belongs to function 1, so it goes and frame 2 becomes current.
    variables_.popFrame(1);
    EXPECT_EQ(variables_.getCurrentFrameSerial(), 2u);
    EXPECT_EQ(variables_.getInt(Auto(0)), 2);
    variables_.pushFrame(1, 1);
    EXPECT_EQ(variables_.getCurrentFrameSerial(), 4u) << "serials are never reused";

    // Popping with another function's number is refused.
    variables_.popFrame(0);
    // The stack now holds the frames 1, 2 and 4, and the top one belongs to function 1. The
    // refused pop reports a box and removes nothing.
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, FrameMismatch);
    EXPECT_EQ(autos.getFrames().size(), 3u);

    // The frames leave in reverse order of their pushes, each with its own function's number, so
    // none of these three pops adds a box.
    variables_.popFrame(1);
    variables_.popFrame(1);
    variables_.popFrame(0);
    // An emptied stack has no current frame. One more pop then reports the other message, because
    // there is nothing to compare the function with.
    EXPECT_EQ(variables_.getCurrentFrameSerial(), 0u);
    variables_.popFrame(0);
    ASSERT_EQ(boxes_.boxes().size(), 2u);
    EXPECT_EQ(boxes_.boxes()[1].text, NoFrameForPop);
}

TEST_F(VariablesTest, LocalCountsAreClamped)
{
    qor::AutoVariableManager& autos = variables_.getAutoVariables();
    // A negative count becomes an empty frame, and a count beyond the limit is cut to
    // MaxLocalCount, so a bad count cannot ask for billions of slots.
    variables_.pushFrame(0, -5);
    EXPECT_EQ(autos.getCurrentFrame()->slots.size(), 0u);
    variables_.pushFrame(0, INT_MAX);
    EXPECT_EQ(autos.getCurrentFrame()->slots.size(),
              static_cast<std::size_t>(qor::AutoVariableManager::MaxLocalCount));
}

TEST_F(VariablesTest, VarsRecordHoldsOnlyNamedNonDefaultValuesOfItsFlag)
{
    // Values are spread over game, system and unnamed variables, while "zero" is left at 0. Only
    // the named ones that differ from their default should reach the record of their own flag.
    variables_.setInt(0, 7);
    variables_.setInt(1, 8); // system
    variables_.setInt(2, 9); // unnamed
    variables_.setBool(0, true);
    variables_.setBool(1, true); // system
    variables_.setString(0, "me");
    variables_.setString(1, "sys"); // system
    // After the tag come the integers, the bools and the strings as name and value pairs, each
    // list closed by an empty name. An unnamed variable could not be stored in this form, since
    // its name would end the list. "zero" is absent because it holds its default.
    std::vector<std::uint8_t> game = RecordWriter()
                                         .u32(zolib2::fourcc("Vars"))
                                         .str("score")
                                         .u32(7)
                                         .str("")
                                         .str("seen")
                                         .u8(1)
                                         .str("")
                                         .str("name")
                                         .str("me")
                                         .str("")
                                         .bytes();
    EXPECT_EQ(record(variables_.getGameSerializer()), game);
    std::vector<std::uint8_t> system = RecordWriter()
                                           .u32(zolib2::fourcc("Vars"))
                                           .str("cleared")
                                           .u32(8)
                                           .str("")
                                           .str("ending")
                                           .u8(1)
                                           .str("")
                                           .str("lastTitle")
                                           .str("sys")
                                           .str("")
                                           .bytes();
    EXPECT_EQ(record(variables_.getSystemSerializer()), system);

    // Reset clears only the serializer's own flag.
    EXPECT_TRUE(variables_.getGameSerializer().reset());
    EXPECT_EQ(variables_.getInt(0), 0);
    // The unnamed variable is missing from the record but is still cleared, as it does not carry
    // the system flag.
    EXPECT_EQ(variables_.getInt(2), 0);
    EXPECT_FALSE(variables_.getBool(0));
    EXPECT_EQ(variables_.getInt(1), 8);
    EXPECT_TRUE(variables_.getBool(1));
    std::string s;
    variables_.getString(s, 1);
    EXPECT_EQ(s, "sys");
}

TEST_F(VariablesTest, VarsRecordRoundTrips)
{
    variables_.setInt(0, -1);
    // At its default, "zero" gets no entry, so the record contains nothing that could overwrite
    // the 55 set below.
    variables_.setInt(3, 0);
    variables_.setBool(0, true);
    // The text holds bytes outside ASCII and must come back unchanged. The hex escape ends before
    // the "n", which is not a hex digit.
    variables_.setString(0, "\x82\xA0name");
    std::vector<std::uint8_t> saved = record(variables_.getGameSerializer());

    VariableManager other(scenario_.reader());
    other.setInt(3, 55); // reset before a load puts it back to 0
    ASSERT_TRUE(other.getGameSerializer().reset());
    ASSERT_TRUE(load(other.getGameSerializer(), saved));
    EXPECT_EQ(other.getInt(0), -1);
    EXPECT_EQ(other.getInt(3), 0);
    EXPECT_TRUE(other.getBool(0));
    std::string s;
    other.getString(s, 0);
    EXPECT_EQ(s, "\x82\xA0name");
    // Saving the loaded values again must give the same bytes, which also covers the order of the
    // entries.
    EXPECT_EQ(record(other.getGameSerializer()), saved);
}

TEST_F(VariablesTest, VarsRecordLoadsByNameWhateverTheFlag)
{
    // "gone" exists in none of the tables, yet its value must be read past in the form of its
    // list: four bytes, one byte, or a string. Otherwise the entries after it would be read from
    // the wrong place. "cleared" is a system variable and is still set through the game
    // serializer.
    std::vector<std::uint8_t> bytes = RecordWriter()
                                          .u32(zolib2::fourcc("Vars"))
                                          .str("gone")
                                          .u32(1)
                                          .str("cleared")
                                          .u32(4)
                                          .str("")
                                          .str("gone")
                                          .u8(1)
                                          .str("")
                                          .str("gone")
                                          .str("x")
                                          .str("name")
                                          .str("y")
                                          .str("")
                                          .bytes();
    ASSERT_TRUE(load(variables_.getGameSerializer(), bytes));
    EXPECT_EQ(variables_.getInt(1), 4);
    std::string s;
    variables_.getString(s, 0);
    EXPECT_EQ(s, "y");
}

TEST_F(VariablesTest, VarsRecordRejectsTruncatedAndForeignInput)
{
    variables_.setInt(0, 7);
    variables_.setBool(0, true);
    variables_.setString(0, "me");
    std::vector<std::uint8_t> saved = record(variables_.getGameSerializer());
    // The loop stops short of the full size, so every proper prefix is tried, down to the empty
    // one and up to the record without its last byte. A new manager for each length keeps a
    // partial load from affecting the next try.
    for (std::size_t length = 0; length < saved.size(); ++length) {
        VariableManager other(scenario_.reader());
        EXPECT_FALSE(load(other.getGameSerializer(), saved, length)) << length;
    }
    std::vector<std::uint8_t> wrongTag = saved;
    // Only the case of the first tag byte changes, which is enough for the record to be refused.
    wrongTag[0] = 'v';
    EXPECT_FALSE(load(variables_.getGameSerializer(), wrongTag));
    // The first name claims a length of 0x100001, with no bytes behind it.
    std::vector<std::uint8_t> longName = RecordWriter().u32(zolib2::fourcc("Vars")).u32(0x100001).bytes();
    EXPECT_FALSE(load(variables_.getGameSerializer(), longName));
}

class AutoRecordTest : public VariablesTest {
protected:
    // Leaves two frames: serial 1 of "main" with -3 and "caller", and serial 2 of "sub" with 12.
    // Serial 3 was given out and popped again, so the next serial is 4 and cannot be worked out
    // from the frames that remain. The tests below depend on these numbers.
    void fill()
    {
        variables_.pushFrame(0, 2);
        variables_.setInt(Auto(0), -3);
        variables_.setString(Auto(1), "caller");
        variables_.pushFrame(1, 1);
        variables_.pushFrame(1, 1);
        variables_.popFrame(1);
        variables_.setInt(Auto(0), 12);
    }
};

TEST_F(AutoRecordTest, RoundTrips)
{
    fill();
    qor::AutoVariableManager& autos = variables_.getAutoVariables();
    std::vector<std::uint8_t> saved = record(autos);

    VariableManager other(scenario_.reader());
    qor::AutoVariableManager& loaded = other.getAutoVariables();
    ASSERT_TRUE(load(loaded, saved));
    // The next serial is stored in the record: counting on from the newest frame would give 3
    // instead of 4.
    EXPECT_EQ(loaded.getNextSerial(), 4u);
    ASSERT_EQ(loaded.getFrames().size(), 2u);
    EXPECT_EQ(loaded.getFrames().front().serial, 1u);
    EXPECT_EQ(other.getCurrentFrameSerial(), 2u) << "the newest frame is current";
    EXPECT_EQ(other.getInt(Auto(0)), 12);
    other.selectFrame(1);
    EXPECT_EQ(other.getInt(Auto(0)), -3);
    std::string s;
    other.getString(s, Auto(1));
    EXPECT_EQ(s, "caller");
    // Frame 1 is selected at this point, while the first record was taken with frame 2 current.
    // Equal bytes show that the selection is not part of the record.
    EXPECT_EQ(record(loaded), saved);
    other.selectNewestFrame();
    other.pushFrame(0, 2);
    // The new frame takes the stored next serial, so the popped frame's 3 is not given out again
    // after a load.
    EXPECT_EQ(other.getCurrentFrameSerial(), 4u);
    EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(AutoRecordTest, SlotsOfTheWrongTypeAreSavedAsDefaults)
{
    variables_.pushFrame(0, 3); // slot 2 has no declaration
    // "n" is declared as an integer and "t" as a string, so both slots now hold the wrong type.
    // They are saved as 0 and as the empty string, in the declared type.
    variables_.setString(Auto(0), "not an integer");
    variables_.setInt(Auto(1), 5);
    variables_.setInt(Auto(2), 6);
    // The header is the tag, version 1, the next serial 2 as low and high half, and the frame
    // count 1. The frame follows with its serial in two halves, its function's name and its slot
    // count. Each slot is a name, a type byte and a value. Slot 2 has no declaration and is
    // written without a name as the integer 0, although it held 6.
    std::vector<std::uint8_t> expected = RecordWriter()
                                             .u32(zolib2::fourcc("VarA"))
                                             .u32(1)
                                             .u32(2)
                                             .u32(0)
                                             .u32(1)
                                             .u32(1)
                                             .u32(0)
                                             .str("main")
                                             .u32(3)
                                             .str("n")
                                             .u8(0)
                                             .u32(0)
                                             .str("t")
                                             .u8(1)
                                             .str("")
                                             .str("")
                                             .u8(0)
                                             .u32(0)
                                             .bytes();
    EXPECT_EQ(record(variables_.getAutoVariables()), expected);
}

TEST_F(AutoRecordTest, SerialsWrapPastTheLargestValueToOne)
{
    // Both halves of the next serial are 0xFFFFFFFF, which is the largest 64-bit value, and the
    // frame count is 0.
    std::vector<std::uint8_t> bytes =
        RecordWriter().u32(zolib2::fourcc("VarA")).u32(1).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(0).bytes();
    ASSERT_TRUE(load(variables_.getAutoVariables(), bytes));
    variables_.pushFrame(0, 0);
    EXPECT_EQ(variables_.getCurrentFrameSerial(), UINT64_MAX);
    variables_.pushFrame(0, 0);
    // Adding one to the largest serial would give 0, the value for "no frame", so counting goes on
    // at 1.
    EXPECT_EQ(variables_.getCurrentFrameSerial(), 1u);

    // A record holding next serial 0 still never gives out 0 ("no frame").
    bytes = RecordWriter().u32(zolib2::fourcc("VarA")).u32(1).u32(0).u32(0).u32(0).bytes();
    VariableManager other(scenario_.reader());
    ASSERT_TRUE(load(other.getAutoVariables(), bytes));
    other.pushFrame(0, 0);
    EXPECT_EQ(other.getCurrentFrameSerial(), 1u);
    // The stored 0 was replaced by 1 before use, and the count then moved on as usual to 2.
    EXPECT_EQ(other.getAutoVariables().getNextSerial(), 2u);
}

TEST_F(AutoRecordTest, RejectsTruncatedAndMismatchedInput)
{
    fill();
    std::vector<std::uint8_t> saved = record(variables_.getAutoVariables());
    // As with the "Vars" record, each prefix shorter than the whole must fail, including cuts in
    // the middle of a frame or a slot.
    for (std::size_t length = 0; length < saved.size(); ++length) {
        VariableManager other(scenario_.reader());
        EXPECT_FALSE(load(other.getAutoVariables(), saved, length)) << length;
    }

    // Builds a record with next serial 5 and a single frame of serial 1 that has one slot.
    // Function, local and type vary, while the remaining fields stay valid.
    auto frame = [](const std::string& function, const std::string& local, std::uint8_t type) {
        RecordWriter w;
        w.u32(zolib2::fourcc("VarA")).u32(1).u32(5).u32(0).u32(1).u32(1).u32(0).str(function).u32(1);
        w.str(local).u8(type);
        // The value is written in the form that the type byte announces. The bytes are therefore
        // complete in every case, and a refusal comes from the mismatch and not from a short read.
        if (type == 1)
            w.str("v");
        else
            w.u32(1);
        return w.bytes();
    };
    // The well-formed case stores "t" as its only slot although it is the second local of "main",
    // so locals are matched by name and not by position. "t" is a string, so the same record with
    // type 0 is refused.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"well-formed", frame("main", "t", 1), true},
        {"unknown function", frame("gone", "t", 1), false},
        {"unnamed function", frame("", "t", 1), false},
        {"unknown local", frame("main", "gone", 0), false},
        {"type differs", frame("main", "t", 0), false},
        {"version 2", RecordWriter().u32(zolib2::fourcc("VarA")).u32(2).u32(1).u32(0).u32(0).bytes(), false},
        {"wrong tag", RecordWriter().u32(zolib2::fourcc("Vars")).u32(1).u32(1).u32(0).u32(0).bytes(), false},
        {"huge frame count, no frames",
         RecordWriter().u32(zolib2::fourcc("VarA")).u32(1).u32(1).u32(0).u32(0xFFFFFFFF).bytes(), false},
    };
    for (const Case& c : cases) {
        VariableManager other(scenario_.reader());
        EXPECT_EQ(load(other.getAutoVariables(), c.bytes), c.loads) << c.name;
    }
}

TEST_F(AutoRecordTest, AFailedLoadLeavesTheFramesAndAHopelessCountIsRefusedAtOnce)
{
    fill();
    const std::vector<std::uint8_t> saved = record(variables_.getAutoVariables());
    // Four bytes each for tag and version, eight for the next serial and four for the frame count
    // make 20.
    const std::size_t header = 20; // tag, version, next serial, frame count
    // Puts a new header, with next serial 9 and the given count, before the two intact frames of
    // the saved record. Only the count can then decide whether the load succeeds.
    auto withFrameCount = [&](std::uint32_t count) {
        RecordWriter w;
        w.u32(zolib2::fourcc("VarA")).u32(1).u32(9).u32(0).u32(count);
        std::vector<std::uint8_t> bytes = w.bytes();
        bytes.insert(bytes.end(), saved.begin() + header, saved.end());
        return bytes;
    };
    // With a count of 3 both stored frames can be read before the bytes run out, so the failure
    // comes late, when frames have already been parsed. The two larger counts are beyond what the
    // remaining bytes could hold and must fail before the first frame.
    struct Case {
        const char* name;
        std::uint32_t count;
        bool refusedAtOnce;
    } cases[] = {
        {"one frame more than stored", 3, false},
        {"more frames than the bytes could hold", 0x10000, true},
        {"the largest count", 0xFFFFFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariableManager other(scenario_.reader());
        // The manager starts with a state unlike the record's: one frame with serial 1, next
        // serial 2 and the value 7. A load that applied its header or frames before failing would
        // show as next serial 9 or as other frames.
        other.pushFrame(1, 1);
        other.setInt(Auto(0), 7);
        qor::AutoVariableManager& autos = other.getAutoVariables();
        const std::vector<std::uint8_t> before = record(autos);
        std::vector<std::uint8_t> doctored = withFrameCount(c.count);
        // The stream is made here instead of through the load helper, because its position is
        // examined after the call.
        zolib2::MemoryInputStream in(doctored.data(), doctored.size());
        EXPECT_FALSE(autos.load(in));
        if (c.refusedAtOnce) {
            EXPECT_EQ(in.position(), header) << "no frame was read";
        }
        // Comparing whole records covers the frames and the next serial. The current frame is not
        // stored, so it is checked separately below.
        EXPECT_EQ(record(autos), before);
        EXPECT_EQ(autos.getNextSerial(), 2u);
        EXPECT_EQ(other.getCurrentFrameSerial(), 1u);
        EXPECT_EQ(other.getInt(Auto(0)), 7);
    }
    // The stored count itself still loads.
    VariableManager other(scenario_.reader());
    // The same bytes with the true count 2 are accepted, which ties the failures above to the
    // count alone.
    EXPECT_TRUE(load(other.getAutoVariables(), withFrameCount(2)));
    EXPECT_EQ(other.getAutoVariables().getFrames().size(), 2u);
    EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(AutoRecordTest, ResetEmptiesEverything)
{
    fill();
    qor::AutoVariableManager& autos = variables_.getAutoVariables();
    EXPECT_TRUE(autos.reset());
    EXPECT_TRUE(autos.getFrames().empty());
    EXPECT_EQ(variables_.getCurrentFrameSerial(), 0u);
    variables_.pushFrame(0, 1);
    // Unlike popping every frame, a reset also sets the serial count back, so the next frame is
    // number 1 again.
    EXPECT_EQ(variables_.getCurrentFrameSerial(), 1u);
}

} // namespace
