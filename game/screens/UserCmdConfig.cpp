/*
 * Supplies the settings window to UserCmdScreen, whose run opens it and pauses the engine only
 * afterwards.
 */
#include "game/screens/UserCmdConfig.h"

#include "game/screens/ConfigWindow.h"

namespace velto {

UserCmdConfig::UserCmdConfig(zolib2::Component* parent, qor::UserSettingManager* settings,
                             qor::PauseState* pause, qor::XekReader* reader, qor::AudioManager* audio)
    : UserCmdScreen(parent, pause, PauseAt::AfterOpening), settings_(settings), reader_(reader), audio_(audio)
{
}

UserCmdConfig::~UserCmdConfig() = default;

const char* UserCmdConfig::displayName() const
{
    return "\x83\x86\x81\x5b\x83\x55\x81\x5b\x90\xdd\x92\xe8"; // "ユーザー設定"
}

// The cast holds because the base takes its window from createWindow, which makes a ConfigWindow
// here; null while no window is open.
ConfigWindow* UserCmdConfig::getConfigWindow() const
{
    return static_cast<ConfigWindow*>(getWindow());
}

std::unique_ptr<ScreenWindow> UserCmdConfig::createWindow(zolib2::Component* parent)
{
    return std::make_unique<ConfigWindow>(parent, settings_, reader_, audio_);
}

} // namespace velto
