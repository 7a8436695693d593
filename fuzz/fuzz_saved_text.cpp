// A font record as read from a save (80 bytes, any values) and the text drawn with it: setting the
// font, measuring, drawing and flowing the text must stay inside every image and the text's bytes.
#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/FontFaces.h"
#include "baselib/text/CharacterGenerator2.h"
#include "baselib/text/TextFlowCursor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zolib2::CharacterGenerator2;
    if (size < CharacterGenerator2::LogFont::size)
        return 0;
    static const bool quiet = [] {
        zolib2::platform::setFontWarningHandler([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    CharacterGenerator2::LogFont lf = CharacterGenerator2::LogFont::fromBytes(data);
    // Keep a run fast: the font sizes a save can ask for are bounded by the back end anyway.
    lf.height = std::clamp(lf.height, -200, 200);
    lf.width = std::clamp(lf.width, -200, 200);
    lf.scale = std::clamp(lf.scale, -1024, 1024);
    // The text: the rest of the input, given an exact-size terminated copy.
    std::vector<char> text(data + CharacterGenerator2::LogFont::size, data + size);
    text.push_back('\0');

    CharacterGenerator2 generator(24, 24, 4);
    generator.setLogFont(lf);
    generator.setFaceColor(0xFFFFFF);
    generator.setEdgeColor(0x000000);
    auto target = zolib2::ImageBRGB::create(64, 48);
    generator.measureString(text.data(), 2);
    generator.drawString(*target, 20, 10, text.data(), 2);
    zolib2::TextFlowCursor cursor;
    cursor.init(target.get(), &generator, 1, {4, 4, 40, 30});
    cursor.putAll(text.data());
    return 0;
}
