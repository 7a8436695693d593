// The read-text flags: one bit per text the scenario numbers, kept in the
// system context so that what was read survives new games.
#pragma once

#include "engine/script/ContextHolder.h"

#include <cstdint>
#include <vector>

namespace qor {

class BitSet : public ContextHolder {
public:
    // The count comes from a scenario option; 2 MiB of flags is far beyond
    // any scenario and keeps a broken option from exhausting memory.
    static constexpr int MaxBitCount = 1 << 24;

    // Counts are clamped to 0..MaxBitCount.
    explicit BitSet(int bitCount);

    // A different count replaces the bits by clear ones.
    void resize(int bitCount);
    // Indices outside 0..count-1 are ignored (set) or read as clear (test).
    void set(int index, bool value);
    bool test(int index) const;

    int getBitCount() const { return bitCount_; }
    int getByteCount() const { return static_cast<int>(bytes_.size()); }

    // Record without a tag: u32 bit count, then the bytes. A record of
    // another count is read over and leaves the bits clear: the scenario
    // renumbered its texts.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

private:
    int bitCount_ = 0;
    std::vector<std::uint8_t> bytes_;
};

} // namespace qor
