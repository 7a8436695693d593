// A scenario whose resources "pic0", "pic1", ... are pictures of the given
// sizes and hotspots in one "iar " archive, followed by "sound", a resource
// without picture; opened with an image cache, for the frame and mark tests.
#pragma once

#include "engine/script/ImageCache.h"
#include "engine/script/XekReader.h"
#include "tests/support/TempDir.h"
#include "tools/archives/IarWriter.h"
#include "tools/archives/SamplePictures.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stagetest {

struct PictureSpec {
    int width;
    int height;
    int originX = 0;
    int originY = 0;
};

class PictureScenario {
public:
    explicit PictureScenario(const std::vector<PictureSpec>& pictures)
    {
        velto::tools::IarWriter archive;
        velto::tools::ScenarioBuilder scenario;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const PictureSpec& shape = pictures[i];
            velto::tools::IarPicture picture;
            picture.width = shape.width;
            picture.height = shape.height;
            picture.originX = shape.originX;
            picture.originY = shape.originY;
            picture.pitch = shape.width * 3;
            picture.pixels = velto::tools::sampleBitmap(shape.width, shape.height, 3, picture.pitch);
            archive.add(picture);
            scenario.archiveResource("pic" + std::to_string(i), "image", "file-iar", "pics.iar",
                                     static_cast<std::uint32_t>(i));
        }
        soundIndex = scenario.resource("sound", "sound", "file-wav", "a.wav");
        std::string path = dir.file("scenario.xek5");
        EXPECT_TRUE(velto::tools::writeBytes(dir.file("pics.iar"), archive.build()));
        EXPECT_TRUE(scenario.write(path));
        EXPECT_TRUE(reader.open(path.c_str()));
        reader.setImageCache(&cache);
    }
    ~PictureScenario() { reader.setImageCache(nullptr); }

    velto::test::TempDir dir;
    qor::ImageCache cache;
    qor::XekReader reader;
    int soundIndex = -1;
};

} // namespace stagetest
