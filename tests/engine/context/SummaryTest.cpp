// Slot summaries: the thumbnail's layout and the checks on a stored one, and
// entries of other versions, revisions or sizes in a file.
#include "baselib/image/ImageBRGB.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ContextHolder.h"
#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummarizerThumbnail.h"
#include "engine/script/ContextSummary.h"
#include "engine/script/StageCapture.h"
#include "tests/support/TempDir.h"
#include "tools/context/ContextFixture.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A stage of one flat colour. Scaling cannot change such a picture, so the tests can expect exact
// pixel values at any thumbnail size.
class SolidStage : public qor::StageCapture {
public:
    SolidStage(int width, int height, std::uint32_t rgb) : width_(width), height_(height), rgb_(rgb) {}
    int getStageWidth() const override { return width_; }
    int getStageHeight() const override { return height_; }
    void paintStage(zolib2::Image& target) override
    {
        targetWidth = target.width;
        targetHeight = target.height;
        target.fillRect(0, 0, width_, height_, rgb_);
    }
    // Size of the image last handed to paintStage; 0 means that it was never called.
    int targetWidth = 0, targetHeight = 0;

private:
    int width_, height_;
    std::uint32_t rgb_;
};

Bytes written(qor::ContextSummarizer& summarizer)
{
    zolib2::ByteArrayOutputStream out;
    summarizer.write(out);
    return Bytes(out.data(), out.data() + out.size());
}

// Reads a little-endian number. The top byte is cast before the shift, since as an int a value of
// 0x80 or more would be shifted into the sign bit.
std::uint32_t u32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

TEST(ThumbnailSummary, TheStageIsScaledIntoRowsOfBgrPixels)
{
    SolidStage stage(640, 480, 0x204080);
    qor::ContextSummarizerThumbnail thumbnail(&stage, 104, 78);
    Bytes entry = written(thumbnail);
    // Two 4-byte numbers come first, then 104 * 3 = 312 bytes for each of 78 rows, which makes
    // 24336.
    ASSERT_EQ(entry.size(), 8u + 24336u);
    EXPECT_EQ(thumbnail.dataSize(), entry.size());
    EXPECT_EQ(u32(entry, 0), 312u);
    EXPECT_EQ(u32(entry, 4), 78u);
    // The stage is painted at its full size and scaled afterwards, not painted straight into the
    // small picture.
    EXPECT_EQ(stage.targetWidth, 640);
    EXPECT_EQ(stage.targetHeight, 480);
    // The lowest byte of 0x204080 comes first, so each pixel is stored as 80 40 20.
    for (std::size_t i = 8; i < entry.size(); i += 3)
        ASSERT_EQ((Bytes{entry[i], entry[i + 1], entry[i + 2]}), (Bytes{0x80, 0x40, 0x20})) << i;

    std::shared_ptr<qor::ContextSummaryItem> item;
    zolib2::MemoryInputStream in(entry.data(), entry.size());
    thumbnail.readItem(item, in);
    auto* image = dynamic_cast<qor::ContextSummaryImage*>(item.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->image->width, 104);
    // The last pixel of the last row, which would be wrong if the rows were read with another
    // length than they were written with.
    EXPECT_EQ(image->image->getPixel(103, 77), 0x204080u);

    // Sizes a scenario cannot mean take the default; without a stage there is
    // no picture.
    for (auto [x, y] : {std::pair{0, 78}, {104, -1}, {5000, 78}}) {
        qor::ContextSummarizerThumbnail odd(&stage, x, y);
        EXPECT_EQ(odd.getWidth(), 104);
        EXPECT_EQ(odd.getHeight(), 78);
    }
    qor::ContextSummarizerThumbnail blind(nullptr, 104, 78);
    // The entry keeps its two numbers, both 0, and has no pixels. Parentheses matter here:
    // Bytes{8, 0} would be two bytes instead of eight zeros.
    EXPECT_EQ(written(blind), Bytes(8, 0));
    EXPECT_EQ(blind.dataSize(), 8u);
    EXPECT_EQ(blind.currentItem(), nullptr);
}

TEST(ThumbnailSummary, AStoredPictureIsCheckedBeforeAnythingIsCopied)
{
    struct Case {
        const char* name;
        std::uint32_t rowBytes, height;
        // Bytes really written after the two numbers, independent of what those numbers announce.
        std::size_t pixels;
        bool readable;
    };
    // The readable sizes differ from 104 by 78, so a stored picture need not match the thumbnail's
    // own size. Each refused case isolates one check: 311 * 2 = 622 bytes are all there, but 311
    // is no multiple of 3. In the last case the row length is a multiple of 3, and the product of
    // both numbers wraps to 1 in 32 bits, which 16 bytes would seem to satisfy.
    const Case cases[] = {
        {"one pixel", 3, 1, 3, true},
        {"a row", 312, 1, 312, true},
        {"no row bytes", 0, 78, 0, false},
        {"no rows", 312, 0, 0, false},
        {"a part pixel per row", 311, 2, 622, false},
        {"a row short", 312, 2, 312, false},
        {"a byte short", 6, 2, 11, false},
        {"enormous", 0xFFFFFFFF, 0xFFFFFFFF, 16, false},
    };
    // Reading needs no stage, only writing does.
    qor::ContextSummarizerThumbnail thumbnail(nullptr, 104, 78);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zolib2::ByteArrayOutputStream out;
        zolib2::writeInt32(out, c.rowBytes);
        zolib2::writeInt32(out, c.height);
        Bytes pixels(c.pixels, 0x7E);
        out.write(pixels.data(), static_cast<std::uint32_t>(pixels.size()));
        zolib2::MemoryInputStream in(out.data(), out.size());
        // Starts out filled, so that a failed read is seen to clear the item and not just leave it
        // alone.
        std::shared_ptr<qor::ContextSummaryItem> item = std::make_shared<qor::ContextSummaryString>("old");
        thumbnail.readItem(item, in);
        auto* image = dynamic_cast<qor::ContextSummaryImage*>(item.get());
        EXPECT_EQ(image != nullptr, c.readable);
        if (image) {
            EXPECT_EQ(image->image->getPixel(0, 0), 0x7E7E7Eu);
        } else {
            EXPECT_EQ(item, nullptr);
        }
    }
}

