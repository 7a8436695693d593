// Assembles a scenario from its text form: xekasm INPUT -o OUTPUT
#include "tools/assembler/AssemblerText.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A closing "-o" with nothing after it falls to the else branch and becomes the input; the
        // output then stays empty and the usage text is shown. Of several inputs the last one
        // counts.
        if (arg == "-o" && i + 1 < argc)
            output = argv[++i];
        else
            input = arg;
    }
    if (input.empty() || output.empty()) {
        std::fprintf(stderr, "usage: xekasm INPUT -o OUTPUT\n");
        return 2;
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "xekasm: cannot read %s\n", input.c_str());
        return 1;
    }
    std::stringstream text;
    // For an empty file this sets the stream's fail bit, but str() still gives an empty string to
    // assemble.
    text << in.rdbuf();

    velto::tools::ScenarioBuilder builder;
    std::string error;
    if (!velto::tools::assembleText(text.str(), builder, &error)) {
        std::fprintf(stderr, "%s:%s\n", input.c_str(), error.c_str());
        return 1;
    }
    // The output is touched only after the text has assembled, so an error in the source leaves an
    // earlier output file as it was.
    if (!builder.write(output)) {
        std::fprintf(stderr, "xekasm: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
