// Game and system context files: byte-exact round trips with and without a
// key, loads that return to the page start, summaries read alone, and
// broken files refused without touching the state or the file.
#include "baselib/image/Image.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/InputStream.h"
#include "engine/script/ContextCollector.h"
#include "engine/script/ContextHolder.h"
#include "engine/script/ContextSummary.h"
#include "tests/engine/context/ScriptGame.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/TempDir.h"
#include "tools/context/ContextFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace velto::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using tools::ContextFixture;

// Any nonzero value would do here: a key of 0 stores the records as they are, so the tests need
// one that really changes the bytes.
constexpr std::uint8_t Key = 0x5A;

// A missing file reads as no bytes, so a comparison with real content fails as an ordinary
// expectation.
Bytes bytesOf(const std::string& path)
{
    return std::filesystem::exists(path) ? readFileBytes(path) : Bytes{};
}

// Where the holders' records begin, found by walking the layout the way a
// reader of the format would: header, count, (name, u16, u16, u32 size, data).
std::size_t stateOffset(const Bytes& file)
{
    // The header ends at its first zero byte, and the 1 steps over that byte to the summary count.
    std::size_t at = std::find(file.begin(), file.end(), 0) - file.begin() + 1;
    // Numbers are stored with the low byte first: the bytes 2, 1, 0, 0 give 2 + 256 = 258.
    auto u32 = [&](std::size_t p) {
        return file[p] | file[p + 1] << 8 | file[p + 2] << 16 | file[p + 3] << 24;
    };
    std::uint32_t count = u32(at);
    at += 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        at = std::find(file.begin() + at, file.end(), 0) - file.begin() + 1;
        at += 4;
        // This steps over the size field and the data it announces: a size of 10 moves on by 14
        // bytes. After the last summary the position is the first record byte.
        at += 4 + u32(at);
    }
    return at;
}

std::string text(const qor::ContextSummary& summary, const std::string& name)
{
    auto* item = dynamic_cast<const qor::ContextSummaryString*>(summary.find(name));
    return item ? item->text : "<none>";
}

// The parameter is the key. Tests on this fixture run once with 0, which leaves the records plain,
// and once with Key.
class ContextFileKeys : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(ContextFileKeys, SaveLoadSaveGivesTheSameBytes)
{
    TempDir dir;
    ContextFixture game(dir.path(), GetParam());
    qor::ContextManager& manager = game.manager();
    game.play(7);
    // saveGame writes this snapshot and not the live state, so it has to follow play(7) for the
    // file to hold 7.
    manager.takeSnapshot();
    // The comment goes into the summaries and not into the records, so it can be set after the
    // snapshot and still reach the file.
    game.comment().setText("at the gate");
    std::string first = dir.file("save01.sdt");
    ASSERT_TRUE(manager.saveGame(first));
    ASSERT_TRUE(manager.saveSystemContext());
    Bytes saved = bytesOf(first);
    Bytes system = bytesOf(manager.getSystemContextFile());

    // Both the live state and the snapshot move on to 9, so the 7 found after the load can only
    // come from the file.
    game.play(9);
    manager.takeSnapshot();
    ASSERT_TRUE(manager.loadGame(first));
    EXPECT_EQ(game.variables().getInt(game.intA), 7);
    EXPECT_EQ(game.chapter().getText(), "chapter 7");
    // A successful save clears the comment, so it must be typed again for the two files to match.
    game.comment().setText("at the gate");
    std::string second = dir.file("save02.sdt");
    // No snapshot is taken after the load. Equal bytes therefore show that the load itself made
    // the loaded page the one to save. The fixture's fixed file time keeps the date from
    // differing.
    ASSERT_TRUE(manager.saveGame(second));
    EXPECT_EQ(bytesOf(second), saved);

    game.seen().reset();
    // Clearing the live values first proves that they come back from the system file. It was saved
    // after play(7) and before play(9), and play stores twice its number, hence 14 and not 18.
    game.variables().setInt(game.systemInt, 0);
    ASSERT_TRUE(manager.loadSystemContext());
    EXPECT_EQ(game.variables().getInt(game.systemInt), 14);
    ASSERT_TRUE(manager.saveSystemContext());
    EXPECT_EQ(bytesOf(manager.getSystemContextFile()), system);
}

