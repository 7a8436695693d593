// Runs a scenario written with the assembler headless: the scenario reader,
// the variables, the decoder with the core executors, and a recording
// executor for the print command and for text, on a fake clock. run() pumps
// timer tasks and posted messages the way the main loop does.
#pragma once

#include "engine/script/CalcCmdExecutor.h"
#include "engine/script/CmdParamCmdExecutor.h"
#include "engine/script/Decoder.h"
#include "engine/script/DecoderCmdExecutor.h"
#include "engine/script/DecoderListener.h"
#include "engine/script/RandomGenerator.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/RecordingExecutor.h"
#include "tools/assembler/LoadedScenario.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <memory>
#include <optional>

namespace velto::test {

class ScriptHarness : public qor::DecoderListener {
public:
    // The recorder's command: each parameter is printed, id 1 as a string,
    // the others as integers.
    static constexpr std::uint16_t PrintCommand = 200;

    struct Options {
        // The recorder also takes text as the default executor.
        bool textExecutor = true;
        bool coreExecutors = true;
    };

    explicit ScriptHarness(const tools::ScenarioBuilder& scenario);
    ScriptHarness(const tools::ScenarioBuilder& scenario, Options options);
    // The scenario written into `folder` (empty: a temporary file), so that
    // the archives its resources name are found beside it.
    ScriptHarness(const tools::ScenarioBuilder& scenario, Options options, const std::string& folder);
    ~ScriptHarness() override;

    // Starts the decoder at offset 0 when it is stopped, then pumps until
    // the script stops or `passes` main-loop passes have run. True when it
    // stopped.
    bool run(int passes = 10000);
    // Pumps exactly `passes` passes (or fewer when the script stops).
    void pump(int passes);
    // One pass: due timer tasks, then posted messages; then the clock moves
    // to the next due time, as if the loop had slept, but not past `until`.
    void pass(std::optional<std::uint32_t> until = {});
    // Passes until the clock has moved `ms` on (or the script stopped),
    // never sleeping past that time.
    void pumpFor(std::uint32_t ms);

    bool stopped() const { return stopped_.has_value(); }
    // Set once the script stopped: true for the end code or the stop command.
    std::optional<bool> normalEnd() const { return stopped_; }
    int passCount() const { return passes_; }

    qor::XekReader& scenario() { return scenario_.reader(); }
    qor::VariableManager& variables() { return *variables_; }
    qor::Decoder& decoder() { return *decoder_; }
    qor::CodeReader& reader() { return decoder_->getCodeReader(); }
    qor::RandomGenerator& random() { return random_; }
    qor::CalcCmdExecutor& calc() { return *calc_; }
    qor::CmdParamCmdExecutor& cmdParams() { return *cmdParams_; }
    RecordingExecutor& recorder() { return recorder_; }
    FakeClock& clock() { return clock_; }
    const RecordedMessageBoxes& messageBoxes() const { return boxes_; }

    // The offset of a label of the assembled code.
    std::uint32_t labelOffset(const std::string& name) const;

    void decoderStopped(qor::Decoder* decoder, bool normalEnd) override;

private:
    std::vector<tools::CodeBuilder::Label> labels_;
    FakeClock clock_;
    RecordedMessageBoxes boxes_;
    tools::LoadedScenario scenario_;
    std::unique_ptr<qor::VariableManager> variables_;
    qor::RandomGenerator random_;
    std::unique_ptr<qor::Decoder> decoder_;
    std::unique_ptr<qor::DecoderCmdExecutor> decoderCommands_;
    std::unique_ptr<qor::CalcCmdExecutor> calc_;
    std::unique_ptr<qor::CmdParamCmdExecutor> cmdParams_;
    RecordingExecutor recorder_;
    std::optional<bool> stopped_;
    int passes_ = 0;
};

} // namespace velto::test
