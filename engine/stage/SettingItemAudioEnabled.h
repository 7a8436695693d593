// "AudioClass<n>Enabled": whether one audio class plays, as the class's own
// switch in the audio manager (a parent class switched off still silences it).
#pragma once

#include "engine/script/SettingItem.h"

#include <memory>
#include <string>

namespace qor {

class AudioManager;

class SettingItemAudioEnabled : public SettingItem {
public:
    // displayName: code page 932.
    SettingItemAudioEnabled(std::shared_ptr<AudioManager> audio, const std::string& displayName,
                            int audioClass);

    const char* displayName() const override { return displayName_.c_str(); }
    const char* key() const override { return key_.c_str(); }
    int choiceCount() const override { return 2; }
    // 0 off, 1 on.
    const char* choiceLabel(int index) const override;
    int value() const override;
    // Any value but 0 switches the class on.
    void setValue(int value) override;

private:
    std::shared_ptr<AudioManager> audio_;
    std::string displayName_;
    int audioClass_;
    std::string key_;
};

} // namespace qor