// Records three bytes and notes how many the stream said were left.
class SizeProbe : public qor::ContextHolder {
public:
    bool reset() override { return true; }
    void save(zolib2::OutputStream& out) override { out.write("abc", 3); }
    bool load(zolib2::InputStream& in) override
    {
        // The count is taken before the read; afterwards it would be three lower.
        left = in.remaining();
        char bytes[3];
        return in.read(bytes, 3) == 3;
    }
    std::size_t left = 0;
};

// Holders refuse counts their bytes cannot hold only if the scrambled and
// strict streams around the records pass the size on.
TEST_P(ContextFileKeys, HoldersAreToldHowManyRecordBytesAreLeft)
{
    qor::ContextCollector context;
    context.setKey(GetParam());
    SizeProbe first, second;
    context.add(&first);
    context.add(&second);
    // The snapshot calls save on the holders in the order they were added. With two probes it is
    // six bytes long, "abc" twice.
    context.takeSnapshot();
    zolib2::ByteArrayOutputStream stored;
    ASSERT_TRUE(context.writeSnapshot(stored));
    ASSERT_TRUE(context.readRecords(stored.data(), stored.size()));
    // The first holder sees its own three bytes and the three of the one behind it, the second
    // only its own. The numbers must be the same with and without a key.
    EXPECT_EQ(first.left, 6u);
    EXPECT_EQ(second.left, 3u);
}

INSTANTIATE_TEST_SUITE_P(Keys, ContextFileKeys, ::testing::Values(0, Key));

TEST(ContextFile, OnlyTheRecordsAreScrambledAndOnlyTheSameKeyReadsThem)
{
    TempDir plainDir, keyedDir;
    ContextFixture plain(plainDir.path(), 0);
    ContextFixture keyed(keyedDir.path(), Key);
    // Both games play the same number, so their states are equal and a difference between the
    // files can come only from the key.
    for (ContextFixture* game : {&plain, &keyed}) {
        game->play(3);
        game->manager().takeSnapshot();
        ASSERT_TRUE(game->manager().saveGame(game->manager().getContextDirectory() + "/save00.sdt"));
        ASSERT_TRUE(game->manager().saveSystemContext());
    }
    Bytes plainFile = bytesOf(plainDir.file("save00.sdt"));
    Bytes keyedFile = bytesOf(keyedDir.file("save00.sdt"));
    // The offset is worked out on the plain file and used for both. That holds because the header
    // and the summaries are not scrambled and the records keep their length.
    std::size_t state = stateOffset(plainFile);
    // The equal size must be settled first: the comparisons below run through both files by the
    // length of the plain one.
    ASSERT_EQ(plainFile.size(), keyedFile.size());
    EXPECT_TRUE(std::equal(plainFile.begin(), plainFile.begin() + state, keyedFile.begin()));
    const qor::ContextCollector& snapshot = plain.manager().getGameContext();
    ASSERT_EQ(plainFile.size() - state, snapshot.getSnapshot().size());
    // With key 0 the records on disk are the snapshot byte for byte. The keyed file is held
    // against the same bytes and must differ.
    EXPECT_EQ(std::memcmp(plainFile.data() + state, snapshot.getSnapshot().data(), plainFile.size() - state),
              0);
    EXPECT_NE(std::memcmp(keyedFile.data() + state, snapshot.getSnapshot().data(), keyedFile.size() - state),
              0);

    Bytes plainSystem = bytesOf(plain.manager().getSystemContextFile());
    Bytes keyedSystem = bytesOf(keyed.manager().getSystemContextFile());
    std::string header = plain.manager().getSystemHeader();
    // This guards the range built on the next line, which reaches one byte past the header to take
    // in its closing zero.
    ASSERT_GT(keyedSystem.size(), header.size() + 1);
    EXPECT_EQ(std::string(keyedSystem.begin(), keyedSystem.begin() + header.size() + 1), header + '\0');
    EXPECT_NE(plainSystem, keyedSystem);

    // Each file is read by a game with its own key only; both summaries read.
    EXPECT_FALSE(plain.manager().loadGame(keyedDir.file("save00.sdt")));
    EXPECT_FALSE(keyed.manager().loadGame(plainDir.file("save00.sdt")));
    EXPECT_NE(plain.manager().readFileSummary(keyedDir.file("save00.sdt")), nullptr);
    // A third game in a different folder reads the keyed file, so it is the key that counts and
    // not the game that wrote it.
    TempDir otherDir;
    ContextFixture other(otherDir.path(), Key);
    EXPECT_TRUE(other.manager().loadGame(keyedDir.file("save00.sdt")));
    EXPECT_EQ(other.variables().getInt(other.intA), 3);
}

