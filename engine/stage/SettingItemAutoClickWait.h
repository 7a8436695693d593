// "AutoClickWait": the auto-click's milliseconds per character in N steps,
// from 0 (choice 0) to 180 (choice N - 1).
#pragma once

#include "engine/script/SettingItem.h"
#include "engine/stage/AutoClickWaitTime.h"

#include <string>

namespace qor {

class AutoClickManager;

class SettingItemAutoClickWait : public SettingItem, public AutoClickWaitTime {
public:
    static constexpr int MaxScale = 180;

    // Not owned. Fewer than 2 choices are taken as 2: a scale needs both ends.
    SettingItemAutoClickWait(AutoClickManager* manager, int choiceCount);

    const char* displayName() const override;
    const char* key() const override { return "AutoClickWait"; }
    int choiceCount() const override { return choiceCount_; }
    // The choice's number; empty outside the choices. Valid until the next call.
    const char* choiceLabel(int index) const override;
    int value() const override;
    // Values beyond the ends (a registry value, say) are held at them.
    void setValue(int value) override;

    // The delay of a wait after `chars` characters on `lines` more lines, at
    // the present setting; for the settings screen's preview.
    int getWaitTime(int chars, int lines) const override;

private:
    AutoClickManager* manager_;
    int choiceCount_;
    mutable std::string label_;
};

} // namespace qor
