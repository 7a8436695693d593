/*
 * Scenario files are assembled in memory, written to a temporary folder and opened with a real
 * XekReader, whose tables are then compared with what went in. Whole scenarios come from
 * ScenarioBuilder; damaged or unusual ones are put together chunk by chunk, so that a single field
 * can be wrong. The later tests use an opened reader to turn code positions and resource indices
 * into names in a stream and back. A reader's tables are looked at only after its open has
 * succeeded.
 */
#include "engine/script/XekReader.h"
#include "engine/script/ResourceReadCheckList.h"

#include "baselib/platform/FourCC.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/TempDir.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

using namespace velto::tools;
using qor::XekReader;
using velto::test::TempDir;
using zolib2::fourcc;

namespace {

// The order of the calls fixes the indices the tests look up: "cleared" is integer variable 1,
// "sub" is function 1 and "sky" is resource 1. Inserting an entry before one of these shifts the
// expected numbers.
ScenarioBuilder fullScenario()
{
    ScenarioBuilder b;
    b.option("TITLE", std::string("\x83\x65\x83\x58\x83\x67")); // テスト
    b.option("WINDOW_WIDTH", 800);
    b.option("NEGATIVE", -5);
    // Two bytes under type 1 are a valid string option, but too short to be read as an integer.
    b.optionRaw("SHORT_STRING", 1, "ab");
    // The length is given because the value holds a zero byte; built from the literal alone, the
    // string would end after two bytes.
    b.optionRaw("FOUR_BYTE_STRING", 1, std::string("\x01\x02\x00\x80", 4));
    b.optionRaw("TYPE_TWO", 2, "wxyz!");
    b.intVariable("a");
    b.intVariable("cleared", true);
    b.boolVariable("flag", true);
    b.stringVariable("name");
    // The integer table has an "a" at index 0 as well, while this one lands at index 1 of the
    // strings, so a lookup in the wrong table gives a different number.
    b.stringVariable("a"); // names are per table
    b.function("main", {});
    b.function("sub", {{"x", 0}, {"s", 1}});
    b.runtimeFile("bg.iar");
    b.runtimeFile("voice.war");
    b.explanation("why", 42);
    b.resource("bgm01", "audio", "file-ogg", "bgm\\01.ogg");
    // The file field for this becomes the archive name, a zero byte and the entry number in four
    // bytes, low byte first: 6 + 1 + 4 = 11 bytes.
    b.archiveResource("sky", "image", "file-iar", "bg.iar", 3);
    b.code().label("start");
    b.code().text("\x82\xA0");
    // The command refers to "later" before that label is placed, so its offset can only be filled
    // in when the code is resolved.
    b.code().command(300, {{0, Expr::integer(5)}, {1, Expr::label("later")}});
    b.code().label("later");
    b.code().end();
    return b;
}

// The folder is declared before the reader and so is destroyed after it. Holding both on the heap
// lets a test keep the pair together without moving the reader.
struct Opened {
    TempDir dir;
    XekReader reader;
    bool ok = false;
};

// A refused file still gives back an object, with ok false, so callers must test ok before they
// use the tables.
std::unique_ptr<Opened> openBytes(const std::vector<std::uint8_t>& bytes)
{
    auto o = std::make_unique<Opened>();
    std::string path = o->dir.write("game.xek5", bytes);
    o->ok = o->reader.open(path.c_str());
    return o;
}

// Builds an option table with one entry named "K": the count, the name with its terminator, a type
// byte, the value's length and the value. Neither type nor length is checked here, which lets the
// tests make entries the reader must refuse.
Chunk optionChunk(std::uint8_t type, const std::string& value)
{
    std::vector<std::uint8_t> p = {1, 0, 0, 0, 'K', 0, type};
    auto n = static_cast<std::uint32_t>(value.size());
    // The length goes in low byte first, so the five bytes of "first" are announced as 5, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        p.push_back(std::uint8_t(n >> (8 * i)));
    p.insert(p.end(), value.begin(), value.end());
    return {fourcc("OPTN"), p, {}};
}

} // namespace

