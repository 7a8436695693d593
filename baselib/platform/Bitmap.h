// A top-down device-independent pixel block of 8 or 24 bits per pixel, the
// memory behind an off-screen surface, with the colour table of 8-bit ones.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace zolib2::platform {

class Bitmap {
public:
    // Cleared to 0; rows padded to a multiple of 4 bytes. Null for a depth
    // other than 1 or 3 bytes per pixel, a size below 1 or a failed allocation.
    static std::unique_ptr<Bitmap> create(int width, int height, int bytesPerPixel);

    std::uint8_t* bits() const { return bits_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    int bytesPerPixel() const { return bytesPerPixel_; }

    // Colour table entries as stored: blue, green, red, 0.
    using ColorTable = std::array<std::array<std::uint8_t, 4>, 256>;
    const ColorTable& colorTable() const { return colorTable_; }
    void setColorTable(const ColorTable& table) { colorTable_ = table; }

    // The colour table index nearest to a COLORREF (0x00BBGGRR); an exact
    // match wins, otherwise the smallest squared distance, lowest index first.
    std::uint8_t nearestIndex(std::uint32_t colorRef) const;

private:
    Bitmap() = default;
    std::unique_ptr<std::uint8_t[]> bits_;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    int bytesPerPixel_ = 0;
    ColorTable colorTable_{};
};

} // namespace zolib2::platform
