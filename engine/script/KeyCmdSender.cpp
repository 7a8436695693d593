/*
 * Turns binding texts into lists of key codes and compares input events with them. addBindings
 * reads numbered scenario options, addBinding splits each into keys and command, and parseBinding
 * translates the names through keyCode and stores the result in bindings_. The listener methods
 * reduce an event to a direction and a code for handle, which compares the last stroke of each
 * binding, then polls the earlier keys, and sends the command through commands_.
 */
#include "engine/script/KeyCmdSender.h"

#include "baselib/platform/CodePage.h"
#include "baselib/platform/WindowSystem.h"
#include "engine/script/UserCmdManager.h"
#include "engine/script/XekReader.h"

#include <cstdio>

namespace qor {

namespace {

struct KeyName {
    const char* name;
    std::int32_t code;
};

// With the digits, letters, "NUM0"-"NUM9" and "F1"-"F24" worked out in
// keyCode. There is no "9": a binding that names it is refused.
constexpr KeyName keyNames[] = {
    {"WHEEL", KeyCmdSender::WheelCode},
    {"LBUTTON", 1},
    {"RBUTTON", 2},
    {"MBUTTON", 4},
    {"BACK", 8},
    {"BS", 8},
    {"TAB", 9},
    {"RETURN", 13},
    {"ENTER", 13},
    {"SHIFT", 16},
    {"CONTROL", 17},
    {"CTRL", 17},
    {"MENU", 18},
    {"ALT", 18},
    {"PAUSE", 19},
    {"CAPITAL", 20},
    {"CAPS", 20},
    {"KANA", 21},
    {"ESCAPE", 27},
    {"ESC", 27},
    {"CONVERT", 28},
    {"NONCONVERT", 29},
    {"SPACE", 32},
    {"SPC", 32},
    {"PRIOR", 33},
    {"PAGEUP", 33},
    {"NEXT", 34},
    {"PAGEDOWN", 34},
    {"END", 35},
    {"HOME", 36},
    {"LEFT", 37},
    {"UP", 38},
    {"RIGHT", 39},
    {"DOWN", 40},
    {"SNAPSHOT", 44},
    {"INSERT", 45},
    {"DELETE", 46},
};

// All four separate alike, so "CTRL S" and "CTRL+S" parse to the same strokes.
bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '+' || c == ':';
}

} // namespace

KeyCmdSender::KeyCmdSender(UserCmdManager* commands) : commands_(commands) {}

std::int32_t KeyCmdSender::keyCode(const std::string& name)
{
    for (const KeyName& key : keyNames)
        if (name == key.name)
            return key.code;
    // For digits and capital letters the virtual-key code is the character code itself, so "S"
    // gives 83.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '8')
        return name[0];
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return name[0];
    // "NUM7" gives 96 + 7 = 103.
    if (name.size() == 4 && name.compare(0, 3, "NUM") == 0 && name[3] >= '0' && name[3] <= '9')
        return 96 + (name[3] - '0');
    // A first digit of 1 to 9 rules out "F0" and "F01". "F12" gives 1 * 10 + 2 = 12 and so 123,
    // while "F25" fails the limit below and ends at -1.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        int number = name[1] - '0';
        if (name.size() == 3) {
            if (name[2] < '0' || name[2] > '9')
                return -1;
            number = number * 10 + (name[2] - '0');
        }
        if (number <= 24)
            return 111 + number;
    }
    return -1;
}

void KeyCmdSender::addBinding(const std::string& definition)
{
    std::size_t colon = definition.find(':');
    if (colon == std::string::npos || colon + 1 == definition.size())
        return;
    parseBinding(definition.substr(0, colon), definition.substr(colon + 1));
}

void KeyCmdSender::parseBinding(const std::string& keys, const std::string& command)
{
    KeyBinding binding;
    binding.command = command;
    std::size_t at = 0;
    while (at < keys.size()) {
        if (isSeparator(keys[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < keys.size() && !isSeparator(keys[end]))
            ++end;
        std::string token = keys.substr(at, end - at);
        at = end;
        KeyStroke stroke;
        // A lone "/" leaves an empty token, which keyCode answers with -1, so the binding is
        // dropped.
        if (token[0] == '/') {
            stroke.pressed = 0;
            token.erase(0, 1);
        }
        stroke.code = keyCode(token);
        if (stroke.code < 0) {
            std::fprintf(stderr, "velto: key binding \"%s:%s\" names no key \"%s\"; it is ignored\n",
                         zolib2::platform::cp932ToUtf8(keys).c_str(),
                         zolib2::platform::cp932ToUtf8(command).c_str(),
                         zolib2::platform::cp932ToUtf8(token).c_str());
            return;
        }
        binding.keys.push_back(stroke);
    }
    // Keys made of separators only give no stroke; such a binding must not be stored, because
    // handle calls back() on the list.
    if (!binding.keys.empty())
        bindings_.push_back(std::move(binding));
}

void KeyCmdSender::addBindings(const XekReader& scenario)
{
    static const std::string empty;
    for (int i = 0;; ++i) {
        char key[40];
        // The 16 fixed characters, up to 10 digits and the terminator take at most 27 bytes.
        std::snprintf(key, sizeof key, "KeyCmdSender.key%d", i);
        const std::string& definition = *scenario.getOptionString(key, &empty);
        if (definition.empty())
            break;
        addBinding(definition);
    }
}

void KeyCmdSender::handle(bool pressed, std::int32_t code)
{
    for (const KeyBinding& binding : bindings_) {
        const KeyStroke& trigger = binding.keys.back();
        if ((trigger.pressed != 0) != pressed || trigger.code != code)
            continue;
        bool held = true;
        // The earlier keys are polled, not tracked from events, and compared with the direction of
        // the trigger. For "CTRL+S" a press of 83 sends the command only while key 17 is down.
        for (std::size_t k = 0; k + 1 < binding.keys.size() && held; ++k)
            held = zolib2::platform::isKeyDown(static_cast<unsigned>(binding.keys[k].code)) == pressed;
        if (held)
            commands_->send(binding.command.c_str(), nullptr);
    }
}

void KeyCmdSender::mousePressed(const zolib2::MouseEvent&)
{
    handle(true, 1);
}

void KeyCmdSender::mouseReleased(const zolib2::MouseEvent&)
{
    handle(false, 1);
}

void KeyCmdSender::mouseRightPressed(const zolib2::MouseEvent&)
{
    handle(true, 2);
}

void KeyCmdSender::mouseRightReleased(const zolib2::MouseEvent&)
{
    handle(false, 2);
}

void KeyCmdSender::mouseWheelMoved(const zolib2::MouseEvent& event)
{
    // The wheel has no release, so its direction takes that place: a delta of 1 or more matches
    // "WHEEL", 0 or less matches "/WHEEL".
    handle(event.wheelDelta >= 1, WheelCode);
}

void KeyCmdSender::keyPressed(const zolib2::KeyEvent& event)
{
    handle(true, event.code);
}

void KeyCmdSender::keyReleased(const zolib2::KeyEvent& event)
{
    handle(false, event.code);
}

} // namespace qor
