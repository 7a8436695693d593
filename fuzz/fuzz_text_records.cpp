// Reads arbitrary bytes as the saved record of the message frame, the message
// history, the wait mark, the text feeder or the text commands (picked by the
// first byte), then uses what was loaded: the frame lays text out, the history
// is written and read page by page, the mark is placed in a text area. A
// record that loads must save and load again to the same bytes.
#include "baselib/stream/MemoryInputStream.h"
#include "engine/stage/TextCmdExecutor.h"
#include "engine/stage/TextFeeder.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextHistoryBuffer.h"
#include "engine/stage/TextWaitMark.h"
#include "tools/stage/TextRecordSamples.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using velto::tools::recordOf;

template <typename Holder> bool loadFrom(Holder& holder, const std::uint8_t* data, std::size_t size)
{
    zolib2::MemoryInputStream in(data, size);
    return holder.load(in);
}

template <typename Holder> void checkRoundTrip(Holder& holder)
{
    velto::tools::Record first = recordOf(holder);
    if (!loadFrom(holder, first.data(), first.size()) || recordOf(holder) != first)
        std::abort();
}

struct Stage {
    qor::TextHistoryBuffer history;
    qor::TextFrame frame{nullptr, &history, std::make_unique<velto::tools::BlankGlyphGenerator>()};
    qor::TextWaitMark mark{nullptr};
    qor::TextFeeder feeder{&frame, nullptr};
    qor::TextCmdExecutor commands{&frame, nullptr};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Stage stage;
    if (size == 0)
        return 0;
    const std::uint8_t* record = data + 1;
    std::size_t length = size - 1;
    switch (data[0] % 5) {
    case 0:
        if (loadFrom(stage.frame, record, length)) {
            checkRoundTrip(stage.frame);
            for (std::uint16_t code : {0x82A0, 0x0A, 0x41, 0x8140})
                stage.frame.eat(code);
            stage.frame.tab();
            stage.frame.addRubyText("\x8a\xbf", "\x82\xa9\x82\xf1");
        }
        break;
    case 1:
        if (loadFrom(stage.history, record, length)) {
            checkRoundTrip(stage.history);
            std::uint8_t bytes[512];
            for (std::uint32_t n = 0; n <= stage.history.getPageCount(); ++n) {
                stage.history.selectPage(n);
                stage.history.read(bytes, sizeof bytes);
            }
            stage.history.putString("\x82\xa0\x82\xa2");
            stage.history.endEntry();
        }
        break;
    case 3:
        if (loadFrom(stage.feeder, record, length)) {
            checkRoundTrip(stage.feeder);
            stage.feeder.interval();
        }
        break;
    case 4:
        if (loadFrom(stage.commands, record, length))
            checkRoundTrip(stage.commands);
        break;
    default:
        if (loadFrom(stage.mark, record, length)) {
            checkRoundTrip(stage.mark);
            stage.mark.setOwner(&stage.frame);
            stage.mark.show();
            stage.mark.hide();
        }
        break;
    }
    return 0;
}
