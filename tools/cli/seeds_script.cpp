// Writes the seed inputs of the script fuzz target: seeds_script FOLDER
#include "tools/assembler/ScenarioBuilder.h"

#include <cstdio>
#include <string>

using velto::tools::binary;
using velto::tools::CodeBuilder;
using velto::tools::Expr;
using velto::tools::localVariable;
using velto::tools::Op;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_script FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    // Labels are held by name until resolve() turns the code into bytes here, so a program must
    // have placed each label it names before it is passed to put().
    auto put = [&](const std::string& name, const CodeBuilder& code) {
        if (!velto::tools::writeBytes(folder + "/" + name, code.resolve()))
            std::fprintf(stderr, "seeds_script: cannot write %s\n", name.c_str());
    };
    const Expr a = Expr::intVariable(0);

    CodeBuilder loop;
    loop.label("loop");
    // Parameters are an ordered list of number and expression, not a map: the numbers here run 1,
    // 0, 1. The first expression adds 1 to the variable and the last one reads it.
    loop.command(16, {{1, binary(a, Expr::integer(1), Op::AddAssign)}, {0, Expr::integer(0)}, {1, a}});
    loop.command(20, {{0, Expr::integer(0)}, {1, Expr::integer(-5)}, {2, Expr::integer(5)}});
    // Paired with the add of 1 above, the comparison holds for values 1 to 49 and turns false at
    // 50, which gives the loop an end.
    loop.command(2, {{0, binary(a, Expr::integer(50), Op::Less)}, {1, Expr::label("loop")}});
    loop.end();
    put("loop.bin", loop);

    CodeBuilder calls;
    // "sub" and "end" are named before they are placed, so this program covers forward references,
    // while the loop above covers a backward one.
    calls.command(3, {{1, Expr::label("sub")}});
    calls.command(5, {{0, Expr::label("end")}});
    calls.command(4);
    calls.label("sub");
    calls.command(17, {{0, Expr::integer(0)}, {1, Expr::integer(2)}});
    calls.command(22, {{0, Expr::integer(0)}, {1, Expr::string("x")}, {2, Expr::integer(12)}});
    calls.command(23, {{0, Expr::integer(0)}, {1, Expr::stringVariable(0)}});
    // localVariable() turns a local slot into a variable number, so a local goes through the same
    // intVariable expression as a global.
    calls.command(21, {{0, Expr::intVariable(localVariable(0))}, {1, Expr::integer(2)}});
    calls.command(18, {{0, Expr::integer(0)}});
    calls.command(4, {{0, Expr::integer(1)}});
    calls.label("end");
    calls.command(6);
    calls.command(1);
    put("calls.bin", calls);

    CodeBuilder params;
    // Numbers 1 and 2 come as repeated pairs, (0, 4) and then (1, "t"), so the order of the list
    // decides which 2 belongs to which 1.
    params.command(28, {{0, Expr::integer(3)},
                        {1, Expr::integer(0)},
                        {2, Expr::integer(4)},
                        {1, Expr::integer(1)},
                        {2, Expr::string("t")}});
    params.command(29, {{1, Expr::integer(0)},
                        {2, Expr::integer(1)},
                        {3, Expr::integer(0)},
                        {4, Expr::integer(0)},
                        {7, Expr::label("next")},
                        {1, Expr::integer(1)},
                        {6, Expr::integer(0)}});
    params.label("next");
    params.command(30);
    params.command(19, {{0, Expr::integer(-1)}, {0, Expr::integer(9)}});
    // A hex escape runs on for as long as hex digits follow. It ends here because "t" is not one;
    // text starting with a to f would need a split literal.
    params.text("\x82\xa0text");
    params.end();
    put("params.bin", params);
    return 0;
}
