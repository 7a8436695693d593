// Resources by index: pictures from the two archives, movie paths, the
// image cache, the seen-resource record and commands 232-234 and 248.
#include "baselib/image/Image.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ImageCache.h"
#include "engine/script/ImageResourceCmdExecutor.h"
#include "engine/script/ResourceCmdExecutor.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/ResourceReadCheckList.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/TempDir.h"
#include "tools/context/ContextFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velto::test {
namespace {

using tools::ScenarioBuilder;

// ASSERT_TRUE returns from the enclosing function, which is why this helper is void. A failure
// here ends the helper alone, and its caller goes on with the next statement.
void writeArchives(const std::string& folder, int width, int height)
{
    ASSERT_TRUE(tools::writePictureArchives(folder, width, height));
}

// A scenario in dir/game with archives in dir/game, dir/game/sub and dir.
struct ResourceScenario {
    // The builder is written out here, so resources have to be added to it before a
    // ResourceScenario is made. A constructor cannot hold ASSERT checks, hence the EXPECT ones.
    explicit ResourceScenario(const ScenarioBuilder& builder)
    {
        std::filesystem::create_directories(dir.file("game/sub"));
        // The sizes tell the archives apart: a picture 8 wide comes from the scenario's own
        // folder, 3 from its subfolder, and 2 from the folder above, which no lookup may reach.
        writeArchives(dir.path(), 2, 2);
        writeArchives(dir.file("game"), 8, 6);
        writeArchives(dir.file("game/sub"), 3, 1);
        std::string path = dir.file("game/scenario.xek5");
        EXPECT_TRUE(builder.write(path));
        EXPECT_TRUE(reader.open(path.c_str()));
        // Its size is the table's at construction.
        seenList = std::make_unique<qor::ResourceReadCheckList>(reader);
        reader.setResourceReadCheckList(seenList.get());
    }
    // Members are destroyed in reverse order, so seenList goes before reader. Clearing the pointer
    // first keeps the reader from holding one to a list that is gone.
    ~ResourceScenario() { reader.setResourceReadCheckList(nullptr); }

