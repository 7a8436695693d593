/*
 * Runs the string input command from opening a window to storing its text. execute opens the
 * window and returns without finishing the command, so the decoder is kept and the script holds.
 * The close arrives in windowClosed, which stores the text, while abort skips that step. Both end
 * in finish, which tells the decoder.
 */
#include "engine/stage/InputStringCmdExecutor.h"

#include "baselib/loop/MessageQueue.h"
#include "baselib/ui/ImageEditBox.h"
#include "engine/script/CodeReader.h"
#include "engine/script/CommandParameters.h"
#include "engine/script/Decoder.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/InputStringWindow.h"

#include <string>

namespace qor {

InputStringCmdExecutor::InputStringCmdExecutor(VariableManager* variables, zolib2::Component* parent)
    : variables_(variables), parent_(parent)
{
}

InputStringCmdExecutor::~InputStringCmdExecutor() = default;

void InputStringCmdExecutor::execute(int code, CodeReader* reader, Decoder* decoder)
{
    if (code != Code) {
        reader->skipParams();
        decoder->finishCommand(true);
        return;
    }
    std::string prompt;
    int variable = -1, columns = DefaultColumns, maxLength = DefaultMaxLength;
    bool hasVariable = false;
    CommandParameters()
        .string(0, &prompt)
        .integer(1, &variable, &hasVariable)
        .integer(2, &columns)
        .integer(3, &maxLength)
        .read(*reader);
    // Without a variable there is nowhere to put the text, so no window is shown.
    if (!hasVariable) {
        decoder->finishCommand(true);
        return;
    }
    window_ = std::make_shared<InputStringWindow>(parent_, prompt, columns, maxLength);
    window_->open();
    window_->addWindowListener(this);
    decoder_ = decoder;
    variable_ = variable;
    active_ = true;
}

void InputStringCmdExecutor::abort()
{
    finish();
}

void InputStringCmdExecutor::windowClosed(const zolib2::IuiWindowEvent&)
{
    // active_ falls in finish, so a close delivered after an abort stores nothing.
    if (!active_)
        return;
    const zolib2::ImageEditBox* box = window_->getEditBox();
    variables_->setString(variable_, box ? box->getText() : std::string());
    finish();
}

void InputStringCmdExecutor::finish()
{
    // Kept in a local because the members are cleared before the decoder is told: a command
    // started from within that call finds the executor idle.
    Decoder* decoder = decoder_;
    active_ = false;
    // When nothing else holds it, the window goes and leaves the stage.
    window_.reset();
    decoder_ = nullptr;
    variable_ = -1;
    // A close still queued belongs to this command: it must not end the next one.
    zolib2::MessageQueue::getInstance()->removeMessagesFor(static_cast<zolib2::IuiWindowListener*>(this));
    // Null when abort comes while no command runs.
    if (decoder)
        decoder->finishCommand(true);
}

} // namespace qor
