#include "engine/stage/AutoClickCmdExecutor.h"

#include "engine/stage/AutoClickManager.h"

namespace qor {

const AutoClickCmdExecutor::Command AutoClickCmdExecutor::commandTable[] = {
    {Code, false, &AutoClickCmdExecutor::voiceCommand},
    {0, false, nullptr},
};

void AutoClickCmdExecutor::voiceCommand()
{
    // In the order given: a voice after a forget names it again.
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        if (id == 0) {
            manager_->setVoice(reader_->readInt());
        } else if (id == 1) {
            if (reader_->readBool())
                manager_->forgetVoice();
        } else {
            reader_->skipParamValue();
        }
    }
    finishCommand(true);
}

} // namespace qor