TEST(XekReader, ReadsEveryTable)
{
    ScenarioBuilder b = fullScenario();
    auto o = openBytes(b.build());
    ASSERT_TRUE(o->ok);
    const XekReader& r = o->reader;

    const std::string fallback = "fallback";
    EXPECT_EQ(*r.getOptionString("TITLE", &fallback), "\x83\x65\x83\x58\x83\x67");
    // The pointers are compared, not the texts: for an absent key the caller gets its own fallback
    // back, so that string must outlive the use of the result.
    EXPECT_EQ(r.getOptionString("ABSENT", &fallback), &fallback);
    EXPECT_EQ(r.getOptionInt("WINDOW_WIDTH", 640), 800);
    EXPECT_EQ(r.getOptionInt("NEGATIVE", 0), -5);
    EXPECT_EQ(r.getOptionInt("WINDOW_HEIGHT", 480), 480);
    // The default of 7 is for absent keys only. A key that exists with an unsuitable value gives
    // 0.
    EXPECT_EQ(r.getOptionInt("SHORT_STRING", 7), 0) << "present but not four bytes";
    // The bytes 01 02 00 80 are taken low byte first and make 0x80000201, a negative int, although
    // the option was stored as a string.
    EXPECT_EQ(r.getOptionInt("FOUR_BYTE_STRING", 7), static_cast<int>(0x80000201u));
    // Five bytes of type 2 do not count as an integer either, yet the raw record stays available
    // through getOption.
    EXPECT_EQ(r.getOptionInt("TYPE_TWO", 7), 0);
    EXPECT_EQ(r.getOption("TYPE_TWO")->type, 2u);

    EXPECT_EQ(r.getIntVariableCount(), 2);
    EXPECT_EQ(r.getBoolVariableCount(), 1);
    EXPECT_EQ(r.getStringVariableCount(), 2);
    EXPECT_TRUE(r.getIntVariableDecl(1)->system);
    EXPECT_FALSE(r.getIntVariableDecl(0)->system);
    // The table holds indices 0 and 1, so 2 is the first one past the end. Both ends give null and
    // not a neighbouring record.
    EXPECT_EQ(r.getIntVariableDecl(2), nullptr);
    EXPECT_EQ(r.getIntVariableDecl(-1), nullptr);
    EXPECT_EQ(r.findIntVariable("cleared"), 1);
    EXPECT_EQ(r.findStringVariable("a"), 1);
    // "a" is an integer and a string variable but no boolean, so a search must not cross into
    // another table.
    EXPECT_EQ(r.findBoolVariable("a"), -1);

    EXPECT_EQ(r.getFunctionCount(), 2);
    EXPECT_EQ(r.findFunction("sub"), 1);
    // The first argument is the function and the second the local: function 1 is "sub", whose
    // second local is "s".
    EXPECT_EQ(r.getLocalDecl(1, 1)->name, "s");
    EXPECT_EQ(r.getLocalDecl(1, 1)->type, 1u);
    EXPECT_EQ(r.getLocalDecl(1, 2), nullptr);
    // "main" has no locals, so even index 0 is out of range for it.
    EXPECT_EQ(r.getLocalDecl(0, 0), nullptr);
    EXPECT_EQ(r.getFunctionDecl(2), nullptr);

    EXPECT_EQ(r.getRuntimeFileCount(), 2);
    EXPECT_EQ(*r.getRuntimeFile(1), "voice.war");
    EXPECT_EQ(r.getRuntimeFile(2), nullptr);
    ASSERT_EQ(r.getExplanations().size(), 1u);
    EXPECT_EQ(r.getExplanations()[0].value, 42u);

    ASSERT_EQ(r.getResourceCount(), 2);
    EXPECT_EQ(r.getResource(0)->fileField, "bgm\\01.ogg");
    // The length of 11 is needed because the field has zero bytes inside; without it the
    // comparison would stop at "bg.iar".
    EXPECT_EQ(r.getResource(1)->fileField, std::string("bg.iar\0\x03\0\0\0", 11));
    EXPECT_EQ(r.getResource(2), nullptr);
    EXPECT_EQ(r.findResource("sky"), 1);
    // Resource names are matched with their case.
    EXPECT_EQ(r.findResource("Sky"), -1);

    // The code comes back unscrambled, exactly as assembled.
    std::vector<std::uint8_t> code = b.code().resolve();
    ASSERT_NE(r.getCodeImage(), nullptr);
    // The size is asserted first, because the next check reads that many bytes from the image.
    ASSERT_EQ(r.getCodeImage()->size, code.size());
    EXPECT_EQ(
        std::vector<std::uint8_t>(r.getCodeImage()->data.get(), r.getCodeImage()->data.get() + code.size()),
        code);
    // "later" was the second label placed, hence index 1 in the builder's list.
    EXPECT_EQ(r.findCodeLabel("later")->offset, b.code().labels()[1].offset);

    // The directory ends in a slash, so a file name can be appended to it directly.
    EXPECT_EQ(r.getDirectory(), o->dir.path() + "/");
    EXPECT_TRUE(r.hasOptions() && r.hasResources() && r.hasCodeLabels() && r.hasFunctions());
}

