/*
 * Draws a plate with five image buttons and brightens them together while the pointer is over the
 * plate or a button. The bar listens to its own mouse events and to those of its buttons, and both
 * set one active flag that the opacities follow. Pushes are not acted on here: they go to the
 * listener given at construction.
 */
#include "game/album/AlbumPictureBar.h"

#include "baselib/image/Image.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "game/screens/SystemImageList.h"

namespace velto {

namespace {

// Per button: normal, rollover, rollover and on, on, disabled.
constexpr int ButtonImages[5][5] = {
    {261, 262, 263, 263, 261}, {264, 265, 266, 266, 264}, {267, 268, 269, 269, 270},
    {271, 272, 273, 273, 274}, {275, 276, 277, 277, 275},
};

} // namespace

AlbumPictureBar::AlbumPictureBar(SystemImageList& images, zolib2::ActionListener* listener) : images_(images)
{
    if (const zolib2::Image* plate = images_.get(Plate))
        setSize(plate->width, plate->height);
    addMouseListener(this);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        zolib2::ImageButton& button = buttons_[i];
        const int* pictures = ButtonImages[i];
        button.setImages(images_.get(pictures[0]), images_.get(pictures[1]), images_.get(pictures[2]),
                         images_.get(pictures[3]), images_.get(pictures[4]));
        // The index ties together the row of ButtonImages, the slot in buttons_ and the command:
        // row 2 reports 102, NextCommand, and getButton(102) returns slot 2. A new order has to
        // change all of these.
        button.setPushAction(CloseCommand + static_cast<int>(i));
        button.setLocation(0, 0);
        button.setOpacity(InactiveOpacity, false);
        button.setVisible(true);
        if (listener)
            button.addActionListener(listener);
        // Going from the plate onto a button can count as leaving the plate; the button's own
        // enter event then makes the bar active again.
        button.addMouseListener(this);
        addChild(&button);
    }
    setVisible(true);
}

void AlbumPictureBar::setActive(bool active)
{
    active_ = active;
    repaint();
    for (zolib2::ImageButton& button : buttons_)
        button.setOpacity(active ? ActiveOpacity : InactiveOpacity, true);
}

void AlbumPictureBar::paint(zolib2::Image& target)
{
    if (const zolib2::Image* plate = images_.get(Plate))
        zolib2::drawBlendAt(target, *plate, 0, 0, active_ ? ActiveOpacity : InactiveOpacity);
}

void AlbumPictureBar::mouseEntered(const zolib2::MouseEvent&)
{
    setActive(true);
}

void AlbumPictureBar::mouseExited(const zolib2::MouseEvent&)
{
    setActive(false);
}

} // namespace velto
