// Commands 92 to 94: the script's own writes into the message history:
// clearing it and switching recording on or off, text, blank lines and
// separators that were never shown, and the voice of the next shown line.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class TextHistoryBuffer;

class TextHistCmdExecutor : public CodeCmdExecutorImpl<TextHistCmdExecutor> {
public:
    static const Command commandTable[];

    // Not owned.
    explicit TextHistCmdExecutor(TextHistoryBuffer* history) : history_(history) {}

    void clearOrEnable();
    void addEntries();
    void addVoice();

private:
    TextHistoryBuffer* history_;
};

} // namespace qor
