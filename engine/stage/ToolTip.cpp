/*
 * Becomes visible when its timer task runs; dismiss cancels a pending run first, so it cannot
 * reappear afterwards.
 */
#include "engine/stage/ToolTip.h"

#include "baselib/image/Image.h"
#include "baselib/ui/ImageDrawComponent.h"

namespace qor {

void ToolTip::run(std::uint32_t)
{
    setVisible(true);
}

void ToolTip::paint(zolib2::Image& target)
{
    if (image_)
        zolib2::drawAt(target, *image_, 0, 0);
}

void ToolTip::dismiss()
{
    cancel();
    setVisible(false);
    image_.reset();
}

} // namespace qor
