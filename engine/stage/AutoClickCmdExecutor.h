// Command 87: names the voice of the line, which the auto-click waits for
// before it ends a click wait, or forgets it.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class AutoClickManager;

class AutoClickCmdExecutor : public CodeCmdExecutorImpl<AutoClickCmdExecutor> {
public:
    static constexpr int Code = 87;
    static const Command commandTable[];

    // Not owned.
    explicit AutoClickCmdExecutor(AutoClickManager* manager) : manager_(manager) {}

    void voiceCommand();

private:
    AutoClickManager* manager_;
};

} // namespace qor
