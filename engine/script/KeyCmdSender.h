// The scenario's key and mouse bindings: definitions such as "CTRL+S:Save"
// (keys to hold, then the trigger; a leading '/' makes a stroke a release)
// parsed once, and the stage's key and mouse events matched against them
// to send the bound user commands.
#pragma once

#include "baselib/loop/KeyListener.h"
#include "baselib/loop/MouseListener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qor {

class UserCmdManager;
class XekReader;

class KeyCmdSender : public zolib2::MouseListener, public zolib2::KeyListener {
public:
    // The code of the mouse wheel; the other codes are virtual-key codes.
    static constexpr std::int32_t WheelCode = 4096;

    struct KeyStroke {
        // 1: the trigger is the press, 0 the release.
        std::uint8_t pressed = 1;
        std::int32_t code = 0;
    };

    struct KeyBinding {
        // The last is the trigger; the ones before it must be held (or,
        // when the trigger is a release, must be up).
        std::vector<KeyStroke> keys;
        std::string command;
    };

    explicit KeyCmdSender(UserCmdManager* commands);

    // "keys:command", split at the first ':'; without one, or with nothing
    // after it, the definition is ignored. The command name is taken as it
    // is, spaces included.
    void addBinding(const std::string& definition);
    // Key names are case-sensitive; one unknown name drops the binding.
    void parseBinding(const std::string& keys, const std::string& command);
    // The options "KeyCmdSender.key0", "KeyCmdSender.key1", ... up to the
    // first empty or missing one, each as one definition.
    void addBindings(const XekReader& scenario);

    // The code of a key name, or -1 when there is none.
    static std::int32_t keyCode(const std::string& name);

    const std::vector<KeyBinding>& getBindings() const { return bindings_; }

    void mousePressed(const zolib2::MouseEvent& event) override;
    void mouseReleased(const zolib2::MouseEvent& event) override;
    void mouseRightPressed(const zolib2::MouseEvent& event) override;
    void mouseRightReleased(const zolib2::MouseEvent& event) override;
    void mouseWheelMoved(const zolib2::MouseEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    void keyReleased(const zolib2::KeyEvent& event) override;

private:
    // Every binding this stroke completes sends its command, in definition
    // order.
    void handle(bool pressed, std::int32_t code);

    UserCmdManager* commands_;
    std::vector<KeyBinding> bindings_;
};

} // namespace qor
