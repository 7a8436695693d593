// What a resource index of the scenario's table becomes: a picture from one
// of the two picture archives, or the path of a movie file. Every lookup
// marks the resource seen.
#pragma once

#include <memory>
#include <string>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {

class XekReader;

// Through the image cache attached to the reader (a fresh load without one).
std::shared_ptr<zolib2::Image> getImageResource(const XekReader* reader, int index);

// Loads without the cache. Null unless the record is of type "image", format
// "file-zpg" or "file-iar", its file field is exactly an archive name, a 0
// byte and a u32 entry, and the archive in the scenario's folder yields it.
std::shared_ptr<zolib2::Image> loadImageResource(const XekReader* reader, int index);

// True for a record of type "video" and format "file-avi" or "file-mpg"
// whose file names a file inside the scenario's folder; `path` (when given)
// then receives it.
bool getVideoResourcePath(const XekReader* reader, int index, std::string* path);

} // namespace qor
