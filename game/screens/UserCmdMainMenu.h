// "MainMenu": pops the main menu up at the pointer with the commands named
// by the scenario's "MainMenu.item%d" options, and holds the engine while
// the menu is open (a command started from it adds its own pause).
#pragma once

#include "baselib/iui/IuiWindowListener.h"
#include "engine/script/UserCmd.h"

#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class MouseScreenComponent;
} // namespace zolib2

namespace qor {
class AudioManager;
class PauseState;
class UserCmdManager;
class XekReader;
} // namespace qor

namespace velto {

class MainMenuWindow;

class UserCmdMainMenu : public qor::UserCmd, public zolib2::IuiWindowListener {
public:
    // Only this many commands found get a row below the close row.
    static constexpr int MaxItems = 5;

    // screen: the menu's parent, whose size and last pointer position place
    // it. pause and audio may be null.
    UserCmdMainMenu(zolib2::MouseScreenComponent* screen, qor::PauseState* pause,
                    qor::UserCmdManager* commands, qor::XekReader* reader, qor::AudioManager* audio);
    ~UserCmdMainMenu() override;

    const char* displayName() const override;
    const char* name() const override { return "MainMenu"; }

    // A command's name; names that name no command are skipped at each run.
    void addItemName(std::string name);
    const std::vector<std::string>& getItemNames() const { return itemNames_; }

    void windowClosed(const zolib2::IuiWindowEvent& event) override;

    // The last menu, kept after it closed until the next run.
    MainMenuWindow* getWindow() const { return window_.get(); }

protected:
    void run() override;

private:
    zolib2::MouseScreenComponent* screen_;
    qor::PauseState* pause_;
    qor::UserCmdManager* commands_;
    qor::XekReader* reader_;
    qor::AudioManager* audio_;
    std::unique_ptr<MainMenuWindow> window_;
    std::vector<std::string> itemNames_;
};

} // namespace velto
