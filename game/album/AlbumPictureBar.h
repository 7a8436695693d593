// The bar of the album's picture view: five buttons (close, hide the bar,
// next, previous, separate window) over a plate in the bottom-right corner,
// dimmed while the pointer is elsewhere.
#pragma once

#include "baselib/loop/MouseListener.h"
#include "baselib/ui/ImageButton.h"
#include "baselib/ui/InputableComponent.h"

#include <array>

namespace zolib2 {
class ActionListener;
} // namespace zolib2

namespace velto {

class SystemImageList;

class AlbumPictureBar : public zolib2::InputableComponent, public zolib2::MouseListener {
public:
    enum Command : int {
        CloseCommand = 100,
        HideCommand = 101,
        NextCommand = 102,
        PreviousCommand = 103,
        OtherWindowCommand = 104,
    };
    static constexpr int Plate = 260;
    static constexpr int ActiveOpacity = 255;
    static constexpr int InactiveOpacity = 100;

    // images: the album window's; the buttons report their actions to
    // `listener`. Sized as the plate; inactive and visible.
    AlbumPictureBar(SystemImageList& images, zolib2::ActionListener* listener);

    // Full opacity for the plate and its buttons, or dimmed.
    void setActive(bool active);
    bool isActive() const { return active_; }
    // command: one of the five.
    zolib2::ImageButton& getButton(int command)
    {
        return buttons_[static_cast<std::size_t>(command - CloseCommand)];
    }

    void paint(zolib2::Image& target) override;
    // The plate's and the buttons' own.
    void mouseEntered(const zolib2::MouseEvent& event) override;
    void mouseExited(const zolib2::MouseEvent& event) override;

private:
    SystemImageList& images_;
    std::array<zolib2::ImageButton, 5> buttons_;
    bool active_ = false;
};

} // namespace velto
