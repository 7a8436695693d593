// The script's sounds by id, each in one of ten audio classes with its own
// switch and volume and an optional parent class whose switch and volume
// apply too. A sound of a switched-off class holds nothing open and comes
// back, playing again if it looped, when the class is switched on. Fades
// that end in a stop are timed by the manager's own timer task. The list is
// a game context holder: a loaded game resumes its looping sounds.
#pragma once

#include "baselib/loop/TimerTask.h"
#include "engine/script/ContextHolder.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace qor {

class AudioPlayer;
class XekReader;

class AudioManager : public ContextHolder, public zolib2::TimerTask {
public:
    static constexpr int ClassCount = 10;
    static constexpr int FullVolume = 10000;
    // Added to the wait for the earliest timed stop.
    static constexpr std::uint32_t TimedStopMargin = 20;

    explicit AudioManager(XekReader* reader);
    ~AudioManager() override;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void setPlayer(std::shared_ptr<AudioPlayer> player);

    // False, and nothing changes, for a parent that would close a cycle
    // (the class itself or one of its descendants).
    bool setClassParent(int audioClass, int parent);
    // -1 for none, and outside 0 to 9.
    int getClassParent(int audioClass) const
    {
        return isClass(audioClass) ? classes_[audioClass].parent : -1;
    }
    void setClassEnabled(int audioClass, bool enabled);
    // The class's own switch; true outside 0 to 9.
    bool isClassEnabled(int audioClass) const;
    void setClassVolume(int audioClass, int volume);
    // The class's own volume; 10000 outside 0 to 9.
    int getClassVolume(int audioClass) const;

    // Replaces any sound of that id; the sound stays silent until played.
    void load(int id, int audioClass, int resourceIndex, int volume);
    void play(int id, bool eraseWhenStopped);
    void setVolume(int id, int volume, int fadeMs);
    // Whether the sound's slot plays: what auto-click asks of a voice.
    bool isPlaying(int id) const;
    void erase(int id);
    // 0 stops at once (erasing a sound played to be erased); a positive fade
    // stops at its end; a negative one fades and stops at once.
    void stopWithFade(int id, int fadeMs);

    bool hasSound(int id) const { return sounds_.count(id) != 0; }
    // The volume the player is given: the sound's, scaled by its class
    // chain's volumes.
    int getEffectiveVolume(int id) const;

    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

    // Stops the sounds whose timed stop is due.
    void run(std::uint32_t now) override;

private:
    class Sound;
    struct AudioClass {
        bool enabled = true;
        int volume = FullVolume;
        int parent = -1;
    };

    static bool isClass(int audioClass) { return audioClass >= 0 && audioClass < ClassCount; }
    // The class and every ancestor are switched on (true for no class).
    bool isChainEnabled(int audioClass) const;
    int chainVolume(int audioClass) const;
    int effectiveVolume(const Sound& sound) const;
    void runTimedStops();

    XekReader* reader_;
    std::shared_ptr<AudioPlayer> player_;
    std::map<int, std::unique_ptr<Sound>> sounds_;
    std::array<AudioClass, ClassCount> classes_{};
};

} // namespace qor
