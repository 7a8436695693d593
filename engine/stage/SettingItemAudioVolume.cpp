#include "engine/stage/SettingItemAudioVolume.h"

#include "engine/stage/AudioManager.h"

#include <algorithm>
#include <cstdint>

namespace qor {

SettingItemAudioVolume::SettingItemAudioVolume(std::shared_ptr<AudioManager> audio,
                                               const std::string& displayName, int audioClass, int steps)
    : audio_(std::move(audio)), displayName_(displayName), audioClass_(audioClass),
      steps_(std::max(steps, 2)), key_("AudioClass" + std::to_string(audioClass) + "Volume")
{
}

const char* SettingItemAudioVolume::choiceLabel(int index) const
{
    label_ = index >= 0 && index < steps_ ? std::to_string(index) : std::string();
    return label_.c_str();
}

int SettingItemAudioVolume::value() const
{
    // 64 bits: the step count comes from the scenario and may be large. With
    // more steps than volumes, silence would fall below the first step.
    const std::int64_t volume = audio_->getClassVolume(audioClass_);
    return static_cast<int>(std::max<std::int64_t>((volume - 1) * steps_ / AudioManager::FullVolume, 0));
}

void SettingItemAudioVolume::setValue(int value)
{
    const std::int64_t step = std::clamp(value, 0, steps_ - 1);
    audio_->setClassVolume(audioClass_, static_cast<int>(step * AudioManager::FullVolume / (steps_ - 1)));
}

} // namespace qor
