#include "engine/script/ResourceReadCheckList.h"

#include "engine/script/XekReader.h"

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

} // namespace qor
