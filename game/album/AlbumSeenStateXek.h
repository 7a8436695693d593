// The seen rule over the engine's seen-resource record: a directory is
// always seen, a picture when its scenario images are; anything else (no
// element at the path, a picture without an image) is not.
#pragma once

#include "game/album/AlbumSeenState.h"

#include <memory>

namespace qor {
class ResourceReadCheckList;
} // namespace qor

namespace velto {

namespace album {
class AlbumDirectory;
} // namespace album

class AlbumSeenStateXek : public AlbumSeenState {
public:
    AlbumSeenStateXek(std::shared_ptr<album::AlbumDirectory> root, const qor::ResourceReadCheckList* seen)
        : root_(std::move(root)), seen_(seen)
    {
    }

    bool isSeen(const std::string& path) const override;

private:
    std::shared_ptr<album::AlbumDirectory> root_;
    const qor::ResourceReadCheckList* seen_;
};

} // namespace velto
