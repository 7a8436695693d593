// Writes the seed inputs of the scenario_open fuzz target: seeds_scenario_open FOLDER
#include "tools/assembler/ScenarioBuilder.h"

#include <cstdio>
#include <string>

using velto::tools::Expr;
using velto::tools::Param;
using velto::tools::ScenarioBuilder;

// Both seeds come from this one scenario, so each record kind added here reaches them both.
// Command 100 names the label "start" in its second parameter, so that label has to stay defined
// in the same code.
static ScenarioBuilder sampleScenario()
{
    ScenarioBuilder b;
    b.option("TITLE", std::string("seed"));
    b.option("WINDOW_WIDTH", 640);
    b.intVariable("a");
    b.boolVariable("flag", true);
    b.stringVariable("name");
    b.function("f", {{"x", 0}, {"s", 1}});
    b.runtimeFile("data.iar");
    b.explanation("e", 3);
    b.resource("bgm", "audio", "file-ogg", "bgm.ogg");
    b.archiveResource("bg", "image", "file-iar", "bg.iar", 2);
    b.code().label("start");
    b.code().text("abc");
    b.code().command(100, {{0, Expr::integer(5)}, {1, Expr::label("start")}});
    b.code().label("next");
    b.code().end();
    return b;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_scenario_open FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    // A failed write prints a message and does not end the run, so the other seed is still tried.
    auto put = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (!velto::tools::writeBytes(folder + "/" + name, bytes))
            std::fprintf(stderr, "seeds_scenario_open: cannot write %s\n", name.c_str());
    };
    ScenarioBuilder b = sampleScenario();
    put("sample.xek5", b.build());
    // Takes the chunks of the same builder, so this seed holds the same scenario as the first and
    // differs only in how serialize() packs it.
    put("no_ends.xek5", ScenarioBuilder::serialize(b.chunks(), 100000, false));
    return 0;
}
