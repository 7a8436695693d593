// A button drawn from state images (normal, rollover, rollover while on, on,
// disabled) that acts as a push, toggle or radio button and reports its
// state changes and actions as queued events. It owns none of its images.
#pragma once

#include "baselib/loop/ActionListener.h"
#include "baselib/loop/ChangeListener.h"
#include "baselib/loop/MouseListener.h"
#include "baselib/ui/InputableComponent.h"

#include <vector>

namespace zolib2 {

class Image;

class ImageButton : public InputableComponent, public MouseListener {
public:
    enum Mode : std::int32_t {
        Push = 0,
        Toggle = 1,
        Radio = 2,
    };
    // The `what` of its change events.
    enum Property : std::int32_t {
        OnProperty = 0,
        RolloverProperty = 1,
        EnabledProperty = 2,
    };

    ImageButton();

    void setImages(Image* normal, Image* rollover, Image* rolloverOn, Image* on, Image* disabled);
    // Not clamped: callers pass 0..255.
    void setOpacity(std::int32_t opacity, bool repaintNow);
    // When true, choosing an image leaves the bounds as they are.
    void setKeepBounds(bool keep) { keepBounds_ = keep; }

    // Acts on release with cmd.
    void setPushAction(std::int32_t command);
    void setToggleActions(std::int32_t onCommand, std::int32_t offCommand);
    // Acts when turned on; pressing it while on does nothing.
    void setRadioAction(std::int32_t command);

    // Each sends a change event when the value changes, and no action.
    void setOn(bool on);
    void setRollover(bool rollover);
    void setEnabled(bool enabled);
    // setOn, then the action that this change stands for in the mode.
    void setOnWithAction(bool on);

    // What a mouse press and release do; screens call them for keys too.
    void press();
    void release();

    // The command of the action this button sends; 0 for a toggle.
    std::int32_t getActionCommand() const;
    void addActionListener(ActionListener* listener);
    void addChangeListener(ChangeListener* listener);

    void mouseEntered(const MouseEvent& event) override;
    void mouseExited(const MouseEvent& event) override;
    void mousePressed(const MouseEvent& event) override;
    void mouseReleased(const MouseEvent& event) override;

    void paint(Image& target) override;

    bool isOn() const { return on_; }
    bool isRollover() const { return rollover_; }
    bool isEnabled() const { return enabled_; }
    std::int32_t getMode() const { return mode_; }
    std::int32_t getOpacity() const { return opacity_; }
    Image* getCurrentImage() const { return current_; }
    const Rect& getImageRect() const { return imageRect_; }

private:
    void chooseImage();
    void fireChange(std::int32_t what, std::int32_t value);
    void fireAction(std::int32_t command);
    // The action of turning on (or off) in this mode, when it has one.
    void actOnTurningOn();
    void actOnTurningOff();

    Image* normal_ = nullptr;
    Image* rolloverImage_ = nullptr;
    Image* rolloverOn_ = nullptr;
    Image* onImage_ = nullptr;
    Image* disabled_ = nullptr;
    Image* current_ = nullptr;
    Rect imageRect_;
    bool keepBounds_ = false;
    bool on_ = false;
    bool rollover_ = false;
    bool enabled_ = true;
    std::int32_t mode_ = Push;
    std::int32_t onCommand_ = -1;
    std::int32_t offCommand_ = -1;
    bool fireOnOn_ = false;
    bool fireOnOff_ = false;
    std::int32_t opacity_ = 255;
    std::vector<ActionListener*> actionListeners_;
    std::vector<ChangeListener*> changeListeners_;
};

} // namespace zolib2
