// The script interpreter: a timer task that runs one code unit of the
// scenario per step and hands commands to the executors registered for
// their numbers, and text to the default executor.
#pragma once

#include "baselib/loop/TimerTask.h"
#include "engine/script/CodeReader.h"
#include "engine/script/ContextHolder.h"
#include "engine/script/PauseListener.h"

#include <cstdint>
#include <vector>

namespace qor {

class CodeCmdExecutor;
class DecoderListener;
class VariableManager;
class XekReader;
struct CodeImage;

class Decoder : public zolib2::TimerTask, public PauseListener, public ContextHolder {
public:
    enum State : std::int32_t {
        Stopped = 0,
        Running = 1,   // between commands, a step is due
        Executing = 2, // a command runs
        PausedBetweenCommands = 3,
        PausedExecuting = 4,
    };

    static constexpr std::uint16_t EndCode = 0x1A;
    static constexpr std::uint16_t CommandCode = 0x1B;
    static constexpr std::size_t InitialTableSize = 256;
    // Steps one run may take when running until blocked, before it yields.
    static constexpr int RunUntilBlockedStepLimit = 1000;

    Decoder(CodeImage* code, VariableManager* variables, XekReader* scenario);
    ~Decoder() override;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Every number the executor lists; a later registration of a number
    // replaces the earlier one.
    void registerExecutor(CodeCmdExecutor* executor);
    void setDefaultExecutor(CodeCmdExecutor* executor) { defaultExecutor_ = executor; }
    CodeCmdExecutor* getDefaultExecutor() const { return defaultExecutor_; }
    void addListener(DecoderListener* listener);

    // False unless stopped; otherwise runs from offset.
    bool start(std::uint32_t offset);
    // Called by executors, exactly once per command. ok false stops the
    // script. The next step never runs inside this call.
    void finishCommand(bool ok);
    // The stop command: the script ends normally.
    void stop();
    // The player's skip of the running command.
    void skipCommand();
    // The player's skip of text: skips the running text and goes on through
    // text and commands without executors, up to the first command that has
    // one.
    void skipText();

    void paused(const PauseEvent& event) override;
    void resumed(const PauseEvent& event) override;

    // Game context: the code position and return stack ("CoRd").
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

    void run(std::uint32_t now) override;

    State getState() const { return state_; }
    bool isTextRunning() const { return textRunning_; }
    int getPauseCount() const { return pauseCount_; }
    CodeReader& getCodeReader() { return reader_; }
    CodeCmdExecutor* getCurrentExecutor() const { return currentExecutor_; }
    CodeCmdExecutor* getExecutor(int code) const;
    std::size_t getExecutorTableSize() const { return executors_.size(); }
    // Nothing in the game sets it; one run then steps while the decoder
    // stays running, at most RunUntilBlockedStepLimit steps.
    void setRunUntilBlocked(bool on) { runUntilBlocked_ = on; }

private:
    enum class StepResult {
        Idle,    // not running: nothing done
        Ended,   // the end code
        Passed,  // a unit without an executor, consumed
        Text,    // text handed to the default executor
        Command, // a command handed to its executor
    };

    StepResult step();
    void scheduleStep();
    void notifyStopped(bool normalEnd);

    CodeReader reader_;
    std::vector<DecoderListener*> listeners_;
    State state_ = Stopped;
    bool textRunning_ = false;
    std::vector<CodeCmdExecutor*> executors_;
    CodeCmdExecutor* defaultExecutor_ = nullptr;
    CodeCmdExecutor* currentExecutor_ = nullptr;
    int pauseCount_ = 0;
    bool runUntilBlocked_ = false;
    // Unregistered numbers already reported, so each is reported once.
    std::vector<bool> reportedUnknown_;
};

} // namespace qor
