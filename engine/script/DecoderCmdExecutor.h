// Commands 1-6: stop, conditional jump, call and return, and the manual
// return-address commands.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class DecoderCmdExecutor : public CodeCmdExecutorImpl<DecoderCmdExecutor> {
public:
    static const Command commandTable[];

private:
    void stopCommand();
    void jumpCommand();
    void callCommand();
    void returnCommand();
    void pushReturnAddressCommand();
    void dropReturnAddressCommand();

    // Reads (0: condition, 1: target) of jump and call; true when a target
    // was given and the condition holds.
    bool readBranch(std::uint32_t* target);
};

} // namespace qor
