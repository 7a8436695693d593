/*
 * Wires a scenario's reader, variables, decoder and executors together and plays the main loop's
 * part for them. run() starts the decoder, and each pass() runs due timers, delivers messages and
 * moves the fake clock forward, so waits in a script take no real time. The script's end arrives
 * through decoderStopped(), whose stored result ends the pumping loops.
 */
#include "tests/support/ScriptHarness.h"

#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TimerTaskScheduler.h"

#include <stdexcept>

namespace velto::test {

ScriptHarness::ScriptHarness(const tools::ScenarioBuilder& scenario) : ScriptHarness(scenario, Options{}) {}

ScriptHarness::ScriptHarness(const tools::ScenarioBuilder& scenario, Options options)
    : ScriptHarness(scenario, options, std::string())
{
}

ScriptHarness::ScriptHarness(const tools::ScenarioBuilder& scenario, Options options,
                             const std::string& folder)
    : labels_(tools::ScenarioBuilder(scenario).code().labels()),
      scenario_(folder.empty() ? tools::LoadedScenario(scenario) : tools::LoadedScenario(scenario, folder)),
      recorder_({PrintCommand})
{
    // Every clock read moves on by 1 ms, so a step that schedules the next
    // one with delay 0 leaves it for the next pass instead of looping here.
    clock_.setAutoStep(1);
    recorder_.setType(1, RecordingExecutor::Type::String);
    qor::XekReader& reader = scenario_.reader();
    variables_ = std::make_unique<qor::VariableManager>(reader);
    decoder_ = std::make_unique<qor::Decoder>(reader.getCodeImage(), variables_.get(), &reader);
    decoderCommands_ = std::make_unique<qor::DecoderCmdExecutor>();
    calc_ = std::make_unique<qor::CalcCmdExecutor>(variables_.get(), &random_);
    cmdParams_ = std::make_unique<qor::CmdParamCmdExecutor>(&reader, variables_.get());
    if (options.coreExecutors) {
        decoder_->registerExecutor(decoderCommands_.get());
        decoder_->registerExecutor(calc_.get());
        decoder_->registerExecutor(cmdParams_.get());
    }
    // The recorder is registered in every configuration, after the core executors when those are
    // in use.
    decoder_->registerExecutor(&recorder_);
    if (options.textExecutor)
        decoder_->setDefaultExecutor(&recorder_);
    decoder_->addListener(this);
}

ScriptHarness::~ScriptHarness()
{
    // Nothing of this script may stay queued for the next test.
    decoder_.reset();
    if (zolib2::MessageQueue* queue = zolib2::MessageQueue::getExistingInstance())
        queue->dispatchAll();
}

std::uint32_t ScriptHarness::labelOffset(const std::string& name) const
{
    for (const auto& label : labels_)
        if (label.name == name)
            return label.offset;
    throw std::invalid_argument("no label " + name);
}

void ScriptHarness::pass(std::optional<std::uint32_t> until)
{
    auto& scheduler = zolib2::TimerTaskScheduler::getInstance();
    scheduler.runDueTasks();
    if (zolib2::MessageQueue* queue = zolib2::MessageQueue::getInstance())
        queue->dispatchAll();
    ++passes_;
    std::uint32_t wake = scheduler.nextDue();
    // The signed difference keeps the order right when the 32-bit clock wraps: a wake of 5 against
    // a limit of 0xFFFFFFFB gives 10, so it counts as later and is cut to the limit.
    if (until && static_cast<std::int32_t>(wake - *until) > 0)
        wake = *until;
    // The clock only moves forward here; a due time already past leaves it as it is.
    if (static_cast<std::int32_t>(wake - clock_.now()) > 0)
        clock_.set(wake);
}

void ScriptHarness::pumpFor(std::uint32_t ms)
{
    const std::uint32_t until = clock_.now() + ms;
    while (static_cast<std::int32_t>(until - clock_.now()) > 0 && !stopped())
        pass(until);
}

void ScriptHarness::pump(int passes)
{
    for (int i = 0; i < passes && !stopped(); ++i)
        pass();
}

bool ScriptHarness::run(int passes)
{
    // Starts only a script that has not yet reported its end, so a further run() goes on with a
    // running script and does not restart a finished one.
    if (decoder_->getState() == qor::Decoder::Stopped && !stopped())
        decoder_->start(0);
    pump(passes);
    return stopped();
}

void ScriptHarness::decoderStopped(qor::Decoder*, bool normalEnd)
{
    // Having any value marks the script as stopped, even when the value is false for an abnormal
    // end.
    stopped_ = normalEnd;
}

} // namespace velto::test
