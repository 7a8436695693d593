// "Config": opens the settings screen. The engine is held only once the
// window has opened, so a screen whose pictures are missing takes no pause.
#pragma once

#include "game/screens/UserCmdScreen.h"

namespace qor {
class AudioManager;
class UserSettingManager;
class XekReader;
} // namespace qor

namespace velto {

class ConfigWindow;

class UserCmdConfig : public UserCmdScreen {
public:
    // parent: the screen component. Any but parent may be null.
    UserCmdConfig(zolib2::Component* parent, qor::UserSettingManager* settings, qor::PauseState* pause,
                  qor::XekReader* reader, qor::AudioManager* audio);
    ~UserCmdConfig() override;

    const char* displayName() const override;
    const char* name() const override { return "Config"; }

    ConfigWindow* getConfigWindow() const;

protected:
    std::unique_ptr<ScreenWindow> createWindow(zolib2::Component* parent) override;

private:
    qor::UserSettingManager* settings_;
    qor::XekReader* reader_;
    qor::AudioManager* audio_;
};

} // namespace velto
