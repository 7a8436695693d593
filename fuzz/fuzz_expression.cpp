// Evaluates arbitrary bytes as one expression, as a parameter list and as
// code over a small scenario, then checks that the variable and code-position
// records still round-trip.
#include "baselib/platform/MessageBox.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "engine/script/CodeReader.h"
#include "engine/script/CommandParameters.h"
#include "engine/script/ContextHolder.h"
#include "engine/script/ExpressionEvaluator.h"
#include "engine/script/VariableManager.h"
#include "tools/assembler/LoadedScenario.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Declares integer, boolean and string variables, with and without the extra flag, so that an
// input can reach each of these kinds.
velto::tools::ScenarioBuilder smallScenario()
{
    velto::tools::ScenarioBuilder b;
    b.intVariable("a");
    b.intVariable("b", true);
    b.intVariable("c");
    b.boolVariable("f");
    b.boolVariable("g", true);
    b.stringVariable("s");
    b.stringVariable("t", true);
    b.function("main", {{"n", 0}, {"text", 1}});
    b.function("sub", {{"k", 0}});
    b.code().label("start");
    b.code().end();
    return b;
}

struct World {
    World() : scenario(smallScenario()), variables(scenario.reader())
    {
        // Out-of-range slots are reported in message boxes: answer them silently.
        zolib2::platform::setMessageBoxPresenter(
            [](const std::string&, const std::string&, unsigned) { return zolib2::platform::IDOK; });
    }

    // Must stay declared before variables, which is constructed from this scenario's reader.
    velto::tools::LoadedScenario scenario;
    qor::VariableManager variables;
};

// A record written, reset and read back must give the same bytes.
void roundTrip(qor::ContextHolder& holder)
{
    zolib2::ByteArrayOutputStream first;
    holder.save(first);
    holder.reset();
    zolib2::MemoryInputStream in(first.data(), first.size());
    // Bytes left over count as a failure too: load must consume exactly what save wrote.
    if (!holder.load(in) || in.remaining() != 0)
        std::abort();
    zolib2::ByteArrayOutputStream second;
    holder.save(second);
    if (second.size() != first.size() || std::memcmp(first.data(), second.data(), first.size()) != 0)
        std::abort();
}

// Lets the code reader go through roundTrip like the variable records. It only holds a reference,
// so the reader must outlive it.
class CodeRecord : public qor::ContextHolder {
public:
    explicit CodeRecord(qor::CodeReader& reader) : reader_(reader) {}
    bool reset() override { return reader_.reset(); }
    void save(zolib2::OutputStream& out) override { reader_.save(out); }
    bool load(zolib2::InputStream& in) override { return reader_.load(in); }

private:
    qor::CodeReader& reader_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world;
    qor::VariableManager& variables = world.variables;
    // The world is static and serves every input, so its variables are reset first; otherwise a
    // result could depend on the inputs run before.
    variables.getGameSerializer().reset();
    variables.getSystemSerializer().reset();
    variables.getAutoVariables().reset();
    // The second arguments equal the parameter counts in smallScenario: 2 for main and 1 for sub.
    variables.pushFrame(0, 2);
    variables.pushFrame(1, 1);

    auto length = static_cast<std::uint32_t>(size);
    qor::ExpressionEvaluator evaluator(variables);
    evaluator.setExpression(data, length);
    evaluator.evaluate();
    std::string text;
    // Takes off whatever values the evaluation left, until pop reports that there are none.
    while (evaluator.pop(nullptr, nullptr, nullptr, &text)) {
    }
    // Set again so that skip starts from the first byte, not from where evaluate stopped.
    evaluator.setExpression(data, length);
    evaluator.skip();

    // The same bytes as a code image of exactly their size.
    qor::CodeImage image;
    image.size = length;
    // Not padded, so that a read past the end leaves the allocation, where a sanitizer can see it.
    // An empty input still gets one byte, with image.size at 0.
    image.data = std::make_unique<std::uint8_t[]>(size ? size : 1);
    if (size)
        std::memcpy(image.data.get(), data, size);
    qor::CodeReader reader(&image, variables, world.scenario.reader());
    int number = 0;
    bool flag = false;
    qor::CommandParameters().integer(0, &number).boolean(1, &flag).string(2, &text).read(reader);
    std::uint64_t caller = 1;
    reader.readIntAt(&caller, reader.getPosition(), nullptr);
    reader.jump(0);
    // Walks the whole image from the start: a 0x1B leads into a command, whose number and
    // parameters are passed over, and other characters are simply read.
    while (!reader.atEnd()) {
        if (reader.readChar() == 0x1B) {
            reader.readCommandNumber();
            reader.skipParams();
        }
    }
    reader.jump(length / 2);
    // The number comes from the input, or is 0 if none was read, so call must cope with any value;
    // -1 arrives as 4294967295.
    reader.call(static_cast<std::uint32_t>(number));

    // Checked last, so that the records hold whatever state the evaluation, the jumps and the call
    // left behind.
    roundTrip(variables.getGameSerializer());
    roundTrip(variables.getSystemSerializer());
    roundTrip(variables.getAutoVariables());
    CodeRecord record(reader);
    roundTrip(record);
    return 0;
}
