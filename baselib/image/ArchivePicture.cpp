#include "baselib/image/ArchivePicture.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBI.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/image/ImageCARGB.h"
#include "baselib/image/ImageCRGB.h"
#include "baselib/image/LzDecompress.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zolib2 {
namespace {

int bytesPerPixel(ArchivePicture::Kind kind)
{
    switch (kind) {
    case ArchivePicture::Kind::RGB:
        return 3;
    case ArchivePicture::Kind::ARGB:
        return 4;
    default:
        return 1;
    }
}

bool isSprite(ArchivePicture::Kind kind)
{
    return kind == ArchivePicture::Kind::SpriteRGB || kind == ArchivePicture::Kind::SpriteARGB;
}

// The most bytes the picture can use, in 64 bits: whole rows for a bitmap;
// for a sprite the row table plus, per row, a run count, the most runs a u16
// can count (4 bytes of run header each at most) and 4 bytes per pixel.
// A sprite of width 0 still has its row table and (empty) run lists.
std::uint64_t usableSize(const ArchivePicture& p)
{
    if (p.width < 0 || p.height <= 0)
        return 0;
    auto width = static_cast<std::uint64_t>(p.width);
    auto height = static_cast<std::uint64_t>(p.height);
    if (isSprite(p.kind))
        return height * (4 + 2 + 4 * 0xFFFFull + 4 * width);
    if (width == 0)
        return 0;
    std::uint64_t row = width * static_cast<std::uint64_t>(bytesPerPixel(p.kind));
    std::uint64_t pitch = p.pitch > 0 ? static_cast<std::uint64_t>(p.pitch) : 0;
    return pitch * (height - 1) + std::max(pitch, row);
}

std::unique_ptr<Image> makeImage(const ArchivePicture& p, std::unique_ptr<std::uint8_t[]> block,
                                 std::size_t size)
{
    std::uint8_t* data = block.get();
    switch (p.kind) {
    case ArchivePicture::Kind::RGB:
        return ImageBRGB::fromBlock(std::move(block), data, size, p.width, p.height, p.originX, p.originY,
                                    p.pitch);
    case ArchivePicture::Kind::ARGB:
        return ImageBARGB::fromBlock(std::move(block), data, size, p.width, p.height, p.originX, p.originY,
                                     p.pitch);
    case ArchivePicture::Kind::Mask:
        return ImageBS::fromBlock(std::move(block), data, size, p.width, p.height, p.originX, p.originY,
                                  p.pitch);
    case ArchivePicture::Kind::Indexed:
        return ImageBI::fromBlock(std::move(block), data, size, p.width, p.height, p.originX, p.originY,
                                  p.pitch);
    case ArchivePicture::Kind::SpriteRGB:
        return ImageCRGB::create(std::move(block), data, size, p.width, p.height, p.originX, p.originY);
    case ArchivePicture::Kind::SpriteARGB:
        return ImageCARGB::create(std::move(block), data, size, p.width, p.height, p.originX, p.originY);
    }
    return nullptr;
}

} // namespace

std::unique_ptr<Image> buildArchivePicture(const ArchivePicture& p)
{
    if (p.decodedSize == 0 || p.width < 0 || p.height < 0)
        return nullptr;
    // A stored block is a plain copy; an LZ stream yields at most
    // kLzMaxExpansion bytes per byte read. Either way a small entry cannot
    // ask for a large block.
    std::uint64_t available = p.payloadSize;
    if (!p.compressed && p.decodedSize > available)
        return nullptr;
    if (p.compressed && p.decodedSize > available * kLzMaxExpansion)
        return nullptr;

    auto size = static_cast<std::size_t>(std::min<std::uint64_t>(p.decodedSize, usableSize(p)));
    // A stream declaring more than the picture uses is decoded only as far as
    // the picture goes; the room of one longest match behind it lets the token
    // that crosses that point be written whole.
    bool cut = size < p.decodedSize;
    std::size_t capacity =
        p.compressed && cut ? std::min<std::size_t>(p.decodedSize, size + kLzLongestMatch) : size;
    auto block = std::make_unique<std::uint8_t[]>(capacity);
    if (size > 0) {
        if (!p.compressed) {
            std::memcpy(block.get(), p.payload, size);
        } else {
            auto sourceSize = static_cast<std::uint32_t>(
                std::min<std::size_t>(p.payloadSize, std::numeric_limits<std::uint32_t>::max()));
            std::uint32_t written = 0;
            bool ended = lzDecompress(p.payload, sourceSize, block.get(),
                                      static_cast<std::uint32_t>(capacity), &written);
            // Whatever the stream does past the picture's bytes is not looked at.
            if (!ended && !(cut && written >= size))
                return nullptr;
            // A stream that ends early leaves the rest of the picture black;
            // the decoder may have used those bytes as scratch.
            if (written < size)
                std::memset(block.get() + written, 0, size - written);
        }
    }
    return makeImage(p, std::move(block), size);
}

} // namespace zolib2
