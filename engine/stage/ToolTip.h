// The one tool tip of the command-button layers: a picture that appears a
// moment after the pointer enters a button, moved to whichever button was
// entered last.
#pragma once

#include "baselib/loop/TimerTask.h"
#include "baselib/ui/Component.h"

#include <cstdint>
#include <memory>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {

class ToolTip : public zolib2::Component, public zolib2::TimerTask {
public:
    static constexpr std::uint32_t ShowDelay = 100;

    ToolTip() = default;

    // Shows it.
    void run(std::uint32_t now) override;
    // The image's hotspot at the tool tip's location.
    void paint(zolib2::Image& target) override;

    void setImage(std::shared_ptr<zolib2::Image> image) { image_ = std::move(image); }
    const std::shared_ptr<zolib2::Image>& getImage() const { return image_; }
    // Cancelled, hidden and emptied.
    void dismiss();

private:
    std::shared_ptr<zolib2::Image> image_;
};

} // namespace qor
