/*
 * Carries out the script's flow control by moving the reader's position and changing its return
 * stack. Handlers that take parameters read the ids up to -1 and skip unknown ones, so the reader
 * stands past the command before the flow moves on. Each ends with finishCommand, except stop,
 * which ends the script through the decoder.
 */
#include "engine/script/DecoderCmdExecutor.h"

namespace qor {

const DecoderCmdExecutor::Command DecoderCmdExecutor::commandTable[] = {
    {1, true, &DecoderCmdExecutor::stopCommand},
    {2, false, &DecoderCmdExecutor::jumpCommand},
    {3, false, &DecoderCmdExecutor::callCommand},
    {4, false, &DecoderCmdExecutor::returnCommand},
    {5, false, &DecoderCmdExecutor::pushReturnAddressCommand},
    {6, true, &DecoderCmdExecutor::dropReturnAddressCommand},
    {0, false, nullptr},
};

void DecoderCmdExecutor::stopCommand()
{
    // The script ends here; there is no command left to finish.
    Decoder* decoder = decoder_;
    // The members are cleared before the call, which is why the decoder is kept in a local.
    reader_ = nullptr;
    decoder_ = nullptr;
    decoder->stop();
}

bool DecoderCmdExecutor::readBranch(std::uint32_t* target)
{
    // A missing condition counts as true, but a missing target means no branch. The loop goes on
    // after a false condition because the remaining parameters must still be consumed.
    bool condition = true;
    bool hasTarget = false;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            condition = reader_->readBool();
            break;
        case 1:
            *target = static_cast<std::uint32_t>(reader_->readInt());
            hasTarget = true;
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    return hasTarget && condition;
}

void DecoderCmdExecutor::jumpCommand()
{
    std::uint32_t target = 0;
    if (readBranch(&target))
        reader_->jump(target);
    finishCommand(true);
}

void DecoderCmdExecutor::callCommand()
{
    std::uint32_t target = 0;
    if (readBranch(&target))
        reader_->call(target);
    finishCommand(true);
}

void DecoderCmdExecutor::returnCommand()
{
    bool condition = true;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            condition = reader_->readBool();
        else
            reader_->skipParamValue();
    }
    // A false condition finishes normally without touching the return stack. With a true one, a
    // failed return passes false on and stops the script as an abnormal end.
    finishCommand(!condition || reader_->returnFromCall());
}

void DecoderCmdExecutor::pushReturnAddressCommand()
{
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        // Id 0 may occur more than once; each value is pushed in the order read.
        if (id == 0)
            reader_->pushReturnAddress(static_cast<std::uint32_t>(reader_->readInt()));
        else
            reader_->skipParamValue();
    }
    finishCommand(true);
}

void DecoderCmdExecutor::dropReturnAddressCommand()
{
    reader_->dropReturnAddress();
    finishCommand(true);
}

} // namespace qor
