// The player's settings screen: radio buttons for the screen mode, visual
// effects, skip mode and default save method, toggles for nine audio
// classes and sliders for the message speed, the auto-click wait and four
// class volumes, each writing its setting at once (there is no cancel).
// The keyboard moves a cursor between the controls by a table of
// neighbours, the focused control shows its hint picture, and a sample
// sentence types itself at the message speed and waits the auto-click
// wait, so both sliders are previewed as they move.
#pragma once

#include "baselib/loop/TimerTask.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "game/screens/ScreenWindow.h"

#include <cstdint>
#include <map>
#include <memory>

namespace zolib2 {
class CharacterGenerator;
} // namespace zolib2

namespace qor {
class UserSettingManager;
} // namespace qor

namespace velto {

class SettingCtrl;

class ConfigWindow : public ScreenWindow, public zolib2::TimerTask {
public:
    static constexpr int FirstImage = 0;
    static constexpr int LastImage = 79;
    static constexpr int NoControl = -1;
    enum Command : int { CloseCommand = 1 };

    static constexpr int PreviewX = 129;
    static constexpr int PreviewY = 160;
    static constexpr int PreviewWidth = 448;
    static constexpr int PreviewHeight = 22;
    // Code page 932, 23 double-byte characters.
    static const char* const PreviewSentence;
    // Steps of the typing phase: the sentence whole at the last one.
    static constexpr int PreviewSteps = 24;
    // Milliseconds per choice of "MessageSpeed".
    static constexpr std::uint32_t TypingUnit = 10;
    // When "MessageSpeed" or "AutoClickWait" is missing.
    static constexpr std::uint32_t FallbackInterval = 20;

    // settings, reader and audio may be null (no settings, no pictures, no
    // sounds).
    ConfigWindow(zolib2::Component* parent, qor::UserSettingManager* settings, qor::XekReader* reader,
                 qor::AudioManager* audio);
    ~ConfigWindow() override;

    // Moves the keyboard cursor: the old control's highlight goes, the new
    // one's comes, and the hint follows.
    void setFocus(int id);
    int getFocused() const { return focused_; }
    // Null for an id the screen does not have.
    SettingCtrl* getControl(int id) const;
    const std::map<int, std::shared_ptr<SettingCtrl>>& getControls() const { return controls_; }
    const zolib2::ImageDrawComponent& getHint() const { return hint_; }

    // How long the preview takes per character and then waits, read from
    // the settings at every step.
    std::uint32_t typingInterval() const;
    std::uint32_t autoClickWait() const;

    void paint(zolib2::Image& target) override;
    // One step of the preview.
    void run(std::uint32_t now) override;
    void actionPerformed(const zolib2::ActionEvent& event) override;
    void stateChanged(const zolib2::ChangeEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;

private:
    void buildControls();
    void updateHint();
    // The control that sent an event, or NoControl.
    int idOf(const void* source) const;
    void renderPreview(int bytes);
    void schedulePreviewStep(std::uint32_t delay);
    void repaintPreview();

    qor::UserSettingManager* settings_;
    std::unique_ptr<zolib2::ImageButton> closeButton_;
    std::map<int, std::shared_ptr<SettingCtrl>> controls_;
    int focused_ = NoControl;
    zolib2::ImageDrawComponent hint_;
    std::unique_ptr<zolib2::CharacterGenerator> preview_;
    // 0 typing, 1 holding the whole sentence.
    int previewState_ = 0;
    int previewCount_ = 0;
};

} // namespace velto