TEST(ContextFile, ALoadReturnsToTheStartOfThePageAndRunsItAgain)
{
    using namespace scripts;
    ScenarioBuilder s;
    int a = s.intVariable("a");
    CodeBuilder& c = s.code();
    c.label("start");
    c.command(EvaluateIf, {{1, tools::binary(var(a), num(1), Op::AddAssign)}});
    // The snapshot is taken here with a at 1. The 10 added afterwards is not part of it, although
    // the save happens when the script has already ended.
    c.command(PageStart::Code);
    c.command(EvaluateIf, {{1, tools::binary(var(a), num(10), Op::AddAssign)}});
    print(c, {var(a)});
    c.end();

    TempDir dir;
    ScriptGame first(s, dir.path());
    ASSERT_TRUE(first.harness.run());
    EXPECT_EQ(first.harness.recorder().printed(), (std::vector<std::string>{"11"}));
    ASSERT_TRUE(first.manager.saveGame(dir.file("save00.sdt")));

    ScriptGame second(s, dir.path());
    ASSERT_TRUE(second.manager.loadGame(dir.file("save00.sdt")));
    // The value is 1 and not 11 because the file holds the page start. Running the page again adds
    // the 10 and prints the same 11.
    EXPECT_EQ(second.harness.variables().getInt(a), 1);
    qor::Decoder& decoder = second.harness.decoder();
    // Called directly, loadGame restores the reading position but is not relied on to run the
    // script, so the test starts the decoder from the place the load left.
    ASSERT_TRUE(decoder.start(decoder.getCodeReader().getPosition()));
    second.harness.pump(1000);
    EXPECT_EQ(second.harness.recorder().printed(), (std::vector<std::string>{"11"}));
}

TEST(ContextFile, SummariesAreReadWithoutLoadingTheGame)
{
    TempDir dir;
    ContextFixture game(dir.path(), Key);
    game.play(5);
    game.manager().takeSnapshot();
    game.comment().setText("note");
    std::string slot;
    ASSERT_TRUE(game.manager().makeSlotPath(slot, 4));
    ASSERT_TRUE(game.manager().saveGame(slot));
    // The live game moves on to 6 and forgets what it has seen. If reading the summary loaded
    // anything, the checks further down would find 5 or resources marked as read.
    game.play(6);
    game.seen().reset();

    std::shared_ptr<qor::ContextSummary> summary = game.manager().readSlotSummary(4);
    ASSERT_NE(summary, nullptr);
    std::vector<std::string> names;
    for (const auto& entry : summary->getEntries())
        names.push_back(entry.first);
    // The entries come back in the order they stand in the file. The broken-file test below relies
    // on "date" being the first.
    EXPECT_EQ(names, (std::vector<std::string>{"date", "chapter", "comment", "thumbnail"}));
    EXPECT_EQ(text(*summary, "chapter"), "chapter 5");
    EXPECT_EQ(text(*summary, "comment"), "note");
    auto* date = dynamic_cast<const qor::ContextSummaryDate*>(summary->find("date"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->fileTime(), ContextFixture::FixedFileTime);
    auto* thumbnail = dynamic_cast<const qor::ContextSummaryImage*>(summary->find("thumbnail"));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->image->width, 16);
    EXPECT_EQ(thumbnail->image->height, 12);

    EXPECT_EQ(game.variables().getInt(game.intA), 6);
    EXPECT_EQ(game.chapter().getText(), "chapter 6");
    for (int i = 0; i < game.reader().getResourceCount(); ++i)
        EXPECT_FALSE(game.seen().isRead(i));
    // A slot without a file gives null, so a caller has to test the result before using it.
    EXPECT_EQ(game.manager().readSlotSummary(5), nullptr);

    // The summary of the game as it is now, for the screen that saves it.
    game.comment().setText("typed");
    // This summary is built from the game as it stands: it says chapter 6 although the last
    // snapshot was taken at 5, and it carries the comment not yet saved.
    std::shared_ptr<qor::ContextSummary> current = game.manager().makeCurrentSummary();
    ASSERT_EQ(current->getEntries().size(), 4u);
    EXPECT_EQ(text(*current, "chapter"), "chapter 6");
    EXPECT_EQ(text(*current, "comment"), "typed");
    EXPECT_NE(dynamic_cast<const qor::ContextSummaryImage*>(current->find("thumbnail")), nullptr);
}

