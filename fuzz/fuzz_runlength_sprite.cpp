// Builds run-length sprites from arbitrary bytes and draws every one that is accepted, clipped at random
// places: a refused layout must never be drawn, an accepted one never read outside its block.
// Input: u8 kind (bit 0: 32-bit), u8 width, u8 height, i8 x, i8 y, then the layout.
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageCARGB.h"
#include "baselib/image/ImageCRGB.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const bool argb = data[0] & 1;
    const int width = data[1], height = data[2], x = std::int8_t(data[3]), y = std::int8_t(data[4]);
    const std::size_t layoutSize = size - 5;
    // An exact-size block so that the address sanitizer sees any read past the layout.
    auto block = std::make_unique<std::uint8_t[]>(layoutSize);
    if (layoutSize)
        std::memcpy(block.get(), data + 5, layoutSize);
    std::uint8_t* layout = block.get();
    std::unique_ptr<zolib2::Image> sprite;
    if (argb)
        sprite = zolib2::ImageCARGB::create(std::move(block), layout, layoutSize, width, height, 3, 2);
    else
        sprite = zolib2::ImageCRGB::create(std::move(block), layout, layoutSize, width, height, 3, 2);
    if (!sprite)
        return 0;
    auto target = zolib2::ImageBRGB::create(96, 64);
    target->setOrigin(5, 5);
    target->draw(*sprite, x, y, 0, 0, width, height);
    target->draw(*sprite, -x, y / 2, x / 4, y / 8, width / 2 + 1, height);
    target->drawBlend(*sprite, x, -y, -3, -2, width, height, 100);
    target->blitAll(*sprite, x / 2, y / 2);
    return 0;
}