TEST(XekReader, AcceptsOnlyTheKnownVersions)
{
    // Both ends of the range 100000 to 101000 are accepted, and the values one below and one above
    // are refused.
    const std::pair<std::uint32_t, bool> cases[] = {{99999, false}, {100000, true},  {100500, true},
                                                    {101000, true}, {101001, false}, {0, false}};
    for (auto [version, accepted] : cases)
        EXPECT_EQ(openBytes(ScenarioBuilder::serialize({}, version))->ok, accepted) << version;
    // The version is a good one here, so only the signature can be the cause of the refusal.
    EXPECT_FALSE(openBytes(ScenarioBuilder::serialize({}, 100000, true, "XEK4"))->ok);
}

TEST(XekReader, RefusesBrokenFiles)
{
    ScenarioBuilder b = fullScenario();
    std::vector<Chunk> good = b.chunks();

    // Works on a copy of the intact chunks, so each case has one wrong size field and no damage
    // carried over from another. The payload stays as it was; only the announced size lies.
    auto withSize = [&](std::uint32_t tag, std::uint32_t size) {
        std::vector<Chunk> chunks = good;
        for (Chunk& c : chunks)
            if (c.tag == tag)
                c.sizeField = size;
        return ScenarioBuilder::serialize(chunks);
    };
    std::vector<std::uint8_t> truncated = b.build();
    // Three bytes fewer leave the closing chunk begun but incomplete, which is a different case
    // from leaving it out.
    truncated.resize(truncated.size() - 3);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Sizes near 2^32 catch bounds checks that add in 32 bits: 0xFFFFFFF0 + 32 wraps to 16 and
    // would seem to fit. The count cases announce more records than the bytes can hold, such as
    // nine file names where only "a" follows. The last groups break a single record, by its type,
    // its length or a missing terminator.
    const Case cases[] = {
        {"no ENDS", ScenarioBuilder::serialize(good, 100000, false)},
        {"cut inside ENDS", truncated},
        {"empty file", {}},
        {"chunk size past the file", withSize(fourcc("RESR"), 100000)},
        {"chunk size near 2^32", withSize(fourcc("OPTN"), 0xFFFFFFFFu)},
        {"code size near 2^32", withSize(fourcc("CODE"), 0xFFFFFFF0u)},
        {"unknown chunk size near 2^32", ScenarioBuilder::serialize({{fourcc("ZZZZ"), {}, 0xFFFFFFFFu}})},
        {"count past the chunk", ScenarioBuilder::serialize({{fourcc("RTFC"), {9, 0, 0, 0, 'a', 0}, {}}})},
        // Counts that would reserve 2^32 records: each of the three variable
        // tables, and a function's locals.
        {"huge integer table", ScenarioBuilder::serialize({{fourcc("VARS"), {0xFF, 0xFF, 0xFF, 0xFF}, {}}})},
        {"huge boolean table",
         ScenarioBuilder::serialize({{fourcc("VARS"), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {}}})},
        {"huge string table", ScenarioBuilder::serialize(
                                  {{fourcc("VARS"), {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {}}})},
        {"huge local count",
         ScenarioBuilder::serialize({{fourcc("VARA"), {1, 0, 0, 0, 'f', 0, 0xFF, 0xFF, 0xFF, 0xFF}, {}}})},
        {"string without terminator",
         ScenarioBuilder::serialize({{fourcc("RTFC"), {1, 0, 0, 0, 'a', 'b'}, {}}})},
        {"option of type 3", ScenarioBuilder::serialize({optionChunk(3, "abcd")})},
        {"integer option of 2 bytes", ScenarioBuilder::serialize({optionChunk(0, "ab")})},
        {"type-2 option of 3 bytes", ScenarioBuilder::serialize({optionChunk(2, "abc")})},
        {"option value past the chunk",
         ScenarioBuilder::serialize({{fourcc("OPTN"), {1, 0, 0, 0, 'K', 0, 1, 9, 0, 0, 0, 'x'}, {}}})},
        {"local of type 2",
         ScenarioBuilder::serialize({{fourcc("VARA"), {1, 0, 0, 0, 'f', 0, 1, 0, 0, 0, 'x', 0, 2}, {}}})},
        {"resource file field past the chunk",
         ScenarioBuilder::serialize(
             {{fourcc("RESR"), {1, 0, 0, 0, 'n', 0, 't', 0, 'f', 0, 4, 0, 0, 0, 'a'}, {}}})},
    };
    // Set up before the first open, so that a message from any of the cases would be caught.
    velto::test::RecordedMessageBoxes boxes;
    for (const Case& c : cases) {
        bool ok = true;
        // ok starts as true, so an open that throws also fails the check after it. A huge count
        // has to be refused before memory is reserved, or the allocation itself could throw.
        EXPECT_NO_THROW(ok = openBytes(c.bytes)->ok) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }

    XekReader reader;
    EXPECT_FALSE(reader.open("/nonexistent/game.xek5"));
    EXPECT_TRUE(boxes.boxes().empty()) << "a broken file fails without a message";
}

TEST(XekReader, FullPathFailureIsReported)
{
    // With the working folder deleted the file still opens by a relative
    // name, but its full path cannot be found.
    TempDir dir;
    dir.write("game.xek5", ScenarioBuilder::serialize({}));
    std::filesystem::create_directory(dir.file("gone"));
    // Has to be read before the change of folder, since the current path can no longer be obtained
    // once the folder is deleted.
    std::filesystem::path previous = std::filesystem::current_path();
    ASSERT_EQ(::chdir(dir.file("gone").c_str()), 0);
    std::filesystem::remove(dir.file("gone"));

    velto::test::RecordedMessageBoxes boxes;
    XekReader reader;
    bool ok = reader.open("../game.xek5");
    // Restored before the checks, because a failing ASSERT leaves the test at once and later tests
    // would then run in a deleted folder.
    std::filesystem::current_path(previous);

    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "XEKファイルのフルパス名が取得できませんでした。");
    EXPECT_EQ(boxes.boxes()[0].title, "シナリオファイルオープン中のエラー");
    // A failed open leaves no half-set directory behind.
    EXPECT_EQ(reader.getDirectory(), "");
}

