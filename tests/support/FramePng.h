// Writes a picture as a PNG file, to look at what a test drew: a frame the
// test checks is also dumped into the folder named by VELTO_DUMP_FRAMES
// when that is set.
#pragma once

#include <string>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace velto::test {

// Every pixel by getPixel, as 24-bit RGB, uncompressed.
bool writePng(const std::string& path, const zolib2::Image& image);

// Into $VELTO_DUMP_FRAMES/name.png when the variable is set; true otherwise.
bool dumpFrame(const std::string& name, const zolib2::Image& image);

} // namespace velto::test
