// The audio manager with its ten classes and their parents from the
// scenario's options, saved with the game, the audio commands, and the
// on/off and volume settings of each class the scenario names.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/UserSettingManager.h"
#include "engine/script/XekReader.h"
#include "engine/stage/AudioCmdExecutor.h"
#include "engine/stage/AudioManager.h"
#include "engine/stage/SettingItemAudioEnabled.h"
#include "engine/stage/SettingItemAudioVolume.h"

#include <memory>
#include <string>

namespace qor {

// Builds the audio manager on the player from the layers below, adds it to the game context and
// registers its commands. The scenario's options then shape the classes: the first loop links
// parents, the second adds player settings for classes that have a name. The reader, player,
// context, decoder and setting managers must exist before initLayer runs.
template <class Below> class EnvAudio : public Below {
public:
    static constexpr const char* EnabledSuffix = "\x8b\x96\x89\xc2"; // "許可"
    static constexpr const char* VolumeSuffix = "\x89\xb9\x97\xca";  // "音量"

    bool initLayer()
    {
        // Static, so the reference taken from getOptionString stays valid when it falls back to
        // this default.
        static const std::string empty;
        const XekReader& reader = *this->xekReader;
        audioManager = std::make_shared<AudioManager>(this->xekReader.get());
        audioManager->setPlayer(this->audioPlayer);
        this->contextManager->getGameContext().add(audioManager.get());
        for (int n = 0; n < AudioManager::ClassCount; ++n) {
            int parent = reader.getOptionInt("AUDIOCLASS" + std::to_string(n) + "_PARENT", -1);
            // The default of -1 means no parent, and a class that names itself is left without
            // one.
            if (parent >= 0 && parent != n)
                audioManager->setClassParent(n, parent);
        }
        audioCmdExecutor = std::make_shared<AudioCmdExecutor>(audioManager);
        this->decoder->registerExecutor(audioCmdExecutor.get());
        for (int n = 0; n < AudioManager::ClassCount; ++n) {
            const std::string prefix = "AUDIOCLASS" + std::to_string(n);
            // Code page 932 like the suffixes.
            const std::string& name = *reader.getOptionString(prefix + "_NAME", &empty);
            // An unnamed class gets no settings, though its parent link still holds.
            if (name.empty())
                continue;
            if (reader.getOptionInt(prefix + "_SETTING_ENABLED", 1) > 0)
                this->userSettingManager->add(
                    std::make_shared<SettingItemAudioEnabled>(audioManager, name + EnabledSuffix, n));
            const int steps = reader.getOptionInt(prefix + "_SETTING_VOLUME", 7);
            // A volume setting needs at least two steps, so 0 or 1 leaves it out; without the
            // option there are 7.
            if (steps > 1)
                this->userSettingManager->add(
                    std::make_shared<SettingItemAudioVolume>(audioManager, name + VolumeSuffix, n, steps));
        }
        return true;
    }

    std::shared_ptr<AudioManager> audioManager;
    std::shared_ptr<AudioCmdExecutor> audioCmdExecutor;
};

} // namespace qor
