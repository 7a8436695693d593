/*
 * Finds, adds and removes a directory's children by a linear search on their names; adding goes
 * through the same lookup, which keeps names unique.
 */
#include "game/album/AlbumElement.h"

#include <algorithm>

namespace velto::album {

namespace {

// The predicate refers to name without copying it, so it must not outlive that string.
auto byName(const std::string& name)
{
    return [&name](const std::shared_ptr<AlbumElement>& child) { return child->getName() == name; };
}

} // namespace

std::shared_ptr<AlbumElement> AlbumDirectory::findChild(const std::string& name) const
{
    auto found = std::find_if(children_.begin(), children_.end(), byName(name));
    return found == children_.end() ? nullptr : *found;
}

bool AlbumDirectory::addChild(std::shared_ptr<AlbumElement> child)
{
    // Null is tested first because the lookup reads the child's name.
    if (!child || findChild(child->getName()))
        return false;
    children_.push_back(std::move(child));
    return true;
}

bool AlbumDirectory::removeChild(const std::string& name)
{
    auto found = std::find_if(children_.begin(), children_.end(), byName(name));
    if (found == children_.end())
        return false;
    children_.erase(found);
    return true;
}

} // namespace velto::album
