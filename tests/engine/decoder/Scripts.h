// Shorthands for writing test scripts with the assembler.
#pragma once

#include "tests/support/ScriptHarness.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <vector>

namespace velto::test::scripts {

using tools::CodeBuilder;
using tools::Expr;
using tools::Op;
using tools::Param;
using tools::ScenarioBuilder;

// Gives the decoder tests short names for command numbers and for the expressions they pass as
// parameters. A test builds expressions with num, var, str, label, update and set, and hands them
// to a CodeBuilder under one of these commands. The print helpers send values to the harness's own
// print command, whose recorder the tests read afterwards.
enum Command : std::uint16_t {
    Stop = 1,
    Jump = 2,
    Call = 3,
    Return = 4,
    PushReturnAddress = 5,
    DropReturnAddress = 6,
    EvaluateIf = 16,
    PushAutoFrame = 17,
    PopAutoFrame = 18,
    Seed = 19,
    Random = 20,
    LocalTime = 21,
    BuildString = 22,
    StringLength = 23,
    PushParameterFrame = 28,
    PrepareParameters = 29,
    TakeParameters = 30,
    DropParameterFrame = 31,
    Print = ScriptHarness::PrintCommand,
};

inline Expr num(int v)
{
    return Expr::integer(v);
}
inline Expr var(int n)
{
    return Expr::intVariable(static_cast<std::uint32_t>(n));
}
inline Expr str(std::string_view s)
{
    return Expr::string(s);
}
inline Expr label(const std::string& name)
{
    return Expr::label(name);
}
// variable op= value, as an expression with its side effect.
inline Expr update(int n, Op op, int value)
{
    return tools::binary(var(n), num(value), op);
}
// Takes the variable's number, not a var() expression, since the assignment names its target by
// number.
inline Expr set(int n, int value)
{
    return tools::assign(static_cast<std::uint32_t>(n), num(value));
}

// The print command with one id-0 parameter per value.
inline void print(CodeBuilder& code, std::vector<Expr> values)
{
    std::vector<Param> params;
    for (Expr& v : values)
        params.push_back({0, std::move(v)});
    // All values share one command and so form one printed entry, as in "101 101 2 3".
    code.command(Print, params);
}

// Id 1 marks the value as a string, where print() uses id 0 for numbers.
inline void printString(CodeBuilder& code, Expr value)
{
    code.command(Print, {{1, std::move(value)}});
}

} // namespace velto::test::scripts
