/*
 * Resolves resource records of the scenario to game files: pictures are decoded from an archive,
 * for videos only the path is returned. getImageResource goes through the reader's image cache
 * when one is attached; on a miss the cache calls loadImageResource, which does the uncached work.
 */
#include "engine/script/ResourceLoader.h"

#include "baselib/image/IarArchive.h"
#include "baselib/image/ZpgArchive.h"
#include "baselib/platform/GameFiles.h"
#include "engine/script/ImageCache.h"
#include "engine/script/XekReader.h"

#include <cstdint>
#include <optional>

namespace qor {

std::shared_ptr<zolib2::Image> getImageResource(const XekReader* reader, int index)
{
    if (!reader)
        return nullptr;
    if (ImageCache* cache = reader->getImageCache())
        return cache->get(*reader, index);
    return loadImageResource(reader, index);
}

std::shared_ptr<zolib2::Image> loadImageResource(const XekReader* reader, int index)
{
    const ResourceRecord* record = reader ? reader->getResource(index) : nullptr;
    if (!record || record->type != "image")
        return nullptr;
    bool zpg = record->format == "file-zpg";
    if (!zpg && record->format != "file-iar")
        return nullptr;

    const std::string& field = record->fileField;
    std::string name = field.substr(0, field.find('\0'));
    // The field must be the name, a NUL and 4 bytes of entry number: a name of 6 bytes needs a
    // field of 11. Without a NUL the name is the whole field and the lengths cannot match.
    if (field.size() != name.size() + 5)
        return nullptr;
    const auto* b = reinterpret_cast<const std::uint8_t*>(field.data() + name.size() + 1);
    // Little-endian: bytes 2, 1, 0, 0 give 2 + 256 = 258. The top byte is made unsigned first, as
    // shifting it by 24 as an int could reach the sign bit.
    std::uint32_t entry = b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24;
    std::optional<std::string> path = zolib2::platform::resolveGameFile(reader->getDirectory(), name);
    if (!path)
        return nullptr;
    // An entry beyond the i32 range is no entry of either archive.
    int entryIndex = static_cast<int>(entry);
    if (zpg)
        return zolib2::loadZpgImage(path->c_str(), entryIndex);
    return zolib2::loadIarImage(path->c_str(), entryIndex);
}

bool getVideoResourcePath(const XekReader* reader, int index, std::string* path)
{
    const ResourceRecord* record = reader ? reader->getResource(index) : nullptr;
    if (!record || record->type != "video" || (record->format != "file-avi" && record->format != "file-mpg"))
        return false;
    std::optional<std::string> resolved =
        zolib2::platform::resolveGameFile(reader->getDirectory(), record->fileField);
    if (!resolved)
        return false;
    // A null path turns the call into a mere check that the file resolves.
    if (path)
        *path = *resolved;
    return true;
}

} // namespace qor
