// Writes the seed inputs of the expression fuzz target: seeds_expression FOLDER
#include "tools/assembler/ScenarioBuilder.h"

#include <cstdio>
#include <string>
#include <vector>

using velto::tools::binary;
using velto::tools::Expr;
using velto::tools::localVariable;
using velto::tools::Op;
using velto::tools::unary;

// Builds small expressions operand by operand with their operators, ends them with terminated()
// and writes one per file. The last seed is a piece of code instead, made with CodeBuilder. A
// failed write is reported and the remaining seeds are still attempted.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_expression FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    auto put = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (!velto::tools::writeBytes(folder + "/" + name, bytes))
            std::fprintf(stderr, "seeds_expression: cannot write %s\n", name.c_str());
    };

    put("divide.bin", binary(Expr::integerWidth(7, 4), Expr::integerWidth(2, 4), Op::Divide).terminated());
    // A negative dividend tells the rounding rules apart: truncating division leaves -1, flooring
    // division 1.
    put("remainder.bin", binary(Expr::integer(-7), Expr::integer(2), Op::Remainder).terminated());
    // The chain continues from the assignment's result, which becomes the left operand of
    // AddAssign.
    Expr assignThenAdd = binary(Expr::intVariable(0), Expr::integer(5), Op::Assign);
    assignThenAdd.then(Expr::integer(1)).op(Op::AddAssign);
    put("assign_add.bin", assignThenAdd.terminated());
    put("increment.bin", unary(Expr::intVariable(2), Op::PostIncrement).terminated());
    put("indirect.bin", unary(Expr::integer(3), Op::IntVariableAt).terminated());
    put("concatenate.bin", binary(Expr::string("ab"), Expr::string("cd"), Op::Concatenate).terminated());
    // The longer string sorts first here, so comparing by length would give the opposite answer.
    put("string_less.bin", binary(Expr::string("ab"), Expr::string("b"), Op::StringLess).terminated());
    put("sequence.bin", binary(Expr::integer(1), Expr::string("x"), Op::Sequence).terminated());
    // Starting from two bytes, four appends of the variable to itself give 4, 8, 16 and 32.
    Expr doubling = binary(Expr::stringVariable(0), Expr::string("xy"), Op::AssignString);
    for (int i = 0; i < 4; ++i)
        doubling.then(Expr::stringVariable(0)).op(Op::ConcatenateAssign);
    put("string_doubling.bin", doubling.terminated());
    put("local.bin",
        binary(Expr::intVariable(localVariable(0)), Expr::integer(-300), Op::Assign).terminated());
    // 9 is neither 0 nor 1, so the seed covers the conversion to a boolean.
    put("bool.bin", binary(Expr::boolVariable(1), Expr::integer(9), Op::AssignBool).terminated());

    // A command with a parameter list, as the code reader sees it.
    velto::tools::CodeBuilder code;
    // The parameter ids have gaps, and 40000 is above the signed 16-bit range.
    code.command(100, {{0, Expr(Expr::intVariable(0)).op(Op::PreIncrement)},
                       {2, Expr::string("\x82\xA0")},
                       {7, Expr::integer(40000)}});
    code.text("\x82\xA0x");
    code.end();
    // No labels are used, so resolve has no reference to patch and cannot throw for an unplaced
    // one.
    put("command.bin", code.resolve());
    return 0;
}
