/*
 * Passes both questions on to the engine, keyed by the resource number.
 */
#include "game/album/AlbumImageXek.h"

#include "engine/script/ResourceLoader.h"
#include "engine/script/ResourceReadCheckList.h"

namespace velto {

std::shared_ptr<zolib2::Image> AlbumImageXek::getImage()
{
    return qor::getImageResource(reader_, resource_);
}

bool AlbumImageXek::isSeen(const qor::ResourceReadCheckList* seen) const
{
    // Without a list the picture counts as unseen.
    return seen && seen->isRead(resource_);
}

} // namespace velto
