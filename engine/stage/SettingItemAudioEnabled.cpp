/*
 * Presents one audio class's switch as a two-choice setting; the state stays in the audio manager,
 * so a change made there by other means shows at the next read.
 */
#include "engine/stage/SettingItemAudioEnabled.h"

#include "engine/stage/AudioManager.h"

namespace qor {

SettingItemAudioEnabled::SettingItemAudioEnabled(std::shared_ptr<AudioManager> audio,
                                                 const std::string& displayName, int audioClass)
    : audio_(std::move(audio)), displayName_(displayName), audioClass_(audioClass),
      key_("AudioClass" + std::to_string(audioClass) + "Enabled")
{
}

const char* SettingItemAudioEnabled::choiceLabel(int index) const
{
    static const char* const labels[] = {
        "\x82\xc8\x82\xb5", // "なし"
        "\x82\xa0\x82\xe8", // "あり"
    };
    // An index outside 0..1 gives null, not an empty string, so callers must test for it.
    return index >= 0 && index < 2 ? labels[index] : nullptr;
}

int SettingItemAudioEnabled::value() const
{
    return audio_->isClassEnabled(audioClass_) ? 1 : 0;
}

void SettingItemAudioEnabled::setValue(int value)
{
    audio_->setClassEnabled(audioClass_, value != 0);
}

} // namespace qor