TEST(ContextFile, BrokenGameFilesAreRefusedAndLeaveTheGameAndTheFileAsTheyWere)
{
    TempDir dir;
    ContextFixture game(dir.path(), Key);
    qor::ContextManager& manager = game.manager();
    game.play(3);
    manager.takeSnapshot();
    // The position is noted while the decoder still stands at the snapshot, to check later that a
    // failed load went back there.
    std::uint32_t pagePosition = game.decoder().getCodeReader().getPosition();
    std::string good = dir.file("good.sdt");
    ASSERT_TRUE(manager.saveGame(good));
    const Bytes valid = bytesOf(good);
    const std::size_t state = stateOffset(valid);
    // The 1 counts the zero that ends the header, so this is the offset of the summary count.
    const std::size_t header = manager.getGameHeader().size() + 1;

    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        bool reachesRecords; // the holders were touched and go back to the page
        bool summaryReadable;
    };
    auto truncate = [](std::size_t n) { return [n](Bytes& b) { b.resize(n); }; };
    // The size row finds its byte by adding up the first summary: 4 for the count, 5 for "date"
    // with its zero, 4 for two short numbers, then 3 to the highest byte of the size. 0x7F there
    // announces about two billion bytes. Damage before the records must be found before a holder
    // is touched; damage within them cannot be.
    const Case cases[] = {
        {"empty", truncate(0), false, false},
        {"inside the header", truncate(header / 2), false, false},
        {"before the count", truncate(header), false, false},
        {"inside the summaries", truncate(header + 20), false, false},
        {"at the records", truncate(state), true, true},
        {"inside the records", truncate(state + (valid.size() - state) / 2), true, true},
        {"one byte short", truncate(valid.size() - 1), true, true},
        {"another title", [](Bytes& b) { b[5] ^= 0x20; }, false, false},
        {"100 summaries", [&](Bytes& b) { b[header] = 100; }, false, false},
        {"a summary size past the end", [&](Bytes& b) { b[header + 4 + 5 + 4 + 3] = 0x7F; }, false, false},
        {"a record's tag", [&](Bytes& b) { b[state] ^= 0xFF; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Damage is done to a fresh copy, so one case does not carry over into the next and valid
        // stays available for comparison.
        Bytes broken = valid;
        c.damage(broken);
        std::string path = dir.write("broken.sdt", broken);
        game.play(4); // the live state moves past the page
        EXPECT_FALSE(manager.loadGame(path));
        EXPECT_EQ(bytesOf(path), broken);
        // The snapshot was taken at 3 and the live game stands at 4. A file refused early leaves
        // 4; one that fails among its records sends the holders back to 3, never to a half-loaded
        // mix.
        int expected = c.reachesRecords ? 3 : 4;
        EXPECT_EQ(game.variables().getInt(game.intA), expected);
        EXPECT_EQ(game.chapter().getText(), "chapter " + std::to_string(expected));
        if (c.reachesRecords) {
            EXPECT_EQ(game.decoder().getCodeReader().getPosition(), pagePosition);
        }
        EXPECT_EQ(manager.readFileSummary(path) != nullptr, c.summaryReadable);
        EXPECT_EQ(bytesOf(good), valid);
    }
    EXPECT_FALSE(manager.loadGame(dir.file("missing.sdt")));
    EXPECT_EQ(manager.readFileSummary(dir.file("missing.sdt")), nullptr);
    // The path of a folder exists but cannot be read as a save, and must give null like a missing
    // file.
    EXPECT_EQ(manager.readFileSummary(dir.path()), nullptr);
    // The page the failed loads went back to is still the one a save writes.
    ASSERT_TRUE(manager.saveGame(dir.file("again.sdt")));
    EXPECT_EQ(bytesOf(dir.file("again.sdt")), valid);
}

TEST(ContextFile, ABrokenSystemFileStartsAfreshAndIsKeptAside)
{
    TempDir dir;
    ContextFixture game(dir.path(), Key);
    qor::ContextManager& manager = game.manager();
    game.play(2);
    ASSERT_TRUE(manager.saveSystemContext());
    const std::string path = manager.getSystemContextFile();
    const Bytes valid = bytesOf(path);
    const std::size_t header = manager.getSystemHeader().size() + 1;

    // The first three are cut or altered copies of a good file. The last is a whole file written
    // with key 0, which a game with a key must refuse.
    const std::pair<const char*, Bytes> cases[] = {
        {"truncated", Bytes(valid.begin(), valid.end() - 1)},
        {"header only", Bytes(valid.begin(), valid.begin() + header)},
        {"another title",
         [&] {
             Bytes b = valid;
             b[0] ^= 1;
             return b;
         }()},
        {"plain records",
         [&] {
             TempDir plainDir;
             ContextFixture plain(plainDir.path(), 0);
             plain.play(2);
             plain.manager().saveSystemContext();
             return bytesOf(plain.manager().getSystemContextFile());
         }()},
    };
    for (const auto& [name, broken] : cases) {
        SCOPED_TRACE(name);
        // The file is written again for each case, because the failed load before it moved the
        // file away.
        dir.write(ContextFixture::SystemFileName, broken);
        // This leaves the system variable at 10 and marks a resource as seen, so the zero and the
        // empty marks below show a real reset and not an untouched start.
        game.play(5);
        EXPECT_FALSE(manager.loadSystemContext());
        EXPECT_EQ(game.variables().getInt(game.systemInt), 0);
        for (int i = 0; i < game.reader().getResourceCount(); ++i)
            EXPECT_FALSE(game.seen().isRead(i));
        EXPECT_FALSE(std::filesystem::exists(path));
        // The refused file survives under the added ".bad" with its bytes unchanged. An older one
        // of that name is replaced, as the cases follow each other in one folder.
        EXPECT_EQ(bytesOf(path + ".bad"), broken);
    }
    // A first run has no file: nothing is kept aside, the result is false.
    std::filesystem::remove(path + ".bad");
    EXPECT_FALSE(manager.loadSystemContext());
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

TEST(ContextFile, SeenResourcesAndSystemVariablesSurviveInTheSystemFile)
{
    TempDir dir;
    {
        ContextFixture game(dir.path(), Key);
        game.play(1);
        // Looking the resource up is enough to mark it as seen; nothing has to be shown or played.
        game.reader().getResource(ContextFixture::Movie);
        game.manager().takeSnapshot();
        // play marked resource 1 seen, the lookup resource 3.
        ASSERT_TRUE(game.manager().saveSystemContext());
    }
    ContextFixture game(dir.path(), Key);
    ASSERT_TRUE(game.manager().loadSystemContext());
    // play(1) stores twice its number, so 2 is the value from the file and not the 0 of a new
    // game.
    EXPECT_EQ(game.variables().getInt(game.systemInt), 2);
    EXPECT_FALSE(game.seen().isRead(ContextFixture::PictureIar));
    EXPECT_TRUE(game.seen().isRead(ContextFixture::PictureZpg));
    EXPECT_FALSE(game.seen().isRead(ContextFixture::Sound));
    EXPECT_TRUE(game.seen().isRead(ContextFixture::Movie));
}

TEST(ContextFile, ASaveBeforeTheFirstSnapshotOrIntoNoFolderWritesNothing)
{
    TempDir dir;
    ContextFixture game(dir.path(), 0);
    qor::ContextManager& manager = game.manager();
    // An older save already stands at the path, so the test can tell a refused save from one that
    // emptied or replaced the file.
    std::string path = dir.write("save00.sdt", std::string("old"));
    game.comment().setText("kept");
    EXPECT_FALSE(manager.saveGame(path));
    EXPECT_EQ(bytesOf(path), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(game.comment().getText(), "kept");

    // The reset supplies the first snapshot. From here on a save can fail only because of its
    // path, which the next line tries with a folder that does not exist.
    manager.resetGame();
    EXPECT_FALSE(manager.saveGame(dir.file("missing/save01.sdt")));
    EXPECT_EQ(game.comment().getText(), "kept");
    ASSERT_TRUE(manager.saveGame(path));
    // The comment is used up by a save that succeeds and by no other. The two failures above kept
    // it for another try, and the second good save below finds it empty.
    EXPECT_EQ(game.comment().getText(), "");
    EXPECT_EQ(text(*manager.readFileSummary(path), "comment"), "kept");
    ASSERT_TRUE(manager.saveGame(path));
    EXPECT_EQ(text(*manager.readFileSummary(path), "comment"), "");
    // The scenario, its two archives and the save: no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);
}

} // namespace
} // namespace velto::test
