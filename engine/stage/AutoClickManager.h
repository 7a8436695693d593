// Auto-click: while on, each click wait ends by itself after a delay that
// grows with the text just shown, and not before the line's voice (named by
// command 87) has stopped. The voice is kept in the game context as the
// "ACMC" record; the on/off switch is not, so a new game or a load starts
// with auto-click off.
#pragma once

#include "baselib/loop/TimerTask.h"
#include "baselib/platform/FourCC.h"
#include "engine/script/ContextHolder.h"
#include "engine/stage/ClickCmdHook.h"

#include <cstdint>
#include <vector>

namespace zolib2 {
class ChangeListener;
} // namespace zolib2

namespace qor {

class AudioManager;
class ClickCmdExecutor;
class TextFrame;

class AutoClickManager : public ClickCmdHook, public zolib2::TimerTask, public ContextHolder {
public:
    enum Phase : std::int32_t { Idle = 0, Delaying = 1, PollingVoice = 2, FinalPause = 3 };

    static constexpr std::uint32_t RecordTag = zolib2::fourcc("ACMC");
    // What `what` of the change event the manager posts means: enabled.
    static constexpr std::int32_t EnabledChanged = 1;
    static constexpr int DefaultScale = 50;
    static constexpr std::uint32_t BaseWait = 200;
    // A line counts as this many characters.
    static constexpr std::uint32_t CharsPerLine = 5;
    // Fewer new characters than this still wait as long as this many.
    static constexpr std::uint32_t MinChars = 4;
    static constexpr std::uint32_t VoicePollInterval = 50;
    static constexpr std::uint32_t FinalPauseTime = 100;

    AutoClickManager() = default;
    // None is owned; any may be null.
    AutoClickManager(AudioManager* audio, TextFrame* frame, ClickCmdExecutor* clickExecutor);
    ~AutoClickManager() override;

    // Moves the hook from the previous executor to this one.
    void setClickCmdExecutor(ClickCmdExecutor* executor);
    void setAudioManager(AudioManager* audio) { audio_ = audio; }
    // Counts new characters from what the frame has shown so far.
    void setTextFrame(TextFrame* frame);

    bool isEnabled() const { return enabled_; }
    // During a wait, turning on arms the delay and turning off drops it.
    // Listeners hear of a change through the message queue.
    void setEnabled(bool enabled);
    // Milliseconds per character.
    int getScale() const { return scale_; }
    void setScale(int scale) { scale_ = scale; }
    // Kept once each; the listeners are not owned.
    void addChangeListener(zolib2::ChangeListener* listener);

    // The delay for `chars` characters on `lines` lines besides the first.
    std::uint32_t getWaitTime(std::uint32_t chars, std::uint32_t lines) const;

    // Command 87: the voice the next waits hold for, or none.
    void setVoice(int id);
    void forgetVoice() { voiceSet_ = false; }
    bool isVoiceSet() const { return voiceSet_; }
    int getVoiceId() const { return voiceId_; }

    Phase getPhase() const { return phase_; }
    bool isWaitActive() const { return waitActive_; }

    void clickWaitBegan() override;
    void clickWaitEnded() override;

    void run(std::uint32_t now) override;

    // Also turns auto-click off.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // A record with another tag or a flag other than 0 or 1 is refused and
    // changes nothing.
    bool load(zolib2::InputStream& in) override;

private:
    void arm();
    void stop();
    bool voicePlaying() const;
    bool clickWaitPaused() const;
    void endClickWait();
    void pollVoice();
    void postEnabled();

    ClickCmdExecutor* clickExecutor_ = nullptr;
    AudioManager* audio_ = nullptr;
    TextFrame* frame_ = nullptr;
    bool enabled_ = false;
    int scale_ = DefaultScale;
    Phase phase_ = Idle;
    bool waitActive_ = false;
    int voiceId_ = 0;
    bool voiceSet_ = false;
    std::uint32_t shownBaseline_ = 0;
    std::vector<zolib2::ChangeListener*> listeners_;
};

} // namespace qor
