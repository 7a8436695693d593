/*
 * Lays out a whole archive in memory in one pass. Sounds queue up through add, and build writes
 * the header, reserves the zeroed entry table, then appends each body and fills in its table slot
 * once its offset is known. Forced fields change only the number written, while the layout follows
 * headerSize, stride and the real body sizes.
 */
#include "tools/sound/WarWriter.h"

#include "tools/archives/ByteWriter.h"

namespace velto::tools {

int WarWriter::add(WarSound sound)
{
    sounds_.push_back(std::move(sound));
    return static_cast<int>(sounds_.size() - 1);
}

std::vector<std::uint8_t> WarWriter::build() const
{
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    putU32(out, headerSizeField.value_or(headerSize));
    putU32(out, count.value_or(static_cast<std::uint32_t>(sounds_.size())));
    putU32(out, stride);
    // headerSize counts from offset 8, so the default 8 puts the table at 16. With two entries of
    // stride 24 the table ends at 64, where the first body starts.
    const std::size_t table = 8 + std::size_t{headerSize};
    const std::size_t tableEnd = table + sounds_.size() * std::size_t{stride};
    // The max keeps the header whole when a small headerSize would end the table inside it.
    out.resize(std::max(out.size(), tableEnd), 0);
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        const WarSound& s = sounds_[i];
        std::vector<std::uint8_t> body;
        if (s.type == WarSound::Ogg) {
            body = s.ogg;
        } else {
            std::vector<std::uint8_t> fmt = s.format.bytes();
            putU32(body, s.formatSize.value_or(static_cast<std::uint32_t>(fmt.size())));
            putU32(body, s.sampleLength.value_or(static_cast<std::uint32_t>(s.data.size())));
            body.insert(body.end(), fmt.begin(), fmt.end());
            body.insert(body.end(), s.data.begin(), s.data.end());
        }
        // Offsets count from the start of the archive, so this must be read before the body is
        // appended.
        auto at = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), body.begin(), body.end());
        std::vector<std::uint8_t> entry;
        putU32(entry, s.dataOffset.value_or(at));
        putU32(entry, s.dataLength.value_or(static_cast<std::uint32_t>(body.size())));
        putU32(entry, s.loopStart);
        putU32(entry, s.loopEnd);
        putU32(entry, static_cast<std::uint32_t>(s.loopCount));
        // A streamed Ogg entry gives 2 | 0x100 = 0x102.
        putU32(entry, s.typeAndFlags.value_or(s.type | (s.preferStreaming ? 0x100u : 0u)));
        std::copy(entry.begin(), entry.end(), out.begin() + static_cast<std::ptrdiff_t>(table + i * stride));
    }
    return out;
}

} // namespace velto::tools
