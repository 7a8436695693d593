// Command 240: asks the player for a string in a text input window on the
// stage and holds the script until the window closes; the text entered
// then goes into a string variable. An abandoned command stores nothing.
// Nothing is saved.
#pragma once

#include "baselib/iui/IuiWindowListener.h"
#include "engine/script/CodeCmdExecutor.h"

#include <memory>

namespace zolib2 {
class Component;
}

namespace qor {

class InputStringWindow;
class VariableManager;

class InputStringCmdExecutor : public CodeCmdExecutor, public zolib2::IuiWindowListener {
public:
    static constexpr int Code = 240;
    static constexpr int DefaultColumns = 20;
    static constexpr int DefaultMaxLength = 20;

    // parent: the stage plane, where the window is shown. Neither is owned.
    InputStringCmdExecutor(VariableManager* variables, zolib2::Component* parent);
    ~InputStringCmdExecutor() override;

    int getCode(int index) override { return index == 0 ? Code : 0; }
    void execute(int code, CodeReader* reader, Decoder* decoder) override;
    void pause() override {}
    void resume() override {}
    void skip() override {}
    // Closes the window without storing its text.
    void abort() override;

    void windowClosed(const zolib2::IuiWindowEvent& event) override;

    bool isActive() const { return active_; }
    // Null while no command runs.
    InputStringWindow* getWindow() const { return window_.get(); }

private:
    // Releases the window and tells the decoder, once the executor is idle.
    void finish();

    VariableManager* variables_;
    zolib2::Component* parent_;
    bool active_ = false;
    std::shared_ptr<InputStringWindow> window_;
    int variable_ = -1;
    Decoder* decoder_ = nullptr;
};

} // namespace qor