// Writes a stored entry as given, whatever its size claims.
class StoredEntry : public qor::ContextSummarizer {
public:
    StoredEntry(const char* name, std::uint16_t version, std::uint16_t revision, std::string data)
        : name_(name), version_(version), revision_(revision), data_(std::move(data))
    {
    }
    const char* name() const override { return name_; }
    std::uint16_t version() const override { return version_; }
    std::uint16_t revision() const override { return revision_; }
    // Constant on purpose, while the data below have other lengths. They are still read back
    // correctly, so the size in the file must come from the bytes written.
    std::uint32_t dataSize() override { return 3; }
    void write(zolib2::OutputStream& out) override
    {
        out.write(data_.data(), static_cast<std::uint32_t>(data_.size()));
    }
    void readItem(std::shared_ptr<qor::ContextSummaryItem>&, zolib2::InputStream&) override {}
    std::shared_ptr<qor::ContextSummaryItem> currentItem() override { return nullptr; }

private:
    // Not owned: the string has to outlive the entry, which is why the long names in the test
    // below are kept in variables.
    const char* name_;
    std::uint16_t version_, revision_;
    std::string data_;
};

// The smallest possible game state, there so that the writer has something to take a snapshot of
// and save.
class OneByte : public qor::ContextHolder {
public:
    bool reset() override { return true; }
    void save(zolib2::OutputStream& out) override { out.writeByte(1); }
    bool load(zolib2::InputStream& in) override { return in.readByte() == 1; }
};

TEST(SlotSummary, EntriesOfOtherVersionsAreSkippedAndEachIsReadAsItsStoredSize)
{
    TempDir dir;
    tools::ContextFixture game(dir.path(), 0);
    // Writes a slot with one manager and reads its summary with another, the fixture's, whose own
    // summarizers decide which entries are known. The entries are passed by address, so the vector
    // must stay unchanged until the save is done.
    auto summaryOf = [&](std::vector<StoredEntry> entries) {
        qor::ContextManager writer(dir.path(), "writer");
        // The header is taken over from the reading manager so that the file counts as a save of
        // its game.
        writer.setGameHeader(game.manager().getGameHeader());
        OneByte holder;
        writer.getGameContext().add(&holder);
        // The save writes this snapshot, so it has to come after the holder is added and before
        // saveGame.
        writer.takeSnapshot();
        for (StoredEntry& entry : entries)
            writer.addSummarizer(&entry);
        EXPECT_TRUE(writer.saveGame(dir.file("written.sdt")));
        return game.manager().readFileSummary(dir.file("written.sdt"));
    };
    using namespace std::string_literals;

    std::shared_ptr<qor::ContextSummary> summary = summaryOf({
        {"date", 1, 0, "\1\2\3\4\5\6\7\x08"s},      // an older date format
        {"chapter", 1, 0, "two\0then more bytes"s}, // read as far as it needs
        {"comment", 1, 1, "newer\0"s},              // a newer revision
        {"unknown", 7, 0, "whatever it holds"s},
        {"comment", 1, 0, "plain\0"s},
    });
    ASSERT_NE(summary, nullptr);
    // Only "chapter" and the second "comment" remain, in file order. The first "comment" has the
    // right version but a newer revision, which is enough to skip it. The rest of the chapter's
    // bytes must be skipped too, or the entries after it would be read from the wrong place.
    ASSERT_EQ(summary->getEntries().size(), 2u);
    EXPECT_EQ(summary->getEntries()[0].first, "chapter");
    // The cast to a reference throws if the entry has another type, so the test fails instead of
    // following a null pointer.
    EXPECT_EQ(dynamic_cast<const qor::ContextSummaryString&>(*summary->getEntries()[0].second).text, "two");
    EXPECT_EQ(dynamic_cast<const qor::ContextSummaryString&>(*summary->getEntries()[1].second).text, "plain");

    // An entry in use that cannot be read makes the whole summary unreadable.
    EXPECT_EQ(summaryOf({{"chapter", 1, 0, "no end"s}}), nullptr);
    // These eight zeros are what a thumbnail without a stage writes, and reading them as a picture
    // fails.
    EXPECT_EQ(summaryOf({{"thumbnail", 1, 0, std::string(8, '\0')}}), nullptr);
    // A slot without entries gives an empty summary; null is kept for one that cannot be read.
    EXPECT_NE(summaryOf({}), nullptr);

    // Entry names are bounded as every saved string is; a longer one ends
    // the summary instead of being read to its end.
    const std::string longest(zolib2::MaxSavedStringLength, 'n');
    // One character over the limit. Both names are unknown and would be skipped alike, so the
    // length alone makes the difference.
    const std::string tooLong = longest + 'n';
    EXPECT_NE(summaryOf({{longest.c_str(), 7, 0, "x"s}}), nullptr);
    EXPECT_EQ(summaryOf({{tooLong.c_str(), 7, 0, "x"s}}), nullptr);
}

} // namespace
} // namespace velto::test
