// A script command executor: the command numbers it handles and the
// operation that runs one command, with the hooks the decoder calls while
// that command runs.
#pragma once

namespace qor {

class CodeReader;
class Decoder;

class CodeCmdExecutor {
public:
    virtual ~CodeCmdExecutor() = default;
    // The index-th command number handled; 0 ends the list.
    virtual int getCode(int index) = 0;
    // Runs one command; code is -1 for text handed to the default executor.
    // The reader stands right after the command number. The executor must
    // call finishCommand on the decoder exactly once, now or later.
    virtual void execute(int code, CodeReader* reader, Decoder* decoder) = 0;
    // The engine was paused while this command runs: hold timers.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // The player asked to cut the running command short.
    virtual void skip() = 0;
    // The command is abandoned (reset or load); a still running command
    // reports itself finished with finishCommand (true).
    virtual void abort() = 0;
};

} // namespace qor