TEST(XekReader, ChunkRulesForUnknownAndRepeatedChunks)
{
    // Chunks of the same kind follow different rules: options and file names add up over the
    // chunks, while the code is replaced as a whole. The last option table is empty and must not
    // clear what came before it.
    std::vector<Chunk> chunks = {
        optionChunk(1, "first"),
        {fourcc("ZZZZ"), {1, 2, 3, 4, 5}, {}}, // skipped by its size
        optionChunk(1, "second"),              // a repeated key keeps the first value
        {fourcc("RTFC"), {1, 0, 0, 0, 'a', 0}, {}},
        {fourcc("RTFC"), {1, 0, 0, 0, 'b', 0, 'x', 'y'}, {}}, // adds; trailing bytes ignored
        {fourcc("CODE"), {1, 2, 3}, {}},
        {fourcc("CODE"), {9}, {}}, // replaces
        {fourcc("OPTN"), {0, 0, 0, 0}, {}},
    };
    auto o = openBytes(ScenarioBuilder::serialize(chunks));
    ASSERT_TRUE(o->ok);
    const std::string none;
    EXPECT_EQ(*o->reader.getOptionString("K", &none), "first");
    // One name from each of the two chunks, in file order. The stray "xy" after "b" is not taken
    // for a third.
    EXPECT_EQ(o->reader.getRuntimeFileCount(), 2);
    EXPECT_EQ(*o->reader.getRuntimeFile(1), "b");
    // The size is that of the second code chunk; joined to the first it would be 4.
    EXPECT_EQ(o->reader.getCodeImage()->size, 1u);

    auto empty = openBytes(ScenarioBuilder::serialize({}));
    ASSERT_TRUE(empty->ok) << "a file without code opens; the decoder notices";
    EXPECT_EQ(empty->reader.getCodeImage(), nullptr);
    EXPECT_FALSE(empty->reader.hasOptions());
}

