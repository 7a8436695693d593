/*
 * Keeps the seen flags by index in memory but stores them by name, the reader translating both
 * ways, so a save does not depend on the order of the resource table.
 */
#include "engine/script/ResourceReadCheckList.h"

#include "baselib/stream/StreamHelpers.h"
#include "engine/script/XekReader.h"

#include <algorithm>

namespace qor {

ResourceReadCheckList::ResourceReadCheckList(const XekReader& reader)
    : reader_(reader), bits_(static_cast<size_t>(reader.getResourceCount()), false)
{
}

bool ResourceReadCheckList::isRead(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < bits_.size() && bits_[index];
}

void ResourceReadCheckList::markRead(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < bits_.size())
        bits_[index] = true;
}

bool ResourceReadCheckList::reset()
{
    std::fill(bits_.begin(), bits_.end(), false);
    return true;
}

void ResourceReadCheckList::save(zolib2::OutputStream& out)
{
    for (std::size_t i = 0; i < bits_.size(); ++i) {
        if (!bits_[i])
            continue;
        const ResourceRecord* record = reader_.getResource(static_cast<int>(i));
        // An empty name written here would read back as the end mark and cut off the names after
        // it.
        if (record && !record->name.empty())
            zolib2::writeString(out, record->name);
    }
    zolib2::writeString(out, std::string());
}

// Adds to the bits already set, so an exact restore needs reset first; after a false return the
// names read until then stay marked.
bool ResourceReadCheckList::load(zolib2::InputStream& in)
{
    std::string name;
    for (;;) {
        if (!zolib2::readString(in, &name, zolib2::MaxSavedStringLength))
            return false;
        if (name.empty())
            return true;
        markRead(reader_.findResource(name));
    }
}

} // namespace qor
