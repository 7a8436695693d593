/*
 * Computes a synthetic picture from the pixel coordinates alone, so the same size gives the same
 * bytes each time. sampleBitmap draws it through samplePixelsBGRA and repacks the pixels into rows
 * with padding.
 */
#include "tools/archives/SamplePictures.h"

namespace velto::tools {

std::vector<std::uint8_t> samplePixelsBGRA(int width, int height)
{
    std::vector<std::uint8_t> p(4 * static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = &p[4 * (static_cast<std::size_t>(y) * width + x)];
            // Up to sixteen blue bands in steps of 16: at width 100, x = 50 gives 50 * 16 / 100 =
            // 8, so 128.
            px[0] = static_cast<std::uint8_t>(x * 16 / (width ? width : 1) * 16);
            px[1] = static_cast<std::uint8_t>(y * 255 / (height ? height : 1));
            px[2] = static_cast<std::uint8_t>((x / 8 + y / 8) % 2 ? 200 : 40);
            bool border = x < width / 10 || x >= width - width / 10;
            px[3] = border ? 0 : (x / 5) % 3 == 0 ? static_cast<std::uint8_t>(128 + (x + y) % 100) : 255;
        }
    }
    return p;
}

std::vector<std::uint8_t> sampleBitmap(int width, int height, int bytesPerPixel, int pitch)
{
    std::vector<std::uint8_t> bgra = samplePixelsBGRA(width, height);
    // Padding keeps this zero fill. The pitch must be at least width * bytesPerPixel, or rows
    // would overlap. A one-byte pixel takes the green gradient.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < bytesPerPixel; ++k)
                out[static_cast<std::size_t>(y) * pitch + x * bytesPerPixel + k] =
                    bgra[4 * (static_cast<std::size_t>(y) * width + x) + (bytesPerPixel == 1 ? 1 : k)];
    return out;
}

} // namespace velto::tools
