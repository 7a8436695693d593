// A slider over the choices of its setting, 0 to the last choice along the
// track (reversed: 0 at the far end). The knob's pictures: normal,
// rollover, rollover while pressed, pressed, disabled.
#pragma once

#include "baselib/loop/ActionListener.h"
#include "baselib/loop/ChangeListener.h"
#include "baselib/ui/ImageSlider.h"
#include "game/screens/SettingCtrl.h"

namespace zolib2 {
class Image;
} // namespace zolib2

namespace velto {

class SettingCtrlSlider : public SettingCtrl, public zolib2::ChangeListener, public zolib2::ActionListener {
public:
    // An auto-repeated key moves this many choices at a time.
    static constexpr int RepeatStep = 10;

    // A setting with fewer than two choices (a missing one among them)
    // gets a disabled knob over a range of one: nothing to move.
    SettingCtrlSlider(qor::UserSettingManager* settings, std::string key, bool reversed, int trackLength,
                      zolib2::Image* const (&images)[5]);
    ~SettingCtrlSlider() override;

    void refresh() override;
    // Left or A, Right or D move the knob one choice, or RepeatStep on an
    // auto-repeat; reversed, the other way.
    bool handleKey(const zolib2::KeyEvent& event) override;
    void setHighlight(bool on) override { slider_.setRollover(on); }
    zolib2::InputableComponent& getWidget() override { return slider_; }

    // The knob released: the change went through this control.
    void actionPerformed(const zolib2::ActionEvent& event) override;
    void stateChanged(const zolib2::ChangeEvent& event) override;

    zolib2::ImageSlider& getSlider() { return slider_; }

private:
    zolib2::ImageSlider slider_;
    bool reversed_;
};

} // namespace velto
