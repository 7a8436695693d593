/*
 * Encodes both sprite layouts with one row loop that groups neighbouring pixels of the same alpha
 * kind into runs. Rows are appended behind a table of offsets, and each row's offset and run count
 * are filled in once they are known. The argb switch selects the pixel kinds, the run limit and
 * the way a run is written.
 */
#include "tools/archives/SpriteEncoder.h"

#include "tools/archives/ByteWriter.h"

#include <algorithm>

namespace velto::tools {
namespace {

// The kind of run a pixel belongs to: 0 transparent, 1 opaque, 2 translucent.
int pixelKind(std::uint8_t alpha, bool withTranslucency)
{
    if (alpha == 0)
        return 0;
    // Without translucency, alpha 1 to 255 counts as opaque, since that layout has no place for an
    // alpha byte.
    return !withTranslucency || alpha == 255 ? 1 : 2;
}

std::vector<std::uint8_t> encodeSprite(int width, int height, const std::vector<std::uint8_t>& bgra,
                                       bool argb)
{
    std::vector<std::uint8_t> out(4 * static_cast<std::size_t>(height), 0);
    // The ARGB code keeps the kind in its top two bits, which leaves 14 for the length; the RGB
    // layout has a full u16. Longer stretches are split.
    const std::size_t maxRun = argb ? 0x3FFF : 0xFFFF;
    for (int y = 0; y < height; ++y) {
        setU32(out, 4 * static_cast<std::size_t>(y), static_cast<std::uint32_t>(out.size()));
        const std::uint8_t* row = bgra.data() + 4 * static_cast<std::size_t>(y) * width;
        auto kindAt = [&](int x) { return pixelKind(row[4 * x + 3], argb); };
        // Cutting the transparent tail also guarantees that a transparent stretch before end is
        // followed by a visible pixel, so kindAt(x) below stays inside the row. A fully
        // transparent row becomes a run count of 0.
        int end = width;
        while (end > 0 && kindAt(end - 1) == 0)
            --end;
        std::size_t countAt = out.size();
        putU16(out, 0);
        std::uint32_t runs = 0;
        int x = 0;
        while (x < end) {
            int kind = kindAt(x);
            int stop = x;
            while (stop < end && kindAt(stop) == kind && static_cast<std::size_t>(stop - x) < maxRun)
                ++stop;
            int n = stop - x;
            if (!argb) {
                // Each run is a skip and a count; a transparent stretch
                // becomes the skip of the next run.
                int skip = 0;
                // Alphas 0, 0, 255, 255, 0 give end = 4 and a single run: skip 2, count 2, six
                // colour bytes.
                if (kind == 0) {
                    skip = n;
                    x = stop;
                    kind = kindAt(x);
                    stop = x;
                    while (stop < end && kindAt(stop) == kind && static_cast<std::size_t>(stop - x) < maxRun)
                        ++stop;
                    n = stop - x;
                    if (kind == 0) { // a skip longer than one run can hold
                        // 70000 transparent pixels give skip 65535 with count 0; the other 4465
                        // become the skip of the next run.
                        stop = x;
                        n = 0;
                    }
                }
                putU16(out, static_cast<std::uint32_t>(skip));
                putU16(out, static_cast<std::uint32_t>(n));
                for (int i = x; i < stop; ++i)
                    out.insert(out.end(), row + 4 * i, row + 4 * i + 3);
            } else if (kind == 0) {
                putU16(out, static_cast<std::uint32_t>(n));
            } else if (kind == 1) {
                putU16(out, 0x8000u | static_cast<std::uint32_t>(n));
                for (int i = x; i < stop; ++i)
                    out.insert(out.end(), row + 4 * i, row + 4 * i + 3);
            } else {
                putU16(out, 0xC000u | static_cast<std::uint32_t>(n));
                out.insert(out.end(), row + 4 * x, row + 4 * stop);
            }
            ++runs;
            x = stop;
        }
        out[countAt] = static_cast<std::uint8_t>(runs);
        out[countAt + 1] = static_cast<std::uint8_t>(runs >> 8);
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> encodeSpriteRGB(int width, int height, const std::vector<std::uint8_t>& bgra)
{
    return encodeSprite(width, height, bgra, false);
}

std::vector<std::uint8_t> encodeSpriteARGB(int width, int height, const std::vector<std::uint8_t>& bgra)
{
    return encodeSprite(width, height, bgra, true);
}

} // namespace velto::tools
