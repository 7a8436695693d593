// A plain model of glyph drawing for the generator tests: the canvas drawn by the font back end,
// box-filtered and alpha-blended one pixel at a time.
#pragma once

#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/Bitmap.h"
#include "baselib/platform/RasterFont.h"
#include "baselib/platform/TextContext.h"
#include "baselib/text/CharacterGenerator2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace glyphtest {

inline const char* const gothic = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ ゴシック
inline const char* const verticalGothic =
    "@\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // @ＭＳ ゴシック
inline const char* const pGothic =
    "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ Ｐゴシック

inline zolib2::CharacterGenerator2::LogFont logFont(const char* face, int height, int edgeMode = 0,
                                                    bool vertical = false, bool italic = false)
{
    zolib2::CharacterGenerator2::LogFont lf;
    lf.height = height;
    lf.weight = 400;
    lf.charSet = 128;
    lf.setFace(face);
    lf.edgeMode = edgeMode;
    lf.scale = 256;
    lf.vertical = vertical ? 1 : 0;
    lf.italic = italic ? 1 : 0;
    return lf;
}

// Coverage of a w x h mask: text drawn white at (x, y) on a cleared k*w x k*h canvas, each pixel the
// floor average of its k x k box.
inline std::vector<int> coverage(const std::shared_ptr<zolib2::platform::RasterFont>& font, const char* text,
                                 int x, int y, int k, int w, int h)
{
    using namespace zolib2::platform;
    auto bitmap = Bitmap::create(k * w, k * h, 1);
    Bitmap::ColorTable table{};
    table[255] = {255, 255, 255, 0};
    bitmap->setColorTable(table);
    TextContext dc;
    dc.selectBitmap(bitmap.get());
    dc.selectFont(font);
    dc.setTextColor(0xFFFFFF);
    dc.setBkMode(TextContext::TRANSPARENT);
    dc.textOut(x, y, text);
    std::vector<int> out(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int sum = 0;
            for (int v = 0; v < k; ++v)
                for (int u = 0; u < k; ++u)
                    sum += bitmap->bits()[(j * k + v) * bitmap->pitch() + i * k + u];
            out[static_cast<size_t>(j) * w + i] = sum / (k * k);
        }
    return out;
}

// An RGB picture as plain numbers, with the alpha blend of the drawing operations.
struct Picture {
    Picture(int w, int h, std::uint32_t rgb = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, rgb)
    {
    }

    void blend(const std::vector<int>& alpha, int w, int h, int x, int y, std::uint32_t rgb)
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                int a = alpha[static_cast<size_t>(j) * w + i];
                int px = x + i, py = y + j;
                if (a == 0 || px < 0 || py < 0 || px >= width || py >= height)
                    continue;
                std::uint32_t& d = pixels[static_cast<size_t>(py) * width + px];
                std::uint32_t out = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    int dc = (d >> shift) & 0xFF, sc = (rgb >> shift) & 0xFF;
                    int r = a == 255 ? sc : dc + (((sc - dc) * a) >> 8);
                    out |= static_cast<std::uint32_t>(r) << shift;
                }
                d = out;
            }
    }

    int width, height;
    std::vector<std::uint32_t> pixels;
};

inline std::unique_ptr<zolib2::ImageBRGB> image(int w, int h, std::uint32_t rgb = 0)
{
    auto img = zolib2::ImageBRGB::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img->pixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(rgb);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    return img;
}

inline std::vector<std::uint32_t> pixels(const zolib2::Image& img)
{
    std::vector<std::uint32_t> out;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            out.push_back(img.getPixel(x - img.originX, y - img.originY));
    return out;
}

} // namespace glyphtest
