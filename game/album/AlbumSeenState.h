// Whether the player has seen the album element at a path; the album
// window greys out and refuses what is not seen.
#pragma once

#include <string>

namespace velto {

class AlbumSeenState {
public:
    virtual ~AlbumSeenState() = default;
    virtual bool isSeen(const std::string& path) const = 0;
};

} // namespace velto
