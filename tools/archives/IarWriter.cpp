/*
 * Builds the archive in one growing buffer: header fields, offset table, then the entries in the
 * order they were added. Room for the table is reserved first, and each offset is filled in as its
 * entry is appended.
 */
#include "tools/archives/IarWriter.h"

#include "tools/archives/ByteWriter.h"
#include "tools/archives/LzEncoder.h"

#include <algorithm>

namespace velto::tools {

std::vector<std::uint8_t> IarWriter::entry(const IarPicture& p)
{
    // Given data wins over pixels and is written as it is, even when compression is 1.
    std::vector<std::uint8_t> data = p.data ? *p.data : p.compression == 1 ? lzCompress(p.pixels) : p.pixels;
    std::vector<std::uint8_t> out;
    putU16(out, p.flags);
    out.push_back(0);
    out.push_back(p.compression);
    putU32(out, 0);
    // Counts the pixels before compression, while the data size below counts the bytes stored.
    putU32(out, p.decodedSize.value_or(static_cast<std::uint32_t>(p.pixels.size())));
    putU32(out, p.prefixSize.value_or(static_cast<std::uint32_t>(p.prefix.size())));
    putU32(out, p.dataSize.value_or(static_cast<std::uint32_t>(data.size())));
    putU32(out, 0);
    putU32(out, static_cast<std::uint32_t>(p.originX));
    putU32(out, static_cast<std::uint32_t>(p.originY));
    putU32(out, static_cast<std::uint32_t>(p.width));
    putU32(out, static_cast<std::uint32_t>(p.height));
    putU32(out, static_cast<std::uint32_t>(p.pitch));
    putU32(out, 0);
    out.insert(out.end(), p.prefix.begin(), p.prefix.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> IarWriter::build() const
{
    auto count = static_cast<std::uint32_t>(pictures_.size());
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    putU32(out, 0);
    putU32(out, headerSize);
    putU32(out, blockSize);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, x.value_or(count));
    putU32(out, y.value_or(count ? count - 1 : 0));
    // Summed in 32 bits, so a test can make H + B wrap.
    std::size_t table = static_cast<std::uint32_t>(headerSize + blockSize);
    if (out.size() < table)
        out.resize(table, 0);
    // With the default sizes and two pictures the table takes bytes 32 to 39 and the first entry
    // starts at 40. The max keeps the header whole when the table falls inside it.
    out.resize(std::max(out.size(), table + 4 * std::size_t{count}), 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The current size is the entry's offset only until the entry is appended.
        setU32(out, table + 4 * i, static_cast<std::uint32_t>(out.size()));
        std::vector<std::uint8_t> e = entry(pictures_[i]);
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

} // namespace velto::tools
