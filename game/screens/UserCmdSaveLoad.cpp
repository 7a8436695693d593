/*
 * Save and load are one command with a mode flag: the two derived classes fix the mode and the
 * names, and their shared base hands the flag to the SaveWindow it creates. Opening, pausing and
 * closing are left to UserCmdScreen.
 */
#include "game/screens/UserCmdSaveLoad.h"

#include "game/screens/SaveWindow.h"

namespace velto {

// The pointers are only stored here and used when a window is created, so what they point to must
// outlive the command's last run.
UserCmdSaveLoad::UserCmdSaveLoad(bool saveMode, qor::ContextManager* contexts, qor::XekReader* reader,
                                 zolib2::Component* parent, qor::PauseState* pause,
                                 zolib2::platform::WindowHandle owner, qor::MessageBoxFactory* boxes,
                                 qor::AudioManager* audio)
    : UserCmdScreen(parent, pause, PauseAt::BeforeBuilding), saveMode_(saveMode), contexts_(contexts),
      reader_(reader), owner_(owner), boxes_(boxes), audio_(audio)
{
}

// Called once per run, so each visit to the slot screen starts with a new window.
std::unique_ptr<ScreenWindow> UserCmdSaveLoad::createWindow(zolib2::Component* parent)
{
    return std::make_unique<SaveWindow>(parent, saveMode_, contexts_, reader_, owner_, boxes_, audio_);
}

UserCmdSave::UserCmdSave(qor::ContextManager* contexts, qor::XekReader* reader, zolib2::Component* parent,
                         qor::PauseState* pause, zolib2::platform::WindowHandle owner,
                         qor::MessageBoxFactory* boxes, qor::AudioManager* audio)
    : UserCmdSaveLoad(SaveWindow::SaveMode, contexts, reader, parent, pause, owner, boxes, audio)
{
}

const char* UserCmdSave::displayName() const
{
    return "\x83\x5a\x81\x5b\x83\x75"; // "セーブ"
}

UserCmdLoad::UserCmdLoad(qor::ContextManager* contexts, qor::XekReader* reader, zolib2::Component* parent,
                         qor::PauseState* pause, zolib2::platform::WindowHandle owner,
                         qor::MessageBoxFactory* boxes, qor::AudioManager* audio)
    : UserCmdSaveLoad(SaveWindow::LoadMode, contexts, reader, parent, pause, owner, boxes, audio)
{
}

const char* UserCmdLoad::displayName() const
{
    return "\x83\x8d\x81\x5b\x83\x68"; // "ロード"
}

} // namespace velto
