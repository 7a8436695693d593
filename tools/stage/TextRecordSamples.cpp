/*
 * Produces serialized records of the text classes by driving real objects and saving them. Each
 * sample function starts with the record of a new object, then changes that same object and
 * records it again, so the order of the calls decides what each record holds. Frames and histories
 * are brought into shape through their own methods, as is the wait mark. The feeder and the
 * commands instead load a hand-written stream and are saved back. Frames get a
 * BlankGlyphGenerator, so their layout needs no real fonts.
 */
#include "tools/stage/TextRecordSamples.h"

#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/stage/TextCmdExecutor.h"
#include "engine/stage/TextFeeder.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextHistoryBuffer.h"
#include "engine/stage/TextWaitMark.h"

#include <algorithm>
#include <memory>

namespace velto::tools {

// Takes the height without its sign, then clamps it: -24 becomes 24, 0 becomes 1 and 1000 becomes
// 256. The line height, ascent and glyph metrics are all worked out from the result.
void BlankGlyphGenerator::setLogFont(const LogFont& font)
{
    // Sizes from saves are unchecked; keep the metrics small and positive.
    height_ = std::clamp(font.height < 0 ? -font.height : font.height, 1, 256);
    vertical_ = font.vertical != 0;
}

// Codes from 0x100 up get the full height and lower ones half of it, rounded down: at height 16,
// 0x82A0 gives 16 and 0x41 gives 8.
BlankGlyphGenerator::GlyphAdvance BlankGlyphGenerator::loadGlyphMetrics(std::uint16_t code)
{
    return code >= 0x100 ? GlyphAdvance{0, height_, 0} : GlyphAdvance{0, height_ / 2, 0};
}

namespace {

std::unique_ptr<qor::TextFrame> blankFrame(qor::TextHistoryBuffer* history)
{
    return std::make_unique<qor::TextFrame>(nullptr, history, std::make_unique<BlankGlyphGenerator>());
}

// "あいう" and a line end, `lines` times, each page ended by a separator.
void writePages(qor::TextFrame& frame, int pages, int lines)
{
    // The codes are Shift_JIS, passed as whole 16-bit values. Each line feeds four codes, so 3
    // pages of 2 lines make 24.
    for (int p = 0; p < pages; ++p) {
        for (int l = 0; l < lines; ++l) {
            for (std::uint16_t code : {0x82A0, 0x82A2, 0x82A4})
                frame.eat(code);
            frame.eat(0x0A);
        }
        frame.clearPage();
    }
}

// The holder's record after it loaded `written`: the bytes are the holder's
// own, whatever the writer got wrong.
template <typename Holder> Record reloaded(Holder& holder, const zolib2::ByteArrayOutputStream& written)
{
    zolib2::MemoryInputStream in(written.data(), written.size());
    // A refused load gives an empty record rather than the holder's state, and the callers add it
    // to their list all the same.
    return holder.load(in) ? recordOf(holder) : Record{};
}

} // namespace

std::vector<Record> sampleTextFrameRecords()
{
    std::vector<Record> records;
    auto frame = blankFrame(nullptr);
    records.push_back(recordOf(*frame));

    frame->setFrame(20, 300, 8, 6, 600, 140, -1, qor::TextFrame::SetAll);
    frame->setVertical(true);
    // Works on a copy of the frame's current font, so the fields not set here keep their values
    // when it is handed back.
    qor::TextArea::LogFont font = *frame->getFont();
    font.height = 24;
    font.edgeMode = 2;
    frame->setFont(font);
    frame->setFaceColor(0xFFEEDD);
    frame->setEdgeColor(0x102030);
    frame->setLineSpacing(6);
    frame->setAlignment(3);
    frame->addTabStop(64);
    frame->addTabStop(128);
    frame->setPageIndent(32);
    records.push_back(recordOf(*frame));
    return records;
}

std::vector<Record> sampleTextHistoryRecords()
{
    std::vector<Record> records;
    // Declared before the frame that is given its address, so it is destroyed after that frame.
    qor::TextHistoryBuffer history;
    records.push_back(recordOf(history));

    auto frame = blankFrame(&history);
    writePages(*frame, 3, 2);
    const std::uint8_t voice[4] = {0x39, 0x30, 0, 0};
    history.putCodeWithData(qor::TextHistoryBuffer::Voice, voice, 4, false);
    // One more character after the last page separator, with no line end, so the second record is
    // taken in the middle of a page.
    frame->eat(0x82A0);
    records.push_back(recordOf(history));

    // Comes on top of the earlier pages: 200 pages of 4 lines feed 3200 more codes into the same
    // history.
    writePages(*frame, 200, 4);
    history.setEnabled(false);
    records.push_back(recordOf(history));
    return records;
}

std::vector<Record> sampleTextWaitMarkRecords()
{
    std::vector<Record> records;
    qor::TextWaitMark mark(nullptr);
    records.push_back(recordOf(mark));
    mark.setRelativePosition(2, 0, 4, -2);
    mark.addFrame(0, 500);
    mark.addFrame(1, 250);
    records.push_back(recordOf(mark));
    // The mark still has the relative placement and the two added frames behind it; only the
    // placement call is new for the third record.
    mark.setAbsolutePosition(480, 80);
    records.push_back(recordOf(mark));
    return records;
}

std::vector<Record> sampleTextFeederRecords()
{
    std::vector<Record> records;
    qor::TextFeeder feeder(nullptr, nullptr);
    records.push_back(recordOf(feeder));
    zolib2::ByteArrayOutputStream out;
    // charWait 20, speedLevel 4, then the pairs {0, 3} and {30, 6}.
    for (std::uint16_t v : {20, 4})
        zolib2::writeInt16(out, v);
    // The number of pairs, not of values: it must match the four 16-bit values written next.
    zolib2::writeInt32(out, 2);
    for (std::uint16_t v : {0, 3, 30, 6})
        zolib2::writeInt16(out, v);
    records.push_back(reloaded(feeder, out));
    return records;
}

std::vector<Record> sampleTextCmdRecords()
{
    std::vector<Record> records;
    qor::TextCmdExecutor commands(nullptr, nullptr);
    records.push_back(recordOf(commands));
    zolib2::ByteArrayOutputStream out;
    out.writeByte(0);
    // The count of font entries that follow, one for each height in the loop below; change both
    // together.
    zolib2::writeInt32(out, 2);
    qor::TextArea::LogFont font = qor::TextArea::defaultFont(16);
    for (int height : {16, 24}) {
        // One font is reused, so the two entries differ only in height. Each is followed by two
        // 32-bit colours.
        font.height = height;
        auto bytes = font.toBytes();
        out.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        zolib2::writeInt32(out, 0xFFFFFF);
        zolib2::writeInt32(out, 0x000000);
    }
    // An absolute pen position of 40 with a wrap offset of 8.
    for (std::uint32_t v : {1, 40, 8})
        zolib2::writeInt32(out, v);
    records.push_back(reloaded(commands, out));
    return records;
}

} // namespace velto::tools
