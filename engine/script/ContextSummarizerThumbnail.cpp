/*
 * Paints the stage into a full-size image, shrinks it to the configured size and stores it behind
 * two 32-bit values, the bytes per row and the row count. Saving and the current item share
 * capture(), which paints anew each time. Reading checks both values before it allocates the
 * image, and sets the item only after all pixels have arrived.
 */
#include "engine/script/ContextSummarizerThumbnail.h"

#include "baselib/image/ImageBRGB.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummary.h"
#include "engine/script/StageCapture.h"

#include <vector>

namespace qor {
namespace {

int sizeOrDefault(int size, int fallback)
{
    return size >= 1 && size <= ContextSummarizerThumbnail::MaxSize ? size : fallback;
}

} // namespace

ContextSummarizerThumbnail::ContextSummarizerThumbnail(StageCapture* stage, int width, int height)
    : stage_(stage), width_(sizeOrDefault(width, DefaultWidth)), height_(sizeOrDefault(height, DefaultHeight))
{
}

std::uint32_t ContextSummarizerThumbnail::dataSize()
{
    // The 8 bytes are the two leading values: the default 104 by 78 gives 24336 + 8 = 24344.
    // MaxSize keeps the product within an int and the pixels below MaxSummaryEntrySize.
    return stage_ ? static_cast<std::uint32_t>(width_ * height_ * 3 + 8) : 8;
}

std::shared_ptr<zolib2::Image> ContextSummarizerThumbnail::capture()
{
    if (!stage_)
        return nullptr;
    std::shared_ptr<zolib2::ImageBRGB> thumbnail = zolib2::ImageBRGB::create(width_, height_);
    int width = stage_->getStageWidth();
    int height = stage_->getStageHeight();
    // A stage without a size is not painted, but the thumbnail is still returned, so the entry
    // keeps its full length.
    if (width > 0 && height > 0) {
        auto full = zolib2::ImageBRGB::create(width, height);
        stage_->paintStage(*full);
        thumbnail->stretchSmooth(*full, 0, 0, width_, height_, 0, 0, width, height);
    }
    return thumbnail;
}

void ContextSummarizerThumbnail::write(zolib2::OutputStream& out)
{
    std::shared_ptr<zolib2::Image> image = capture();
    if (!image) {
        // Two zeros make up the 8 bytes dataSize() promises without a stage; readItem rejects a
        // zero size, so they read back as no item.
        zolib2::writeInt32(out, 0);
        zolib2::writeInt32(out, 0);
        return;
    }
    auto rowBytes = static_cast<std::uint32_t>(image->width * 3);
    zolib2::writeInt32(out, rowBytes);
    zolib2::writeInt32(out, static_cast<std::uint32_t>(image->height));
    auto& bitmap = static_cast<zolib2::ImageBRGB&>(*image);
    std::size_t bytes = std::size_t(rowBytes) * image->height;
    // The pixels go out in one block only when rows have no padding, 312 bytes for a width of 104.
    // Otherwise zeros of the same length keep the entry in step with its leading values.
    if (bitmap.pitch == image->width * 3 && image->height == height_) {
        out.write(bitmap.data, static_cast<std::uint32_t>(bytes));
    } else {
        std::vector<std::uint8_t> zeros(bytes);
        out.write(zeros.data(), static_cast<std::uint32_t>(bytes));
    }
}

void ContextSummarizerThumbnail::readItem(std::shared_ptr<ContextSummaryItem>& out, zolib2::InputStream& in)
{
    out.reset();
    std::uint32_t rowBytes, height;
    if (!zolib2::readInt32(in, &rowBytes) || !zolib2::readInt32(in, &height))
        return;
    std::uint32_t width = rowBytes / 3;
    // The product is formed in 64 bits so that large stored values cannot wrap past the limit;
    // after this check the 32-bit product below is exact.
    if (width == 0 || height == 0 || rowBytes % 3 != 0 ||
        std::uint64_t(rowBytes) * height > ContextManager::MaxSummaryEntrySize)
        return;
    std::shared_ptr<zolib2::ImageBRGB> image =
        zolib2::ImageBRGB::create(static_cast<int>(width), static_cast<int>(height));
    auto bytes = static_cast<std::uint32_t>(rowBytes * height);
    if (in.read(image->data, bytes) != bytes)
        return;
    out = std::make_shared<ContextSummaryImage>(std::move(image));
}

std::shared_ptr<ContextSummaryItem> ContextSummarizerThumbnail::currentItem()
{
    std::shared_ptr<zolib2::Image> image = capture();
    return image ? std::make_shared<ContextSummaryImage>(std::move(image)) : nullptr;
}

} // namespace qor
