// A picture of the album (a thumbnail or what the picture view shows),
// made when asked for, and whether the player has seen it.
#pragma once

#include <memory>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {
class ResourceReadCheckList;
} // namespace qor

namespace velto::album {

class AlbumImage {
public:
    virtual ~AlbumImage() = default;
    // Null when there is no picture to show.
    virtual std::shared_ptr<zolib2::Image> getImage() = 0;
    virtual bool isSeen(const qor::ResourceReadCheckList* seen) const = 0;
};

} // namespace velto::album
