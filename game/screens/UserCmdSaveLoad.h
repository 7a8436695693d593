// "Save" and "Load": open the slot screen in its save or its load mode,
// holding the engine while it is open.
#pragma once

#include "baselib/platform/WindowSystem.h"
#include "game/screens/UserCmdScreen.h"

namespace qor {
class AudioManager;
class ContextManager;
class MessageBoxFactory;
class XekReader;
} // namespace qor

namespace velto {

class UserCmdSaveLoad : public UserCmdScreen {
public:
    // owner: the main window; pause, boxes and audio may be null.
    UserCmdSaveLoad(bool saveMode, qor::ContextManager* contexts, qor::XekReader* reader,
                    zolib2::Component* parent, qor::PauseState* pause, zolib2::platform::WindowHandle owner,
                    qor::MessageBoxFactory* boxes, qor::AudioManager* audio);

protected:
    std::unique_ptr<ScreenWindow> createWindow(zolib2::Component* parent) override;

private:
    bool saveMode_;
    qor::ContextManager* contexts_;
    qor::XekReader* reader_;
    zolib2::platform::WindowHandle owner_;
    qor::MessageBoxFactory* boxes_;
    qor::AudioManager* audio_;
};

class UserCmdSave : public UserCmdSaveLoad {
public:
    UserCmdSave(qor::ContextManager* contexts, qor::XekReader* reader, zolib2::Component* parent,
                qor::PauseState* pause, zolib2::platform::WindowHandle owner, qor::MessageBoxFactory* boxes,
                qor::AudioManager* audio);
    const char* displayName() const override;
    const char* name() const override { return "Save"; }
};

class UserCmdLoad : public UserCmdSaveLoad {
public:
    UserCmdLoad(qor::ContextManager* contexts, qor::XekReader* reader, zolib2::Component* parent,
                qor::PauseState* pause, zolib2::platform::WindowHandle owner, qor::MessageBoxFactory* boxes,
                qor::AudioManager* audio);
    const char* displayName() const override;
    const char* name() const override { return "Load"; }
};

} // namespace velto
