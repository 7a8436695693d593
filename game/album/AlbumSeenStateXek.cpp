/*
 * Decides whether an element counts as seen by looking its path up from the root, then casting the
 * result in turn to directory, picture and kind of image.
 */
#include "game/album/AlbumSeenStateXek.h"

#include "game/album/AlbumElement.h"
#include "game/album/AlbumImageXek.h"
#include "game/album/AlbumMultipleImageXek.h"
#include "game/album/AlbumPath.h"

namespace velto {

bool AlbumSeenStateXek::isSeen(const std::string& path) const
{
    std::shared_ptr<album::AlbumElement> element = album::findElement(root_, path);
    if (std::dynamic_pointer_cast<album::AlbumDirectory>(element))
        return true;
    auto picture = std::dynamic_pointer_cast<album::AlbumPicture>(element);
    if (!picture)
        return false;
    // Null for a picture without an image: both casts below then fail, so a null image is never
    // dereferenced.
    const album::AlbumImage* image = picture->getPicture().get();
    // Only pictures made of scenario images can have been seen.
    if (!dynamic_cast<const AlbumImageXek*>(image) && !dynamic_cast<const AlbumMultipleImageXek*>(image))
        return false;
    return image->isSeen(seen_);
}

} // namespace velto
