// The base of the user commands that open a game screen: the run pauses
// the engine, builds the window and opens it, and the command stays running
// until the window closes; then the engine resumes, the command finishes
// with result 1 and the window is deleted. A window that failed to build
// (its pictures missing) is dropped and the command finishes at once with
// the engine as it was.
#pragma once

#include "baselib/iui/IuiWindowListener.h"
#include "engine/script/UserCmd.h"

#include <memory>

namespace zolib2 {
class Component;
} // namespace zolib2

namespace qor {
class PauseState;
} // namespace qor

namespace velto {

class ScreenWindow;

class UserCmdScreen : public qor::UserCmd, public zolib2::IuiWindowListener {
public:
    // When the engine is paused: before the window is built, or only once
    // it has opened (a failed window then takes no pause at all).
    enum class PauseAt { BeforeBuilding, AfterOpening };

    // parent: where the window opens (the screen component); pause may be null.
    UserCmdScreen(zolib2::Component* parent, qor::PauseState* pause, PauseAt pauseAt);
    ~UserCmdScreen() override;

    // Only the command's own open window counts.
    void windowClosed(const zolib2::IuiWindowEvent& event) override;

    // The open window, null while idle.
    ScreenWindow* getWindow() const { return window_.get(); }

protected:
    void run() override;
    // A new window on `parent`, not yet open; null or failed when it cannot work.
    virtual std::unique_ptr<ScreenWindow> createWindow(zolib2::Component* parent) = 0;

    zolib2::Component* parent_;
    qor::PauseState* pause_;

private:
    void pause();
    void resume();

    PauseAt pauseAt_;
    std::unique_ptr<ScreenWindow> window_;
};

} // namespace velto
