/*
 * Shows the main window's state as a choice of two and switches it on request.
 */
#include "engine/script/SettingItemScreenMode.h"

#include "baselib/app/GameScreen.h"

namespace qor {

const char* SettingItemScreenMode::displayName() const
{
    return "\x89\xe6\x96\xca\x83\x82\x81\x5b\x83\x68"; // "画面モード"
}

const char* SettingItemScreenMode::choiceLabel(int index) const
{
    static const char* const labels[] = {
        "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45", // "ウィンドウ"
        "\x91\x53\x89\xe6\x96\xca",                 // "全画面"
    };
    return index >= 0 && index < 2 ? labels[index] : nullptr;
}

int SettingItemScreenMode::value() const
{
    // Asked of the screen at each call, so a change of mode made by other means shows up here as
    // well.
    return screen_->isFullScreen() ? 1 : 0;
}

void SettingItemScreenMode::setValue(int value)
{
    if (value == 0 || value == 1)
        screen_->setFullScreen(value == 1);
}

} // namespace qor
