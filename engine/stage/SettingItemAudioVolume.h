// "AudioClass<n>Volume": one audio class's own volume in N steps, from
// silence (choice 0) to full volume (choice N - 1).
#pragma once

#include "engine/script/SettingItem.h"

#include <memory>
#include <string>

namespace qor {

class AudioManager;

class SettingItemAudioVolume : public SettingItem {
public:
    // displayName: code page 932. steps below 2 are taken as 2: a scale
    // needs both ends.
    SettingItemAudioVolume(std::shared_ptr<AudioManager> audio, const std::string& displayName,
                           int audioClass, int steps);

    const char* displayName() const override { return displayName_.c_str(); }
    const char* key() const override { return key_.c_str(); }
    int choiceCount() const override { return steps_; }
    // The choice's number; empty outside the choices. Valid until the next call.
    const char* choiceLabel(int index) const override;
    // The step holding the class volume: every volume from 1 to 10000 falls
    // in one of the steps, 0 in the first.
    int value() const override;
    // Values beyond the ends (a registry value, say) give silence or full volume.
    void setValue(int value) override;

private:
    std::shared_ptr<AudioManager> audio_;
    std::string displayName_;
    int audioClass_;
    int steps_;
    std::string key_;
    mutable std::string label_;
};

} // namespace qor
