// The audio player over the sound device, reading sounds from the folder
// the scenario's "AUDIO_PATH" names beside it; the movies' sound goes into
// the same mixer. Without a device the game runs silent; the step succeeds
// either way.
#pragma once

#include "baselib/platform/GameFiles.h"
#include "baselib/sound/MovieSoundSink.h"
#include "baselib/sound/SoundDevice.h"
#include "engine/script/XekReader.h"
#include "engine/stage/AudioPlayerMixer.h"
#include "engine/stage/LightMovieCmdExecutor.h"

#include <memory>
#include <optional>
#include <string>

namespace qor {

template <class Below> class EnvAudioPlayer : public Below {
public:
    bool initLayer()
    {
        static const std::string empty;
        const std::string& folder = this->xekReader->getDirectory();
        const std::string& audioPath = *this->xekReader->getOptionString("AUDIO_PATH", &empty);
        // A name that would lead out of the game's folder is not followed.
        std::optional<std::string> sounds =
            audioPath.empty() ? std::nullopt : zolib2::platform::resolveGameFile(folder, audioPath);
        audioPlayer = std::make_shared<AudioPlayerMixer>(sounds ? *sounds : folder);
        const std::shared_ptr<zolib2::SoundDevice>& device = audioPlayer->getDevice();
        if (device && device->getMixer())
            this->lightMovieCmdExecutor->setAudioSink(
                std::make_shared<zolib2::MovieSoundSink>(device->getMixer()->shared_from_this()));
        return true;
    }

    std::shared_ptr<AudioPlayerMixer> audioPlayer;
};

} // namespace qor
