/*
 * Serialises pictures into an archive in memory: build reserves the offset table, then appends
 * what entry returns for each picture and fills in its offset. Values forced in a ZpgPicture are
 * written as given, without being compared with the real sizes.
 */
#include "tools/archives/ZpgWriter.h"

#include "tools/archives/ByteWriter.h"
#include "tools/archives/LzEncoder.h"

namespace velto::tools {

std::vector<std::uint8_t> ZpgWriter::entry(const ZpgPicture& p)
{
    // Given data is stored as it is; compressed then only sets the flag.
    std::vector<std::uint8_t> data = p.data ? *p.data : p.compressed ? lzCompress(p.pixels) : p.pixels;
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>((p.otherFlags & ~0x02) | (p.compressed ? 0x02 : 0x00)));
    out.insert(out.end(), 3, 0);
    putU32(out, p.indexed);
    putU32(out, p.decodedSize.value_or(static_cast<std::uint32_t>(p.pixels.size())));
    putU32(out, p.prefixSize.value_or(static_cast<std::uint32_t>(p.prefix.size())));
    putU32(out, p.dataSize.value_or(static_cast<std::uint32_t>(data.size())));
    putU32(out, static_cast<std::uint32_t>(p.originX));
    putU32(out, static_cast<std::uint32_t>(p.originY));
    putU32(out, static_cast<std::uint32_t>(p.width));
    putU32(out, static_cast<std::uint32_t>(p.height));
    putU16(out, p.type);
    putU16(out, p.bytesPerPixel);
    putU16(out, p.pitch);
    // Brings the header to 48 bytes: 4 for the flags, 32 of u32 fields, 6 of u16 fields and these
    // 6 zeros.
    out.insert(out.end(), 6, 0);
    out.insert(out.end(), p.prefix.begin(), p.prefix.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> ZpgWriter::build() const
{
    auto n = static_cast<std::uint32_t>(pictures_.size());
    std::vector<std::uint8_t> out = {'Z', 'P', 'G', '0'};
    putU32(out, count.value_or(n));
    // Magic and count take 8 bytes, so two pictures give tableEnd = 16, and the first offset is 0.
    // A forced count leaves the table size alone.
    std::size_t tableEnd = 8 + 4 * std::size_t{n};
    out.resize(tableEnd, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        setU32(out, 8 + 4 * i, static_cast<std::uint32_t>(out.size() - tableEnd));
        std::vector<std::uint8_t> e = entry(pictures_[i]);
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

} // namespace velto::tools
