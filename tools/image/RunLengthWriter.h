// Writes the run-length sprite layouts from plain 32-bit pictures: fixtures for the tests, seeds for the
// fuzz targets and archive writers.
#pragma once

#include "baselib/image/ImageBARGB.h"

#include <cstdint>
#include <vector>

namespace velto::tools {

// The ImageCARGB layout: alpha 0 as skips, 255 as opaque runs, the rest as translucent runs; the
// transparent end of each row is left out.
std::vector<std::uint8_t> writeRunLengthArgb(const zolib2::ImageBARGB& picture);

// The ImageCRGB layout: pixels of alpha 0 are skipped, every other pixel is stored opaque.
std::vector<std::uint8_t> writeRunLengthRgb(const zolib2::ImageBARGB& picture);

} // namespace velto::tools
