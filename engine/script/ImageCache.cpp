/*
 * Looks up a picture by resource index and goes to loadImageResource when the stored weak
 * reference is missing or has expired.
 */
#include "engine/script/ImageCache.h"

#include "engine/script/ResourceLoader.h"
#include "engine/script/XekReader.h"

namespace qor {

std::shared_ptr<zolib2::Image> ImageCache::get(const XekReader& reader, int index)
{
    if (index < 0 || index >= reader.getResourceCount())
        return nullptr;
    auto found = entries_.find(index);
    if (found != entries_.end())
        if (std::shared_ptr<zolib2::Image> image = found->second.lock())
            return image;
    std::shared_ptr<zolib2::Image> image = loadImageResource(&reader, index);
    // A failed load stores an empty reference, so the next request tries again.
    entries_[index] = image;
    return image;
}

} // namespace qor
