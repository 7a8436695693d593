// The pop-up main menu: a close row and up to five user commands chosen by
// the scenario, in six rows. It captures the mouse while open, runs the
// chosen command with itself as the sender, stays hidden while that
// command runs and closes when it has finished.
#pragma once

#include "engine/script/UserCmdSender.h"
#include "game/screens/ScreenWindow.h"

#include <memory>
#include <vector>

namespace qor {
class UserCmd;
} // namespace qor

namespace velto {

class MainMenuWindow : public ScreenWindow, public qor::UserCmdSender {
public:
    static constexpr int FirstImage = 163;
    static constexpr int LastImage = 189;
    static constexpr int Width = 128;
    static constexpr int Height = 222;
    static constexpr int RowCount = 6;
    static constexpr int NoRow = -1;

    MainMenuWindow(zolib2::Component* parent, qor::XekReader* reader, qor::AudioManager* audio);
    ~MainMenuWindow() override;

    // Appended after the rows so far; a null command is ignored.
    void addItem(std::shared_ptr<qor::UserCmd> command);

    // Opens, takes the keyboard focus and the mouse; sound 100.
    void open() override;
    void paint(zolib2::Image& target) override;
    void userCmdFinished(qor::UserCmd* command, int result) override;

    // A row outside 0-5 counts as none.
    void setHovered(int row);
    void setPressed(int row);
    // The row under a point of the window, or none.
    static int rowAt(int x, int y);

    void mouseMoved(const zolib2::MouseEvent& event) override;
    void mouseExited(const zolib2::MouseEvent& event) override;
    void mousePressed(const zolib2::MouseEvent& event) override;
    void mouseReleased(const zolib2::MouseEvent& event) override;
    void mouseRightPressed(const zolib2::MouseEvent& event) override;
    void mouseRightClicked(const zolib2::MouseEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    // The menu's sounds follow its own moves, not the window events.
    void windowOpened(const zolib2::IuiWindowEvent&) override {}
    void windowClosed(const zolib2::IuiWindowEvent&) override {}

    int getHovered() const { return hovered_; }
    int getPressed() const { return pressed_; }
    // False once a command has been started from the menu.
    bool isActive() const { return active_; }
    const std::vector<std::shared_ptr<qor::UserCmd>>& getItems() const { return items_; }

private:
    // Open and no command started: input still queued after the menu
    // closed is late.
    bool takesInput() const { return active_ && isOpen(); }
    void executeHovered();
    // Closed by the player: sound 101.
    void dismiss();
    void repaintRow(int row);

    int hovered_ = NoRow;
    int pressed_ = NoRow;
    bool active_ = true;
    // Item 0 stays empty: the close row.
    std::vector<std::shared_ptr<qor::UserCmd>> items_;
};

} // namespace velto
