// The small picture of the stage shown for a slot: the stage painted at its
// full size and scaled down smoothly, stored as rows of 24-bit pixels.
#pragma once

#include "engine/script/ContextSummarizer.h"

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {

class StageCapture;

class ContextSummarizerThumbnail : public ContextSummarizer {
public:
    static constexpr int DefaultWidth = 104;
    static constexpr int DefaultHeight = 78;
    // Sizes from the scenario outside 1..MaxSize take the default.
    static constexpr int MaxSize = 4096;

    // `stage` may be null: then there is no picture.
    ContextSummarizerThumbnail(StageCapture* stage, int width, int height);

    const char* name() const override { return "thumbnail"; }
    std::uint16_t version() const override { return 1; }
    std::uint16_t revision() const override { return 0; }
    std::uint32_t dataSize() override;
    void write(zolib2::OutputStream& out) override;
    // No item unless the row bytes are a whole number of pixels, both sizes
    // are at least 1 and the entry holds every row.
    void readItem(std::shared_ptr<ContextSummaryItem>& out, zolib2::InputStream& in) override;
    std::shared_ptr<ContextSummaryItem> currentItem() override;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    std::shared_ptr<zolib2::Image> capture();

    StageCapture* stage_;
    int width_;
    int height_;
};

} // namespace qor