TEST(XekReader, AcceptsTablesOfTheSmallestRecords)
{
    // Each chunk holds three records of the least size its table allows
    // (empty names and values, no locals): all of them must fit.
    struct Case {
        std::uint32_t tag;
        std::vector<std::uint8_t> record;
        // A plain function pointer is enough, since none of the lambdas below captures anything.
        bool (*read)(const XekReader&);
    };
    // An option takes 6 bytes at least: an empty name's terminator, the type and a four-byte
    // length. A resource takes 7, for three empty names and a length. If the count check assumed
    // one byte more for a record, three options in 18 bytes would be refused. The option case
    // passes a null fallback, so a non-null result proves the key was found.
    const Case cases[] = {
        {fourcc("OPTN"),
         {0, 1, 0, 0, 0, 0},
         [](const XekReader& r) { return r.getOptionString("", nullptr) && r.getOptionInt("", 7) == 0; }},
        {fourcc("VARA"), {0, 0, 0, 0, 0}, [](const XekReader& r) { return r.getFunctionCount() == 3; }},
        {fourcc("RTFC"), {0}, [](const XekReader& r) { return r.getRuntimeFileCount() == 3; }},
        {fourcc("EXPL"), {0, 1, 0, 0, 0}, [](const XekReader& r) { return r.getExplanations().size() == 3; }},
        {fourcc("RESR"), {0, 0, 0, 0, 0, 0, 0}, [](const XekReader& r) { return r.getResourceCount() == 3; }},
        {fourcc("CZIT"), {0, 5, 0, 0, 0}, [](const XekReader& r) { return r.getCodeLabels().size() == 3; }},
    };
    for (const Case& c : cases) {
        // The record count that opens the table, low byte first.
        std::vector<std::uint8_t> payload = {3, 0, 0, 0};
        for (int i = 0; i < 3; ++i)
            payload.insert(payload.end(), c.record.begin(), c.record.end());
        auto o = openBytes(ScenarioBuilder::serialize({{c.tag, payload, {}}}));
        ASSERT_TRUE(o->ok) << std::string(reinterpret_cast<const char*>(&c.tag), 4);
        EXPECT_TRUE(c.read(o->reader)) << std::string(reinterpret_cast<const char*>(&c.tag), 4);
    }

    // Two integer variables (the first kept by the system), no booleans, one string.
    std::vector<std::uint8_t> vars = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    // The 18 bytes are the integer count, two records of an empty name and a system flag, a
    // boolean count of 0, then a string count of 1 and its record. The zero count must not make
    // the reader skip or misplace the string table.
    auto o = openBytes(ScenarioBuilder::serialize({{fourcc("VARS"), vars, {}}}));
    ASSERT_TRUE(o->ok);
    EXPECT_EQ(o->reader.getIntVariableCount(), 2);
    EXPECT_TRUE(o->reader.getIntVariableDecl(0)->system);
    EXPECT_EQ(o->reader.getBoolVariableCount(), 0);
    EXPECT_EQ(o->reader.getStringVariableCount(), 1);
}

namespace {

// Labels at 100 and 200 in a code image of 300 bytes.
std::unique_ptr<Opened> labelledScenario(bool reversed = false)
{
    ScenarioBuilder b;
    std::vector<std::uint8_t> labels = {2, 0, 0, 0};
    // Adds one label record: the name with its terminator, hence the + 1, and the offset low byte
    // first.
    auto add = [&](const char* name, std::uint32_t offset) {
        labels.insert(labels.end(), name, name + std::strlen(name) + 1);
        for (int i = 0; i < 4; ++i)
            labels.push_back(std::uint8_t(offset >> (8 * i)));
    };
    // The same two labels stored in falling order, to show that a lookup may not rely on the order
    // in the file.
    if (reversed) {
        add("second", 200);
        add("first", 100);
    } else {
        add("first", 100);
        add("second", 200);
    }
    return openBytes(ScenarioBuilder::serialize({{fourcc("CZIT"), labels, {}}}));
}

} // namespace

TEST(XekReader, CodePositionsAreWrittenRelativeToLabels)
{
    struct Case {
        std::uint32_t position;
        const char* label;
        std::uint32_t distance;
    };
    // A position belongs to the nearest label strictly before it, so 200 is 100 past "first" and
    // not 0 past "second". With no label before it, the first one serves: 50 - 100 wraps to
    // 0xFFFFFFCE, and adding 100 on reading wraps back to 50.
    const Case cases[] = {
        {150, "first", 50},
        {200, "first", 100}, // exactly on a label other than the first
        {250, "second", 50},
        {100, "first", 0},
        {50, "first", 0xFFFFFFCEu},     // before the first label: the distance wraps
        {0x80000000u, "", 0x80000000u}, // negative as a signed offset: no label
    };
    for (bool reversed : {false, true}) {
        auto o = labelledScenario(reversed);
        ASSERT_TRUE(o->ok);
        for (const Case& c : cases) {
            // A new stream for each position, so that what is read back comes from this write
            // alone.
            zolib2::ByteArrayOutputStream out;
            qor::writeCodePosition(out, c.position, &o->reader);
            zolib2::MemoryInputStream in(out.data(), out.size());
            std::string name;
            std::uint32_t distance;
            ASSERT_TRUE(zolib2::readString(in, &name, 100));
            ASSERT_TRUE(zolib2::readInt32(in, &distance));
            EXPECT_EQ(name, c.label) << c.position;
            EXPECT_EQ(distance, c.distance) << c.position;

            // The first stream has been read to its end, so the round trip needs a second one over
            // the same bytes.
            zolib2::MemoryInputStream again(out.data(), out.size());
            std::uint32_t back = 0;
            // Reading adds the label's offset to the distance: "second" and 50 give 200 + 50 =
            // 250.
            EXPECT_TRUE(qor::readCodePosition(again, &back, &o->reader));
            EXPECT_EQ(back, c.position);
        }
    }
}

