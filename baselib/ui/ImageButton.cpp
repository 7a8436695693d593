/*
 * Turns mouse input and direct calls into the on, rollover and enabled state of a button, and
 * derives the picture shown from that state. The three state setters ignore an unchanged value;
 * otherwise they store it, choose the image again and post a change event. Actions are posted
 * separately, after the change event, by press(), release() and setOnWithAction(), and only while
 * the button is enabled. The mode decides whether turning on, turning off or both send a command.
 */
#include "baselib/ui/ImageButton.h"

#include "baselib/image/Image.h"
#include "baselib/loop/ListenerVector.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/ui/WidgetEvents.h"

namespace zolib2 {

ImageButton::ImageButton()
{
    addMouseListener(this);
}

void ImageButton::setImages(Image* normal, Image* rollover, Image* rolloverOn, Image* on, Image* disabled)
{
    normal_ = normal;
    rolloverImage_ = rollover;
    rolloverOn_ = rolloverOn;
    onImage_ = on;
    disabled_ = disabled;
    chooseImage();
}

void ImageButton::setOpacity(std::int32_t opacity, bool repaintNow)
{
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    if (repaintNow)
        repaint();
}

void ImageButton::setPushAction(std::int32_t command)
{
    mode_ = Push;
    offCommand_ = command;
    // Only fills the unused slot: a push button sends nothing when it turns on.
    onCommand_ = -1;
    fireOnOn_ = false;
    fireOnOff_ = true;
    chooseImage();
}

void ImageButton::setToggleActions(std::int32_t onCommand, std::int32_t offCommand)
{
    mode_ = Toggle;
    onCommand_ = onCommand;
    offCommand_ = offCommand;
    fireOnOn_ = true;
    fireOnOff_ = true;
    chooseImage();
}

void ImageButton::setRadioAction(std::int32_t command)
{
    mode_ = Radio;
    onCommand_ = command;
    offCommand_ = -1;
    fireOnOn_ = true;
    fireOnOff_ = false;
    chooseImage();
}

void ImageButton::setOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    chooseImage();
    fireChange(OnProperty, on ? 1 : 0);
}

void ImageButton::setRollover(bool rollover)
{
    if (rollover == rollover_)
        return;
    rollover_ = rollover;
    chooseImage();
    fireChange(RolloverProperty, rollover ? 1 : 0);
}

void ImageButton::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    chooseImage();
    fireChange(EnabledProperty, enabled ? 1 : 0);
}

void ImageButton::setOnWithAction(bool on)
{
    // Without this test an unchanged value would still send the action, since setOn() does not
    // report whether it changed anything.
    if (on == on_)
        return;
    setOn(on);
    if (on)
        actOnTurningOn();
    else
        actOnTurningOff();
}

void ImageButton::actOnTurningOn()
{
    if (enabled_ && fireOnOn_ && (mode_ == Toggle || mode_ == Radio))
        fireAction(onCommand_);
}

void ImageButton::actOnTurningOff()
{
    if (enabled_ && fireOnOff_ && (mode_ == Push || mode_ == Toggle))
        fireAction(offCommand_);
}

void ImageButton::press()
{
    if (!enabled_)
        return;
    if (mode_ == Toggle) {
        setOnWithAction(!on_);
        return;
    }
    // A radio button that is on stays on: press, release and mouse exit all leave it, so it takes
    // setOn(false) or setOnWithAction(false) to turn it off.
    if (on_)
        return;
    setOn(true);
    actOnTurningOn();
}

void ImageButton::release()
{
    // If the mouse left while the button was held, on_ is already false and no action is sent.
    if (mode_ != Push || !on_)
        return;
    // A button disabled while held still goes off here, but actOnTurningOff() then sends nothing.
    setOn(false);
    actOnTurningOff();
}

std::int32_t ImageButton::getActionCommand() const
{
    if (mode_ == Push && fireOnOff_)
        return offCommand_;
    if (mode_ == Radio && fireOnOn_)
        return onCommand_;
    return 0;
}

void ImageButton::addActionListener(ActionListener* listener)
{
    addListenerOnce(actionListeners_, listener);
}

void ImageButton::addChangeListener(ChangeListener* listener)
{
    addListenerOnce(changeListeners_, listener);
}

void ImageButton::mouseEntered(const MouseEvent&)
{
    if (enabled_)
        setRollover(true);
}

void ImageButton::mouseExited(const MouseEvent&)
{
    // Done even when disabled, or the rollover image would come back on enabling after the mouse
    // had left.
    setRollover(false);
    // A push button acts only when released over it.
    if (mode_ == Push)
        setOn(false);
}

void ImageButton::mousePressed(const MouseEvent&)
{
    press();
}

void ImageButton::mouseReleased(const MouseEvent&)
{
    release();
}

void ImageButton::paint(Image& target)
{
    if (current_)
        drawBlendAt(target, *current_, 0, 0, opacity_);
}

void ImageButton::chooseImage()
{
    // The order matters: disabled hides the other states, and the combined state must be tested
    // before rollover or on alone.
    if (!enabled_)
        current_ = disabled_;
    else if (rollover_ && on_)
        current_ = rolloverOn_;
    else if (rollover_)
        current_ = rolloverImage_;
    else if (on_)
        current_ = onImage_;
    else
        current_ = normal_;
    // Puts the image's origin at the component's own: a 40 by 20 image with origin (10, 5) gives
    // (-10, -5, 40, 20).
    imageRect_ =
        current_ ? Rect{-current_->originX, -current_->originY, current_->width, current_->height} : Rect{};
    if (!keepBounds_)
        setBoundsRect(imageRect_);
    // State images may share one size, so a changed picture cannot rely on a bounds change to get
    // painted.
    repaint();
}

void ImageButton::fireChange(std::int32_t what, std::int32_t value)
{
    postChange(changeListeners_, this, what, value);
}

void ImageButton::fireAction(std::int32_t command)
{
    postAction(actionListeners_, this, command);
}

} // namespace zolib2
