#include "game/album/AlbumMultipleImageXek.h"

#include "baselib/image/Image.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/ResourceReadCheckList.h"

#include <algorithm>

namespace velto {

AlbumMultipleImageXek::AlbumMultipleImageXek(qor::XekReader* reader, const std::vector<Entry>& entries)
    : reader_(reader),
      entries_(entries.begin(), entries.begin() + std::min<std::size_t>(entries.size(), MaxEntries))
{
}

std::shared_ptr<zolib2::Image> AlbumMultipleImageXek::getImage()
{
    if (entries_.empty())
        return nullptr;
    std::shared_ptr<zolib2::Image> base = qor::getImageResource(reader_, entries_[0].resource);
    if (!base)
        return nullptr;
    // The cache's pictures are shared: the layers go onto a copy.
    std::shared_ptr<zolib2::Image> composed = base->clone();
    if (!composed)
        return nullptr;
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        std::shared_ptr<zolib2::Image> layer = qor::getImageResource(reader_, entries_[i].resource);
        if (!layer)
            continue;
        // The whole layer, its hotspot on the copy's; blitAll clips, so a
        // layer larger than the base or off to one side stays inside it.
        composed->blitAll(*layer, 0, 0);
    }
    return composed;
}

bool AlbumMultipleImageXek::isSeen(const qor::ResourceReadCheckList* seen) const
{
    return std::all_of(entries_.begin(), entries_.end(), [seen](const Entry& entry) {
        return !entry.countsForSeen || (seen && seen->isRead(entry.resource));
    });
}

} // namespace velto
