// "QuickSave" and "QuickLoad": save the game to, and load it from, the one
// quick file in the context directory without the slot screen, each after
// the confirmation window. The engine is held from the start of the run
// until the command finishes. Neither changes the last used slot.
#pragma once

#include "baselib/iui/IuiWindowListener.h"
#include "engine/script/MessageBoxListener.h"
#include "engine/script/UserCmd.h"

#include <memory>
#include <string>

namespace zolib2 {
class Component;
} // namespace zolib2

namespace qor {
class AudioManager;
class ContextManager;
class MessageBoxBase;
class MessageBoxFactory;
class PauseState;
class XekReader;
} // namespace qor

namespace velto {

class SaveConfirmWindow;

class UserCmdQuickFile : public qor::UserCmd, public zolib2::IuiWindowListener {
public:
    enum State : int {
        Idle = 0,
        Confirming = 1,
        // The quick save only: its failure box is open.
        Reporting = 2,
    };

    ~UserCmdQuickFile() override;

    int getState() const { return state_; }
    SaveConfirmWindow* getConfirmation() const { return confirm_.get(); }
    // The last box shown, kept until the next replaces it.
    qor::MessageBoxBase* getMessageBox() const { return box_.get(); }
    // Code page 932, as the scenario option gives it.
    const std::string& getFileName() const { return fileName_; }
    // The quick file in the context directory; empty when the name is not a
    // plain file name.
    std::string quickSavePath() const;

protected:
    // fileName: from "QUICK_SAVELOAD_FILENAME". parent: where the windows
    // open; pause, boxes and audio may be null.
    UserCmdQuickFile(std::string fileName, qor::ContextManager* contexts, qor::XekReader* reader,
                     zolib2::Component* parent, qor::PauseState* pause, qor::MessageBoxFactory* boxes,
                     qor::AudioManager* audio);

    void pause();
    void resume();
    // The confirmation in that mode, titled (UTF-8); null when its pictures
    // are missing.
    std::unique_ptr<SaveConfirmWindow> createConfirmation(bool saveMode, const char* title);
    // Opens it, listened to; the command stays running.
    void openConfirmation(std::unique_ptr<SaveConfirmWindow> confirm);
    // Whether the event is the closing of this command's confirmation.
    bool isConfirmationClosed(const zolib2::IuiWindowEvent& event) const;
    // A box (text in code page 932) on the parent in place of the last one,
    // told to listener when given; null when none can be made.
    qor::MessageBoxBase* showBox(const std::string& text, qor::MessageBoxListener* listener = nullptr);

    std::string fileName_;
    qor::ContextManager* contexts_;
    qor::XekReader* reader_;
    zolib2::Component* parent_;
    qor::PauseState* pause_;
    qor::MessageBoxFactory* boxes_;
    qor::AudioManager* audio_;
    std::unique_ptr<qor::MessageBoxBase> box_;
    std::unique_ptr<SaveConfirmWindow> confirm_;
    int state_ = Idle;
};

class UserCmdQuickSave : public UserCmdQuickFile, public qor::MessageBoxListener {
public:
    UserCmdQuickSave(std::string fileName, qor::ContextManager* contexts, qor::XekReader* reader,
                     zolib2::Component* parent, qor::PauseState* pause, qor::MessageBoxFactory* boxes,
                     qor::AudioManager* audio);

    const char* displayName() const override;
    const char* name() const override { return "QuickSave"; }

    void windowClosed(const zolib2::IuiWindowEvent& event) override;
    void messageBoxClosed(const qor::MessageBoxEvent& event) override;

protected:
    void run() override;

private:
    void cleanUp();
};

class UserCmdQuickLoad : public UserCmdQuickFile {
public:
    UserCmdQuickLoad(std::string fileName, qor::ContextManager* contexts, qor::XekReader* reader,
                     zolib2::Component* parent, qor::PauseState* pause, qor::MessageBoxFactory* boxes,
                     qor::AudioManager* audio);

    const char* displayName() const override;
    const char* name() const override { return "QuickLoad"; }

    void windowClosed(const zolib2::IuiWindowEvent& event) override;

protected:
    void run() override;

private:
    void end();
};

} // namespace velto
