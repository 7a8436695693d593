// The engine's cache of resource pictures: one decoded picture per resource
// index, shared by every layer, frame and window that shows it for as long
// as any of them holds it. It keeps weak references only, so a picture goes
// when its last user lets it go and is loaded again on the next request.
// Owned by the environment and attached to the scenario reader; UI thread.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {

class XekReader;

class ImageCache {
public:
    // The picture of the resource, loaded when no user holds it; null when
    // the index names no loadable picture. Indices outside the table leave
    // no entry behind.
    std::shared_ptr<zolib2::Image> get(const XekReader& reader, int index);

    std::size_t size() const { return entries_.size(); }

private:
    std::unordered_map<int, std::weak_ptr<zolib2::Image>> entries_;
};

} // namespace qor
