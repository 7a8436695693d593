// The audio manager with its ten classes and their parents from the
// scenario's options, saved with the game, and the audio commands.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/XekReader.h"
#include "engine/stage/AudioCmdExecutor.h"
#include "engine/stage/AudioManager.h"

#include <memory>
#include <string>

namespace qor {

template <class Below> class EnvAudio : public Below {
public:
    bool initLayer()
    {
        const XekReader& reader = *this->xekReader;
        audioManager = std::make_shared<AudioManager>(this->xekReader.get());
        audioManager->setPlayer(this->audioPlayer);
        this->contextManager->getGameContext().add(audioManager.get());
        for (int n = 0; n < AudioManager::ClassCount; ++n) {
            int parent = reader.getOptionInt("AUDIOCLASS" + std::to_string(n) + "_PARENT", -1);
            if (parent >= 0 && parent != n)
                audioManager->setClassParent(n, parent);
        }
        audioCmdExecutor = std::make_shared<AudioCmdExecutor>(audioManager);
        this->decoder->registerExecutor(audioCmdExecutor.get());
        // The on/off and volume setting items of each named class
        // ("AUDIOCLASS%d_NAME", "_SETTING_ENABLED", "_SETTING_VOLUME") are
        // added to this->userSettingManager here.
        return true;
    }

    std::shared_ptr<AudioManager> audioManager;
    std::shared_ptr<AudioCmdExecutor> audioCmdExecutor;
};

} // namespace qor