    // Declared first and so destroyed last, after the reader opened on a file inside it.
    TempDir dir;
    qor::XekReader reader;
    std::unique_ptr<qor::ResourceReadCheckList> seenList;
    qor::ResourceReadCheckList& seen() { return *seenList; }
};

TEST(ImageResource, OnlyWellFormedArchiveRecordsInsideTheFolderGivePictures)
{
    ScenarioBuilder s;
    struct Case {
        const char* name;
        int index;
        int width; // 0: no picture
    };
    // Each builder call gives the new resource's index, and a braced list is evaluated left to
    // right, so the ten cases get the indexes 0 to 9. The explicit length 14 (8 letters and 6 zero
    // bytes) keeps the zeros, at which a plain literal would end.
    std::vector<Case> cases = {
        {"iar", s.archiveResource("a", "image", "file-iar", "pics.iar", 0), 8},
        {"zpg", s.archiveResource("b", "image", "file-zpg", "pics.zpg", 0), 8},
        {"subfolder, any case", s.archiveResource("c", "image", "file-iar", "SUB\\Pics.IAR", 0), 3},
        {"other format", s.archiveResource("d", "image", "file-bmp", "pics.iar", 0), 0},
        {"other type", s.archiveResource("e", "sound", "file-iar", "pics.iar", 0), 0},
        {"six bytes after the name",
         s.resource("f", "image", "file-iar", std::string("pics.iar\0\0\0\0\0\0", 14)), 0},
        {"no entry", s.resource("g", "image", "file-iar", "pics.iar"), 0},
        {"missing entry", s.archiveResource("h", "image", "file-iar", "pics.iar", 7), 0},
        {"above the folder", s.archiveResource("i", "image", "file-iar", "..\\pics.iar", 0), 0},
        {"absolute", s.archiveResource("j", "image", "file-iar", "/tmp/pics.iar", 0), 0},
    };
    ResourceScenario scenario(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<zolib2::Image> image = qor::loadImageResource(&scenario.reader, c.index);
        // The width also names the archive that answered. For "..\\pics.iar" a result of 2 instead
        // of 0 would mean that the lookup had left the folder.
        EXPECT_EQ(image ? image->width : 0, c.width);
        // Every lookup that found a record marks it seen, a failed load too.
        EXPECT_TRUE(scenario.seen().isRead(c.index));
    }
    // With ten resources, index 10 is the first past the table. It gives null just as a negative
    // index or a null reader does.
    EXPECT_EQ(qor::loadImageResource(&scenario.reader, static_cast<int>(cases.size())), nullptr);
    EXPECT_EQ(qor::loadImageResource(&scenario.reader, -1), nullptr);
    EXPECT_EQ(qor::loadImageResource(nullptr, 0), nullptr);
}

TEST(ImageResource, TheCacheSharesOnePicturePerIndexWhileItIsHeld)
{
    ScenarioBuilder s;
    int picture = s.archiveResource("a", "image", "file-iar", "pics.iar", 0);
    // This format gives no picture even though the archive exists, so it stands for a load that
    // fails at a valid index.
    int broken = s.archiveResource("b", "image", "file-bmp", "pics.iar", 0);
    ResourceScenario scenario(s);

    // Without a cache every request loads its own picture.
    EXPECT_NE(qor::getImageResource(&scenario.reader, picture),
              qor::getImageResource(&scenario.reader, picture));

    qor::ImageCache cache;
    scenario.reader.setImageCache(&cache);
    std::shared_ptr<zolib2::Image> first = qor::getImageResource(&scenario.reader, picture);
    std::shared_ptr<zolib2::Image> second = qor::getImageResource(&scenario.reader, picture);
    // Needed before the comparison, since two failed loads would give two equal null pointers.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    // While held, the archive is not read again; once let go, it is.
    std::filesystem::remove(scenario.dir.file("game/pics.iar"));
    // The file is already deleted, so this pointer can only have come from the cache.
    EXPECT_EQ(qor::getImageResource(&scenario.reader, picture), first);
    // Both handles have to go, because either one keeps the picture alive. The cache does not keep
    // it alive itself: the next request has to load again and finds no archive.
    first.reset();
    second.reset();
    EXPECT_EQ(qor::getImageResource(&scenario.reader, picture), nullptr);

    EXPECT_EQ(qor::getImageResource(&scenario.reader, broken), nullptr);
    // Both indexes of the scenario, 0 and 1, have been requested by now, and the failed load has
    // not pushed the size past 2.
    EXPECT_EQ(cache.size(), 2u);
    // Index 2 is the first past the table, and 1000 would show up in the size below if the cache
    // grew to fit whatever index it is asked for.
    for (int outside : {-1, 2, 1000})
        EXPECT_EQ(qor::getImageResource(&scenario.reader, outside), nullptr);
    EXPECT_EQ(cache.size(), 2u);
    // The cache is declared after the scenario and so destroyed before it. The reader must let go
    // of it first.
    scenario.reader.setImageCache(nullptr);
}

TEST(VideoResource, PathsOfMovieFilesInsideTheFolder)
{
    ScenarioBuilder s;
    struct Case {
        const char* name;
        int index;
        const char* path; // null: no movie
    };
    // No movie file is written anywhere, so a path is given without the file having to exist. In
    // the second case the length 11 keeps the 0 byte and the ".mpg" behind it, and the path must
    // end before both.
    const Case cases[] = {
        {"mpg", s.resource("a", "video", "file-mpg", "op.mpg"), "game/op.mpg"},
        {"avi cut at its 0 byte", s.resource("b", "video", "file-avi", std::string("ed.avi\0.mpg", 11)),
         "game/ed.avi"},
        {"other format", s.resource("c", "video", "file-wmv", "op.wmv"), nullptr},
        {"other type", s.resource("d", "image", "file-mpg", "op.mpg"), nullptr},
        {"above the folder", s.resource("e", "video", "file-mpg", "..\\op.mpg"), nullptr},
    };
    ResourceScenario scenario(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal must leave the caller's string as it was, which this marker value shows.
        std::string path = "unchanged";
        EXPECT_EQ(qor::getVideoResourcePath(&scenario.reader, c.index, &path), c.path != nullptr);
        EXPECT_EQ(path, c.path ? scenario.dir.file(c.path) : "unchanged");
    }
    // A null output pointer is allowed, for callers that only ask whether there is a movie. Index
    // 5 is one past the five cases.
    EXPECT_TRUE(qor::getVideoResourcePath(&scenario.reader, 0, nullptr));
    EXPECT_FALSE(qor::getVideoResourcePath(&scenario.reader, 5, nullptr));
}

TEST(ResourceReadCheckList, TheRecordNamesSeenResourcesAndSkipsNamesNoLongerThere)
{
    ScenarioBuilder s;
    for (const char* name : {"a", "b", "", "d"})
        s.resource(name, "image", "file-iar", "x");
    ResourceScenario scenario(s);
    qor::ResourceReadCheckList& seen = scenario.seen();
    // The marks are made out of order, yet the record below lists "a" before "d", which is table
    // order. The indexes -1 and 9 lie outside the table and leave no trace.
    for (int i : {3, 0, 2, -1, 9})
        seen.markRead(i);
    zolib2::ByteArrayOutputStream out;
    seen.save(out);
    zolib2::ByteArrayOutputStream expected;
    // An empty name ends the record. Storing the nameless resource at index 2 would therefore read
    // back as the end of the list.
    for (const char* name : {"a", "d", ""}) // the nameless one cannot be stored
        zolib2::writeString(expected, name);
    ASSERT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + out.size()),
              std::vector<std::uint8_t>(expected.data(), expected.data() + expected.size()));

    zolib2::ByteArrayOutputStream stored;
    for (const char* name : {"gone", "d", "b", ""})
        zolib2::writeString(stored, name);
    // Data that follows the record in the same stream. Loading has to stop right after the empty
    // name and leave it unread.
    zolib2::writeString(stored, "next record");
    zolib2::MemoryInputStream in(stored.data(), stored.size());
    ASSERT_TRUE(seen.reset());
    ASSERT_TRUE(seen.load(in));
    // What is left is the whole next string: 4 bytes of length and the 11 characters of "next
    // record".
    EXPECT_EQ(in.remaining(), 4u + 11u);
    std::vector<bool> bits;
    for (int i = 0; i < 4; ++i)
        bits.push_back(seen.isRead(i));
    // The names "d" and "b" set indexes 3 and 1, whatever their order in the record. The earlier
    // marks on 0 and 2 are gone.
    EXPECT_EQ(bits, (std::vector<bool>{false, true, false, true}));

    // The first string takes 4 + 4 bytes, so a cut at 10 falls inside the length of the second
    // one.
    zolib2::MemoryInputStream cut(stored.data(), 10);
    EXPECT_FALSE(seen.load(cut));
}

