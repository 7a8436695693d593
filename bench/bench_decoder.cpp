// Script speed: commands per second through the decoder for a tight loop of
// calculations, and expression evaluations per second.
#include "baselib/loop/TimerTaskScheduler.h"
#include "engine/script/CalcCmdExecutor.h"
#include "engine/script/Decoder.h"
#include "engine/script/DecoderCmdExecutor.h"
#include "engine/script/ExpressionEvaluator.h"
#include "engine/script/RandomGenerator.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"
#include "tools/assembler/LoadedScenario.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using velto::tools::Expr;
using velto::tools::Op;
using velto::tools::ScenarioBuilder;

// loop: rounds += 1 (command 16); x := (x * 3 + 7) % 1000 (16); jump loop (2).
Expr nextX(int x)
{
    // Operands come before their operator, as on a stack: x = 5 gives 5 * 3 = 15, + 7 = 22, % 1000
    // = 22. The remainder keeps x in 0..999 from then on, so the product can't overflow however
    // long the loop runs.
    return velto::tools::assign(x, Expr::intVariable(x)
                                       .then(Expr::integer(3))
                                       .op(Op::Multiply)
                                       .then(Expr::integer(7))
                                       .op(Op::Add)
                                       .then(Expr::integer(1000))
                                       .op(Op::Remainder));
}

// Must stay the index of "rounds", which calculationLoop declares first;
// BM_DecoderThroughScheduler reads the count through it.
constexpr int RoundsVariable = 0;

ScenarioBuilder calculationLoop()
{
    ScenarioBuilder s;
    int rounds = s.intVariable("rounds");
    int x = s.intVariable("x");
    auto& c = s.code();
    c.label("loop");
    c.command(16, {{1, velto::tools::binary(Expr::intVariable(rounds), Expr::integer(1), Op::AddAssign)}});
    c.command(16, {{1, nextX(x)}});
    // The jump goes back to the first command, so the script has no end and a benchmark can take
    // as many steps as it needs.
    c.command(2, {{0, Expr::integer(1)}, {1, Expr::label("loop")}});
    return s;
}

// Member order matters: scenario refers into loaded, and the decoder and executors are given raw
// pointers to members above them. Destruction runs in reverse, so the executors go first and
// loaded last.
struct Script {
    velto::tools::LoadedScenario loaded;
    qor::XekReader& scenario;
    std::unique_ptr<qor::VariableManager> variables;
    qor::RandomGenerator random;
    std::unique_ptr<qor::Decoder> decoder;
    std::unique_ptr<qor::DecoderCmdExecutor> flow;
    std::unique_ptr<qor::CalcCmdExecutor> calc;

    explicit Script(const ScenarioBuilder& s) : loaded(s), scenario(loaded.reader())
    {
        variables = std::make_unique<qor::VariableManager>(scenario);
        decoder = std::make_unique<qor::Decoder>(scenario.getCodeImage(), variables.get(), &scenario);
        flow = std::make_unique<qor::DecoderCmdExecutor>();
        calc = std::make_unique<qor::CalcCmdExecutor>(variables.get(), &random);
        decoder->registerExecutor(flow.get());
        decoder->registerExecutor(calc.get());
    }
};

// One decoder step per iteration, run straight as its timer task would be.
void BM_DecoderStep(benchmark::State& state)
{
    Script script(calculationLoop());
    script.decoder->start(0);
    for (auto _ : state)
        script.decoder->run(0);
    // One run is counted as one command, so a full round of the loop takes three iterations.
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("commands");
}
BENCHMARK(BM_DecoderStep);

// Main-loop passes on the real clock: the decoder re-runs within a pass
// while the clock stays on the same millisecond, as in the program.
void BM_DecoderThroughScheduler(benchmark::State& state)
{
    Script script(calculationLoop());
    script.decoder->setRunUntilBlocked(state.range(0) != 0);
    script.decoder->start(0);
    auto& scheduler = zolib2::TimerTaskScheduler::getInstance();
    std::int64_t commands = 0;
    for (auto _ : state) {
        int before = script.variables->getInt(RoundsVariable);
        scheduler.runDueTasks();
        // A round is three commands, and rounds goes up at the first of them. The differences add
        // up over the passes, so an unfinished last round makes the total at most two commands too
        // high.
        commands += 3 * (script.variables->getInt(RoundsVariable) - before);
    }
    state.SetItemsProcessed(commands);
}
BENCHMARK(BM_DecoderThroughScheduler)->Arg(0)->Arg(1)->ArgName("runUntilBlocked");

// Evaluations of one expression: x = (x * 3 + 7) % 1000, s == "abc".
void BM_ExpressionEvaluate(benchmark::State& state)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    velto::tools::LoadedScenario scenario(s);
    qor::VariableManager variables(scenario.reader());
    qor::ExpressionEvaluator evaluator(variables);
    // Argument 0 measures the assignment, where each result feeds the next evaluation; argument 1
    // compares two equal string constants and uses no variable.
    Expr e =
        state.range(0) == 0 ? nextX(x) : Expr::string("abc").then(Expr::string("abc")).op(Op::StringEqual);
    // Encoded once before the loop, so that building the expression isn't timed.
    const std::vector<std::uint8_t> code = e.terminated();
    const auto size = static_cast<std::uint32_t>(code.size());
    for (auto _ : state) {
        evaluator.setExpression(code.data(), size);
        evaluator.evaluate();
        // Takes the result off, so that each iteration leaves nothing behind, and keeps the
        // compiler from dropping it.
        benchmark::DoNotOptimize(evaluator.popInt());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpressionEvaluate)->Arg(0)->Arg(1)->ArgName("string");

} // namespace
