// The table-driven executor base: dispatch by code, skipped parameter lists,
// and a code without a row.
#include "tests/engine/decoder/Scripts.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using namespace scripts;

class TableExecutor : public qor::CodeCmdExecutorImpl<TableExecutor> {
public:
    static const Command commandTable[];

    void readOne()
    {
        for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId())
            values.push_back(reader_->readInt());
        finishCommand(true);
    }
    void skipped()
    {
        ++skippedRuns;
        finishCommand(true);
    }
    void held()
    {
        reader_->skipParams();
        heldRuns++;
    }
    void release() { finishCommand(true); }

    std::vector<int> values;
    int skippedRuns = 0;
    int heldRuns = 0;
};

const TableExecutor::Command TableExecutor::commandTable[] = {
    {40, false, &TableExecutor::readOne},
    {41, true, &TableExecutor::skipped},
    {42, false, &TableExecutor::held},
    {0, false, nullptr},
};

TEST(CodeCmdExecutorImpl, ListsItsTableAndDispatchesByCode)
{
    TableExecutor e;
    EXPECT_EQ(e.getCode(0), 40);
    EXPECT_EQ(e.getCode(2), 42);
    EXPECT_EQ(e.getCode(3), 0);
    EXPECT_EQ(e.getCode(10), 0);

    ScenarioBuilder s;
    int x = s.intVariable("x");
    s.code().command(40, {{0, num(3)}, {1, update(x, Op::AddAssign, 1)}});
    s.code().command(41, {{0, update(x, Op::AddAssign, 10)}});
    s.code().command(42);
    print(s.code(), {var(x)});
    s.code().end();
    ScriptHarness h(s);
    h.decoder().registerExecutor(&e);
    h.decoder().start(0);
    h.pump(10);
    EXPECT_EQ(e.values, (std::vector<int>{3, 1}));
    EXPECT_EQ(e.skippedRuns, 1);
    EXPECT_EQ(e.heldRuns, 1);
    EXPECT_EQ(h.decoder().getState(), qor::Decoder::Executing);
    // The base's hooks do nothing by default.
    h.decoder().skipCommand();
    EXPECT_EQ(h.decoder().getState(), qor::Decoder::Executing);
    e.release();
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), std::vector<std::string>{"1"});
}

TEST(CodeCmdExecutorImpl, CodeWithoutARowIsSkippedAndFinished)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    s.code().command(43, {{0, set(x, 4)}});
    print(s.code(), {var(x)});
    s.code().end();
    ScriptHarness h(s);
    TableExecutor e;
    // Handed a code it has no row for, as a misregistration would.
    h.decoder().registerExecutor(&e);
    ASSERT_EQ(h.decoder().getExecutor(43), nullptr);
    qor::CodeReader& reader = h.reader();
    reader.jump(3); // past the escape and the command number
    e.execute(43, &reader, &h.decoder());
    EXPECT_EQ(h.variables().getInt(x), 0);
    EXPECT_EQ(reader.peekChar(), qor::Decoder::CommandCode);
}

} // namespace
} // namespace velto::test
