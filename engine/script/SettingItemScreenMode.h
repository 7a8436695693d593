// "ScreenMode": the main window in a window (0) or on the full screen (1).
#pragma once

#include "engine/script/SettingItem.h"

namespace zolib2 {
class GameScreen;
} // namespace zolib2

namespace qor {

class SettingItemScreenMode : public SettingItem {
public:
    explicit SettingItemScreenMode(zolib2::GameScreen* screen) : screen_(screen) {}

    const char* displayName() const override;
    const char* key() const override { return "ScreenMode"; }
    int choiceCount() const override { return 2; }
    const char* choiceLabel(int index) const override;
    int value() const override;
    // Other values than 0 and 1 are ignored.
    void setValue(int value) override;

private:
    zolib2::GameScreen* screen_;
};

} // namespace qor