TEST(XekReader, CodePositionWithAVanishedLabelFails)
{
    auto o = labelledScenario();
    zolib2::ByteArrayOutputStream out;
    zolib2::writeString(out, "gone");
    zolib2::writeInt32(out, 5);
    zolib2::MemoryInputStream in(out.data(), out.size());
    // The result pointer is null here and in the cut-short case, so a failing read has to return
    // before it stores a position.
    EXPECT_FALSE(qor::readCodePosition(in, nullptr, &o->reader));

    // A position at a label that exists, whole and cut short by a byte.
    zolib2::ByteArrayOutputStream kept;
    zolib2::writeString(kept, "first");
    zolib2::writeInt32(kept, 5);
    zolib2::MemoryInputStream whole(kept.data(), kept.size());
    std::uint32_t at = 0;
    ASSERT_TRUE(qor::readCodePosition(whole, &at, &o->reader));
    // "first" lies at 100, and 100 + 5 = 105.
    EXPECT_EQ(at, 105u);
    // The distance comes last, so dropping a byte leaves the label whole and three of the
    // distance's four bytes.
    zolib2::MemoryInputStream cut(kept.data(), kept.size() - 1);
    EXPECT_FALSE(qor::readCodePosition(cut, nullptr, &o->reader));

    // Without labels a position is stored as it is.
    auto bare = openBytes(ScenarioBuilder::serialize({}));
    zolib2::ByteArrayOutputStream plain;
    qor::writeCodePosition(plain, 77, &bare->reader);
    EXPECT_EQ(plain.size(), 8u);
    zolib2::MemoryInputStream plainIn(plain.data(), plain.size());
    std::uint32_t back = 0;
    EXPECT_TRUE(qor::readCodePosition(plainIn, &back, &bare->reader));
    // With no labels nothing is subtracted on writing or added on reading, and the number survives
    // unchanged.
    EXPECT_EQ(back, 77u);
}

TEST(XekReader, ResourcesAreReferencedByNameAndMarkedSeen)
{
    auto o = openBytes(fullScenario().build());
    ASSERT_TRUE(o->ok);
    // The reader is handed the list's address, so the list has to stay alive while references are
    // being written.
    qor::ResourceReadCheckList seen(o->reader);
    o->reader.setResourceReadCheckList(&seen);
    EXPECT_FALSE(seen.isRead(1));

    zolib2::ByteArrayOutputStream out;
    qor::writeResourceReference(out, 1, &o->reader);
    // Neither -1 nor 7 is a resource in this scenario. Both are still written, which keeps the
    // stream in step for the reads that follow.
    qor::writeResourceReference(out, -1, &o->reader);
    qor::writeResourceReference(out, 7, &o->reader);
    zolib2::writeString(out, "unknown");
    EXPECT_TRUE(seen.isRead(1)) << "storing a reference counts as seeing it";
    EXPECT_FALSE(seen.isRead(0));

    zolib2::MemoryInputStream in(out.data(), out.size());
    // Starts at a value no read should give, so a call that left it untouched would be noticed.
    int index = 99;
    EXPECT_TRUE(qor::readResourceReference(in, &index, &o->reader));
    EXPECT_EQ(index, 1);
    // The three entries are the indices -1 and 7 and the name "unknown". A name without a resource
    // is a successful read of -1, not an error.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(qor::readResourceReference(in, &index, &o->reader));
        EXPECT_EQ(index, -1);
    }
    // The stream is used up, and only this counts as a failure.
    EXPECT_FALSE(qor::readResourceReference(in, &index, &o->reader));
    EXPECT_FALSE(seen.isRead(-1));
    // Index 2 is one past the last resource; out-of-range indices count as unseen.
    EXPECT_FALSE(seen.isRead(2));
}
