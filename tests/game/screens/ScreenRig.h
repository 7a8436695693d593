// The game screens over a headless 640 x 480 game window: the screen
// component, a scenario beside the stand-in system image archive, an audio
// manager whose interface sounds (100-103) are recorded and which has a few
// voices to play, a pause state, the look table, recorded system boxes and
// a fake clock. Input goes in as window messages; a pass runs what the main
// loop would.
#pragma once

#include "baselib/app/GameScreen.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/PauseState.h"
#include "engine/script/XekReader.h"
#include "engine/stage/AudioManager.h"
#include "tests/engine/stage/RecordingAudioPlayer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/TempDir.h"
#include "tools/assembler/ScenarioBuilder.h"
#include "tools/screens/SystemImageArchive.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velto::test {

class ScreenRig {
public:
    static constexpr int Width = 640;
    static constexpr int Height = 480;

    struct Options {
        bool archive = true;
        tools::SystemImageOptions pictures;
        // String options of the rig's scenario.
        std::vector<std::pair<std::string, std::string>> scenarioOptions;
        // Adds to the scenario after the interface sounds and the voices
        // and writes its code; without it the code is the end alone.
        std::function<void(tools::ScenarioBuilder&)> scenario;
    };

    ScreenRig();
    explicit ScreenRig(const Options& options);
    ~ScreenRig();

    static constexpr int VoiceCount = 3;

    zolib2::MouseScreenComponent& screen() { return *screen_; }
    zolib2::GameScreen& window() { return *frame_; }
    qor::XekReader& reader() { return reader_; }
    qor::AudioManager& audio() { return *audio_; }
    // For what shares the manager (the audio setting items).
    const std::shared_ptr<qor::AudioManager>& sharedAudio() const { return audio_; }
    RecordingAudioPlayer& player() { return *player_; }
    // The resource index of voice k (0 .. VoiceCount - 1), named "voice<k>".
    int voice(int k) const { return voices_.at(static_cast<std::size_t>(k)); }
    qor::PauseState& pause() { return pause_; }
    FakeClock& clock() { return clock_; }
    const RecordedMessageBoxes& systemBoxes() const { return boxes_; }
    const std::string& archivePath() const { return archivePath_; }
    // Where the scenario lies, for the archives its resources name.
    const TempDir& folder() const { return dir_; }

    // Window messages, due timer tasks, posted messages, then the repaint
    // of what changed, `count` times.
    void pass(int count = 2);
    // Passes until the clock has moved ms on.
    void advance(std::uint32_t ms);

    void moveTo(int x, int y);
    // Left (1) or right (3) button at the pointer's place.
    void press(int x, int y, int button = 1);
    void release(int x, int y, int button = 1);
    void click(int x, int y, int button = 1);
    // Down (an auto-repeat when repeat) and up.
    void key(unsigned virtualKey, bool repeat = false);
    // Notches away from the player are positive.
    void wheel(int notches);
    void type(const std::string& utf8);

    // The interface sounds played since the last call (of either).
    std::vector<int> sounds();
    // The resources played since the last call (of either), by name.
    std::vector<std::string> played();
    // The window as drawn after the last pass (dumped when asked for).
    const zolib2::ImageBRGB& frame(const std::string& dumpName = "");
    // Pixels where an opaque pixel of the picture, its top-left at (x, y)
    // of the frame, is not what the frame shows. Translucent pixels and
    // pixels off the frame are not compared.
    int mismatches(const zolib2::Image& picture, int x, int y);
    // Whether a pixel of exactly this colour is in the frame's rectangle.
    bool shows(std::uint32_t rgb, int x, int y, int width, int height);

    // Picture `index` of the rig's archive, loaded on its own.
    std::unique_ptr<zolib2::Image> picture(int index) const;

private:
    zolib2::platform::WindowHandle handle() const { return frame_->getHandle(); }

    FakeClock clock_;
    RecordedMessageBoxes boxes_;
    TempDir dir_;
    std::string archivePath_;
    qor::XekReader reader_;
    std::unique_ptr<zolib2::GameScreen> frame_;
    std::unique_ptr<zolib2::MouseScreenComponent> screen_;
    std::shared_ptr<RecordingAudioPlayer> player_;
    std::shared_ptr<qor::AudioManager> audio_;
    std::vector<int> voices_;
    qor::PauseState pause_;
};

} // namespace velto::test
