// The message history read back as the history screen reads it: each entry
// as its codes, a voice code followed by its id.
#pragma once

#include "engine/stage/TextHistoryBuffer.h"

#include <cstdint>
#include <vector>

namespace stagetest {

using HistoryEntries = std::vector<std::vector<std::uint32_t>>;

// Entry n (0 the newest), read until a zero code.
inline std::vector<std::uint32_t> entryCodes(qor::TextHistoryBuffer& history, std::uint32_t n)
{
    std::vector<std::uint32_t> codes;
    history.selectPage(n);
    for (;;) {
        std::uint8_t b[2];
        history.read(b, 2);
        std::uint32_t code = b[0] | b[1] << 8;
        if (code == 0)
            return codes;
        codes.push_back(code);
        if (code == qor::TextHistoryBuffer::Voice) {
            std::uint8_t id[4];
            history.read(id, 4);
            codes.push_back(id[0] | id[1] << 8 | id[2] << 16 | std::uint32_t(id[3]) << 24);
        }
    }
}

// Every entry, oldest first; the last is the one being written.
inline HistoryEntries allEntries(qor::TextHistoryBuffer& history)
{
    HistoryEntries entries;
    for (std::uint32_t n = history.getPageCount(); n-- > 0;)
        entries.push_back(entryCodes(history, n));
    return entries;
}

} // namespace stagetest
