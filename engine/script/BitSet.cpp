/*
 * Holds a fixed number of flags packed eight to a byte and saves them as a count and the raw
 * bytes. The byte array is kept at exactly the size bytesFor() gives for bitCount_, which is why
 * checking an index against the count is enough.
 */
#include "engine/script/BitSet.h"

#include "baselib/stream/StreamHelpers.h"

#include <algorithm>

namespace qor {

namespace {

int clampCount(int bitCount)
{
    return std::clamp(bitCount, 0, BitSet::MaxBitCount);
}

// Rounds up to whole bytes: 8 bits take 1 byte, 9 take 2.
std::size_t bytesFor(std::uint64_t bitCount)
{
    return static_cast<std::size_t>((bitCount + 7) / 8);
}

} // namespace

BitSet::BitSet(int bitCount) : bitCount_(clampCount(bitCount)), bytes_(bytesFor(bitCount_), 0) {}

void BitSet::resize(int bitCount)
{
    bitCount = clampCount(bitCount);
    // An unchanged count keeps the flags that are set.
    if (bitCount == bitCount_)
        return;
    bitCount_ = bitCount;
    bytes_.assign(bytesFor(bitCount_), 0);
}

void BitSet::set(int index, bool value)
{
    if (index < 0 || index >= bitCount_)
        return;
    // Index 10 lands in byte 1 with mask 4.
    auto mask = static_cast<std::uint8_t>(1u << (index % 8));
    std::uint8_t& byte = bytes_[static_cast<std::size_t>(index / 8)];
    byte = value ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

bool BitSet::test(int index) const
{
    if (index < 0 || index >= bitCount_)
        return false;
    return (bytes_[static_cast<std::size_t>(index / 8)] >> (index % 8)) & 1;
}

bool BitSet::reset()
{
    std::fill(bytes_.begin(), bytes_.end(), 0);
    return true;
}

void BitSet::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, static_cast<std::uint32_t>(bitCount_));
    out.write(bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
}

bool BitSet::load(zolib2::InputStream& in)
{
    std::uint32_t count = 0;
    if (!zolib2::readInt32(in, &count))
        return false;
    // 64-bit, so that a count near 2^32 does not wrap to a few bytes.
    std::size_t stored = bytesFor(count);
    // The bytes are still skipped, so the stream stands at the next record. Past this check the
    // count is at most MaxBitCount, which bounds the allocation below.
    if (count != static_cast<std::uint32_t>(bitCount_))
        return in.skip(static_cast<std::uint32_t>(stored)) == stored;
    // Read aside, so that a cut record leaves the bits as they were.
    std::vector<std::uint8_t> bytes(stored);
    if (in.read(bytes.data(), static_cast<std::uint32_t>(stored)) != stored)
        return false;
    bytes_ = std::move(bytes);
    return true;
}

} // namespace qor
