/*
 * Combines three inputs into one permission for fast-forward: the script's switch from command 48,
 * the player's mode, and whether the text last announced by command 49 was new. Each change of an
 * input ends in recompute, which hands the result to the execution speed. Command 50 lets the
 * script read back whether fast-forward is on.
 */
#include "engine/script/SkipmodeCmdExecutor.h"

#include "baselib/stream/InputStream.h"
#include "baselib/stream/OutputStream.h"
#include "engine/script/BitSet.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/VariableManager.h"

namespace qor {

const SkipmodeCmdExecutor::Command SkipmodeCmdExecutor::commandTable[] = {
    {48, false, &SkipmodeCmdExecutor::allowCommand},
    {49, false, &SkipmodeCmdExecutor::textCommand},
    {50, false, &SkipmodeCmdExecutor::queryFastCommand},
    {0, false, nullptr},
};

SkipmodeCmdExecutor::SkipmodeCmdExecutor(ExecSpeed* speed, BitSet* readTexts, VariableManager* variables)
    : speed_(speed), readTexts_(readTexts), variables_(variables)
{
}

void SkipmodeCmdExecutor::setMode(int mode)
{
    mode_ = mode;
    recompute();
}

void SkipmodeCmdExecutor::recompute()
{
    bool onReadOnly = mode_ == ReadManual || mode_ == ReadAuto;
    // In ReadAuto on a new text the last term is false, so skipping is refused even if the script
    // allows it; in Always, unread_ has no effect.
    speed_->setAllowed(scriptAllowed_ && mode_ != Never && !(onReadOnly && unread_));
}

void SkipmodeCmdExecutor::allowCommand()
{
    bool allowed = true;
    // Values of other parameters must be skipped to keep the reader in step; without parameter 0
    // the command allows.
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            allowed = reader_->readBool();
        else
            reader_->skipParamValue();
    }
    scriptAllowed_ = allowed;
    recompute();
    finishCommand(true);
}

void SkipmodeCmdExecutor::textCommand()
{
    int index = -1;
    bool given = false;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0) {
            index = reader_->readInt();
            given = true;
        } else {
            reader_->skipParamValue();
        }
    }
    if (given) {
        // Tested before it is set, since a text shown for the first time would otherwise count as
        // read at once.
        bool wasRead = readTexts_->test(index);
        readTexts_->set(index, true);
        unread_ = !wasRead;
        recompute();
        if (wasRead && mode_ == ReadAuto)
            speed_->setFast(true);
    }
    finishCommand(true);
}

void SkipmodeCmdExecutor::queryFastCommand()
{
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            variables_->setBool(reader_->readInt(), speed_->isFast());
        else
            reader_->skipParamValue();
    }
    finishCommand(true);
}

bool SkipmodeCmdExecutor::reset()
{
    // The execution speed, reset before this, allows fast-forward again;
    // the player's mode still decides, or "never" would not hold after a
    // restart.
    scriptAllowed_ = true;
    unread_ = false;
    recompute();
    return true;
}

void SkipmodeCmdExecutor::save(zolib2::OutputStream& out)
{
    // mode_ is not part of the record, so loading keeps the mode in force.
    out.writeByte(scriptAllowed_ ? 1 : 0);
    out.writeByte(unread_ ? 1 : 0);
}

bool SkipmodeCmdExecutor::load(zolib2::InputStream& in)
{
    int scriptAllowed = in.readByte();
    int unread = in.readByte();
    // Both bytes are checked before either is stored, so a short record leaves the state as it
    // was.
    if (scriptAllowed < 0 || unread < 0)
        return false;
    scriptAllowed_ = scriptAllowed != 0;
    unread_ = unread != 0;
    recompute();
    return true;
}

} // namespace qor
