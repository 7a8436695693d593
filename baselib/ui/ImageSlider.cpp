/*
 * Keeps a value and a knob position in pixels in step and shows the image that fits the slider's
 * state. A drag turns the mouse position into a knob position, valueFromKnob rounds it to a value,
 * and setValue places the knob again through knobFromValue, so a dragged knob moves in steps of
 * the value. chooseImage picks the image, sets the bounds and repaints, and has to run after a
 * change to the knob, the direction or the state flags.
 */
#include "baselib/ui/ImageSlider.h"

#include "baselib/image/Image.h"
#include "baselib/loop/ListenerVector.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/ui/WidgetEvents.h"

#include <algorithm>

namespace zolib2 {

ImageSlider::ImageSlider()
{
    addMouseListener(this);
}

void ImageSlider::setImages(Image* normal, Image* rollover, Image* rolloverPressed, Image* pressed,
                            Image* disabled)
{
    normal_ = normal;
    rolloverImage_ = rollover;
    rolloverPressed_ = rolloverPressed;
    pressedImage_ = pressed;
    disabled_ = disabled;
    chooseImage();
}

void ImageSlider::setReversed(bool reversed)
{
    reversed_ = reversed;
    knobFromValue();
}

void ImageSlider::setVertical(bool vertical)
{
    vertical_ = vertical;
    chooseImage();
}

void ImageSlider::setActionCommand(std::int32_t command)
{
    actionCommand_ = command;
    // Until a command has been set, a release posts no action.
    fireOnRelease_ = true;
}

void ImageSlider::setMaximum(std::int32_t maximum)
{
    maximum_ = std::max(maximum, 0);
    knobFromValue();
}

void ImageSlider::setTrackLength(std::int32_t pixels)
{
    trackLength_ = pixels;
    knobFromValue();
}

void ImageSlider::setValue(std::int32_t value)
{
    value = std::clamp(value, 0, maximum_);
    // An unchanged value posts nothing, so a listener that sets the same value again starts no
    // endless round of events.
    if (value == value_)
        return;
    value_ = value;
    knobFromValue();
    fireChange(ValueProperty, value);
}

void ImageSlider::setRollover(bool rollover)
{
    if (rollover == rollover_)
        return;
    rollover_ = rollover;
    chooseImage();
    fireChange(RolloverProperty, rollover ? 1 : 0);
}

void ImageSlider::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    chooseImage();
}

void ImageSlider::setAlpha(std::int32_t alpha)
{
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    repaint();
}

void ImageSlider::addActionListener(ActionListener* listener)
{
    addListenerOnce(actionListeners_, listener);
}

void ImageSlider::addChangeListener(ChangeListener* listener)
{
    addListenerOnce(changeListeners_, listener);
}

// With a maximum or track of zero there is no scale, and the knob stays where it was.
void ImageSlider::knobFromValue()
{
    if (maximum_ == 0 || trackLength_ == 0)
        return;
    // The product is taken in 64 bits so that it can't overflow. Value 2 of 6 on a track of 300
    // gives 300 * 2 / 6 = 100, or 200 when reversed.
    auto knob = static_cast<std::int32_t>(std::int64_t{trackLength_} * value_ / maximum_);
    knob_ = reversed_ ? trackLength_ - knob : knob;
    chooseImage();
}

void ImageSlider::valueFromKnob(std::int32_t p)
{
    // std::clamp needs an upper bound no lower than the lower one, hence the max for a negative
    // track length.
    p = std::clamp(p, 0, std::max(trackLength_, 0));
    if (reversed_)
        p = trackLength_ - p;
    if (maximum_ == 0 || trackLength_ == 0)
        return;
    // The value nearest to the position; half-way goes up.
    std::int64_t nearest = (std::int64_t{trackLength_} / maximum_ / 2 + p) * maximum_ / trackLength_;
    // With a track of 300 and a maximum of 6 a step is 50 pixels and half a step 25: position 74
    // gives 99 * 6 / 300 = 1, position 75 gives 100 * 6 / 300 = 2.
    setValue(static_cast<std::int32_t>(nearest));
}

void ImageSlider::mousePressed(const MouseEvent& event)
{
    if (!enabled_)
        return;
    if (!pressed_) {
        pressed_ = true;
        chooseImage();
        fireChange(PressedProperty, 1);
    }
    dragging_ = true;
    dragStartKnob_ = knob_;
    // Remembers where the knob was gripped, so that it doesn't jump to the mouse. Pressed at 108
    // with the knob at 100, the offset is 8, and a mouse at 158 asks for position 150.
    dragOffset_ = (vertical_ ? event.y : event.x) - knob_;
    captureMouse();
}

void ImageSlider::mouseMoved(const MouseEvent& event)
{
    if (!dragging_)
        return;
    if (event.modifiers & platform::MK_LBUTTON)
        valueFromKnob((vertical_ ? event.y : event.x) - dragOffset_);
    else
        endPress(); // the release happened where nobody saw it
}

void ImageSlider::mouseReleased(const MouseEvent&)
{
    endPress();
}

void ImageSlider::endPress()
{
    if (pressed_) {
        pressed_ = false;
        chooseImage();
        fireChange(PressedProperty, 0);
        // A slider disabled during the press still leaves the pressed state, but posts no action.
        if (enabled_ && fireOnRelease_)
            postAction(actionListeners_, this, actionCommand_);
    }
    releaseMouse();
    dragging_ = false;
}

void ImageSlider::mouseEntered(const MouseEvent&)
{
    if (enabled_)
        setRollover(true);
}

// During a drag the press outlives the exit, since the mouse may leave the knob while still moving
// it. The rollover ends in any case, even on a disabled slider, which mouseEntered would not have
// lit.
void ImageSlider::mouseExited(const MouseEvent&)
{
    if (!dragging_ && pressed_) {
        pressed_ = false;
        chooseImage();
        fireChange(PressedProperty, 0);
    }
    setRollover(false);
}

void ImageSlider::paint(Image& target)
{
    if (current_)
        drawBlendAt(target, *current_, vertical_ ? 0 : knob_, vertical_ ? knob_ : 0, alpha_);
}

// Disabled wins over rollover and pressed. The bounds follow the knob, and with them the area that
// the hit test accepts; without an image they are empty.
void ImageSlider::chooseImage()
{
    if (!enabled_)
        current_ = disabled_;
    else if (rollover_)
        current_ = pressed_ ? rolloverPressed_ : rolloverImage_;
    else
        current_ = pressed_ ? pressedImage_ : normal_;
    if (current_)
        setBoundsRect(Rect{(vertical_ ? 0 : knob_) - current_->originX,
                           (vertical_ ? knob_ : 0) - current_->originY, current_->width, current_->height});
    else
        setBoundsRect(Rect{});
    repaint();
}

void ImageSlider::fireChange(std::int32_t what, std::int32_t value)
{
    postChange(changeListeners_, this, what, value);
}

} // namespace zolib2
