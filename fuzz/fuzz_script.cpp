// Runs arbitrary bytes as a script's code through the decoder and the core
// executors for a bounded number of steps, then checks that the records the
// run leaves (code position, random generator, parameter stack) round-trip.
#include "baselib/platform/MessageBox.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "engine/script/CalcCmdExecutor.h"
#include "engine/script/CmdParamCmdExecutor.h"
#include "engine/script/Decoder.h"
#include "engine/script/DecoderCmdExecutor.h"
#include "engine/script/RandomGenerator.h"
#include "engine/script/VariableManager.h"
#include "tools/assembler/LoadedScenario.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int StepBudget = 4000;

void roundTrip(qor::ContextHolder& holder)
{
    zolib2::ByteArrayOutputStream first;
    holder.save(first);
    holder.reset();
    zolib2::MemoryInputStream in(first.data(), first.size());
    if (!holder.load(in) || in.remaining() != 0)
        std::abort();
    zolib2::ByteArrayOutputStream second;
    holder.save(second);
    if (second.size() != first.size() || std::memcmp(first.data(), second.data(), first.size()) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool silent = [] {
        zolib2::platform::setMessageBoxPresenter(
            [](const std::string&, const std::string&, unsigned) { return zolib2::platform::IDOK; });
        return true;
    }();
    (void)silent;

    velto::tools::ScenarioBuilder builder;
    builder.intVariable("a");
    builder.boolVariable("f");
    builder.stringVariable("s");
    builder.function("main", {{"n", 0}, {"text", 1}});
    builder.code().label("start");
    builder.code().raw(std::vector<std::uint8_t>(data, data + size));
    velto::tools::LoadedScenario scenario(builder);
    qor::XekReader& reader = scenario.reader();

    qor::VariableManager variables(reader);
    qor::RandomGenerator random;
    qor::Decoder decoder(reader.getCodeImage(), &variables, &reader);
    qor::DecoderCmdExecutor flow;
    qor::CalcCmdExecutor calc(&variables, &random);
    calc.setLocalTimeSource([] { return qor::CalcCmdExecutor::LocalTime{2026, 1, 4, 1, 12, 0, 0}; });
    qor::CmdParamCmdExecutor cmdParams(&reader, &variables);
    decoder.registerExecutor(&flow);
    decoder.registerExecutor(&calc);
    decoder.registerExecutor(&cmdParams);

    // Every core command finishes at once, so the decoder only leaves the
    // running state by stopping.
    decoder.start(0);
    for (int i = 0; i < StepBudget && decoder.getState() == qor::Decoder::Running; ++i)
        decoder.run(0);
    decoder.cancel();

    roundTrip(decoder);
    roundTrip(random);
    roundTrip(cmdParams);
    return 0;
}
