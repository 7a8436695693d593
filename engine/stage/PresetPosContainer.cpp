/*
 * Keeps the points in an ordered map and turns them into a context record and back. Resources go
 * through the script reader in both directions, because the record refers to them by name and the
 * map by number.
 */
#include "engine/stage/PresetPosContainer.h"

#include "baselib/stream/StreamHelpers.h"
#include "engine/script/XekReader.h"

namespace qor {

PresetPosContainer::PresetPosContainer(XekReader* reader) : reader_(reader) {}

void PresetPosContainer::set(int resource, int preset, Point point)
{
    table_[Key{resource, preset}] = point;
}

PresetPosContainer::Point PresetPosContainer::get(int resource, int preset) const
{
    auto found = table_.find(Key{resource, preset});
    return found == table_.end() ? Point{} : found->second;
}

bool PresetPosContainer::reset()
{
    table_.clear();
    return true;
}

void PresetPosContainer::save(zolib2::OutputStream& out)
{
    using zolib2::writeInt32;
    const auto count = static_cast<std::uint32_t>(table_.size());
    writeInt32(out, count);
    // For 3 entries the two words are 3 and 0x50726550. Two zero words are refused on loading, as
    // 0 XOR the mask is not 0.
    writeInt32(out, count ^ CountCheckMask);
    for (const auto& [key, point] : table_) {
        writeResourceReference(out, key.resource, reader_);
        writeInt32(out, static_cast<std::uint32_t>(key.preset));
        writeInt32(out, static_cast<std::uint32_t>(point.x));
        writeInt32(out, static_cast<std::uint32_t>(point.y));
    }
}

bool PresetPosContainer::load(zolib2::InputStream& in)
{
    using zolib2::readInt32;
    std::uint32_t count = 0;
    std::uint32_t check = 0;
    if (!readInt32(in, &count) || !readInt32(in, &check) || (check ^ CountCheckMask) != count)
        return false;
    // Nothing is reserved by the count: every entry has to be read first,
    // so a count larger than the record runs out of bytes and fails.
    std::map<Key, Point> table;
    for (std::uint32_t i = 0; i < count; ++i) {
        Key key{};
        Point point;
        // The fields are read in the order save wrote them: resource, preset, x, y.
        if (!readResourceReference(in, &key.resource, reader_) || !readInt32(in, &key.preset) ||
            !readInt32(in, &point.x) || !readInt32(in, &point.y))
            return false;
        // Entries whose names are gone share resource -1, so two with the same preset number
        // collapse into the later one and the table ends up smaller than the count.
        table[key] = point;
    }
    table_ = std::move(table);
    return true;
}

} // namespace qor