TEST(ResourceCommands, CountBranchMarkAndCheckPictures)
{
    using namespace scripts;
    TempDir pictures;
    writeArchives(pictures.path(), 4, 4);
    // The harness's scenario lies in the temporary folder, beside `pictures`.
    std::string folder = std::filesystem::path(pictures.path()).filename().string();

    ScenarioBuilder s;
    s.archiveResource("p0", "image", "file-iar", folder + "/pics.iar", 0);
    s.archiveResource("p1", "image", "file-zpg", folder + "\\pics.zpg", 0);
    s.resource("se", "sound", "file-ogg", "se.ogg");
    s.resource("bgm", "sound", "file-ogg", "bgm.ogg");
    int loaded = s.intVariable("loaded");
    int failed = s.intVariable("failed");
    int count = s.intVariable("count");
    CodeBuilder& c = s.code();
    // Index 9 is past the four resources, so two pictures load and one fails. The script goes on
    // at "some failed" and prints "2 1".
    c.command(248, {{0, num(0)},
                    {0, num(1)},
                    {0, num(9)},
                    {1, num(loaded)},
                    {2, num(failed)},
                    {3, label("none failed")},
                    {4, label("some failed")}});
    // Negative numbers mark the paths that must not be taken, so a wrong branch shows in the
    // printed list.
    print(c, {num(-1)});
    c.end();
    c.label("some failed");
    print(c, {var(loaded), var(failed)});
    // Only 0 and 1 are seen so far, through the loads above. Index 2 is not, and 50 is past the
    // table, so the count is 2.
    c.command(232, {{0, num(count)}, {1, num(0)}, {2, num(1)}, {3, num(50)}, {3, num(2)}});
    print(c, {var(count)});
    // Without any index the condition holds, although resources 2 and 3 are still unseen.
    c.command(233, {{0, label("all seen")}, {1, label("not all")}});
    c.label("not all");
    print(c, {num(-2)});
    c.end();
    c.label("all seen");
    // Resource 2 has not been seen yet, which sends the script to "unseen".
    c.command(233, {{0, label("none failed")}, {1, label("unseen")}, {2, num(0)}, {4, num(2)}});
    c.end();
    c.label("unseen");
    c.command(234, {{0, num(2)}, {1, num(3)}, {2, num(99)}});
    // No label is given for the other outcome, so a failed check would fall through and print -3.
    // It passes because 2 and 3 have just been marked, and 99 did no harm.
    c.command(233, {{0, label("marked")}, {2, num(0)}, {3, num(2)}, {4, num(3)}, {3, num(1)}});
    print(c, {num(-3)});
    c.end();
    c.label("marked");
    print(c, {num(3)});
    c.end();
    c.label("none failed");
    print(c, {num(-4)});
    c.end();

    ScriptHarness harness(s);
    qor::XekReader& reader = harness.scenario();
    // The picture names start with the folder's own name, so they resolve only if the harness's
    // scenario lies in the same parent folder.
    ASSERT_EQ(reader.getDirectory(), std::filesystem::path(pictures.path()).parent_path().string() + "/");
    qor::ResourceReadCheckList seen(reader);
    // Loading marks the list set on the reader, while the resource executor is handed its list
    // directly. Both must be the same object for loaded pictures to count as seen.
    reader.setResourceReadCheckList(&seen);
    qor::ResourceCmdExecutor resources(&harness.variables(), &seen);
    qor::ImageResourceCmdExecutor images(&reader, &harness.variables());
    harness.decoder().registerExecutor(&resources);
    harness.decoder().registerExecutor(&images);
    ASSERT_TRUE(harness.run());
    EXPECT_EQ(harness.recorder().printed(), (std::vector<std::string>{"2 1", "2", "3"}));
    // The failed picture is reported through the variable and the branch alone, without a message
    // to the player.
    EXPECT_EQ(harness.messageBoxes().boxes().size(), 0u);
    // The list is destroyed before the harness, whose reader would otherwise still point to it.
    reader.setResourceReadCheckList(nullptr);
}

} // namespace
} // namespace velto::test
