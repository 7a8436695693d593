// A slider drawn as a knob image moved along a track: dragging the knob or
// setting the value moves it between 0 and a maximum, and it reports value,
// press and rollover changes and its release as queued events. It owns none
// of its images; the track behind the knob is the screen's.
#pragma once

#include "baselib/loop/ActionListener.h"
#include "baselib/loop/ChangeListener.h"
#include "baselib/loop/MouseListener.h"
#include "baselib/ui/InputableComponent.h"

#include <vector>

namespace zolib2 {

class Image;

class ImageSlider : public InputableComponent, public MouseListener {
public:
    // The `what` of its change events.
    enum Property : std::int32_t {
        PressedProperty = 0,
        RolloverProperty = 1,
        ValueProperty = 2,
    };

    ImageSlider();

    void setImages(Image* normal, Image* rollover, Image* rolloverPressed, Image* pressed, Image* disabled);
    // Reversed: value 0 at the far end of the track.
    void setReversed(bool reversed);
    void setVertical(bool vertical);
    // Sent when the knob is released.
    void setActionCommand(std::int32_t command);
    // Below zero counts as zero.
    void setMaximum(std::int32_t maximum);
    void setTrackLength(std::int32_t pixels);
    // Clamped to 0..maximum; a change moves the knob and is reported.
    void setValue(std::int32_t value);
    void setRollover(bool rollover);
    void setEnabled(bool enabled);
    void setAlpha(std::int32_t alpha);
    void addActionListener(ActionListener* listener);
    void addChangeListener(ChangeListener* listener);

    void mouseEntered(const MouseEvent& event) override;
    void mouseExited(const MouseEvent& event) override;
    void mousePressed(const MouseEvent& event) override;
    void mouseReleased(const MouseEvent& event) override;
    void mouseMoved(const MouseEvent& event) override;

    void paint(Image& target) override;

    std::int32_t getValue() const { return value_; }
    std::int32_t getMaximum() const { return maximum_; }
    std::int32_t getKnob() const { return knob_; }
    std::int32_t getTrackLength() const { return trackLength_; }
    bool isPressed() const { return pressed_; }
    bool isRollover() const { return rollover_; }
    bool isEnabled() const { return enabled_; }
    bool isDragging() const { return dragging_; }
    Image* getCurrentImage() const { return current_; }

private:
    void chooseImage();
    void knobFromValue();
    // p: knob pixels along the track.
    void valueFromKnob(std::int32_t p);
    void endPress();
    void fireChange(std::int32_t what, std::int32_t value);

    Image* normal_ = nullptr;
    Image* rolloverImage_ = nullptr;
    Image* rolloverPressed_ = nullptr;
    Image* pressedImage_ = nullptr;
    Image* disabled_ = nullptr;
    Image* current_ = nullptr;
    std::int32_t alpha_ = 255;
    bool vertical_ = false;
    std::int32_t actionCommand_ = -1;
    bool fireOnRelease_ = false;
    bool pressed_ = false;
    bool rollover_ = false;
    bool enabled_ = true;
    std::int32_t value_ = 0;
    std::int32_t maximum_ = 6;
    std::int32_t knob_ = 0;
    std::int32_t trackLength_ = 300;
    bool dragging_ = false;
    std::int32_t dragStartKnob_ = 0;
    std::int32_t dragOffset_ = 0;
    bool reversed_ = false;
    std::vector<ActionListener*> actionListeners_;
    std::vector<ChangeListener*> changeListeners_;
};

} // namespace zolib2
