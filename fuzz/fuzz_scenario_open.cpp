// Opens arbitrary bytes as a scenario file and touches every table.
#include "engine/script/XekReader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader opens files by name; one scratch file per process, removed at exit.
    struct Scratch {
        std::string path = "/tmp/fuzz_scenario_open." + std::to_string(::getpid());
        ~Scratch() { std::remove(path.c_str()); }
    };
    static const Scratch scratch;
    const std::string& path = scratch.path;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    qor::XekReader reader;
    if (reader.open(path.c_str())) {
        for (int i = 0; i < reader.getResourceCount(); ++i)
            reader.findResource(reader.getResource(i)->name);
        for (const auto& label : reader.getCodeLabels())
            reader.findCodeLabelBefore(label.offset + 1);
        reader.getOptionInt("WINDOW_WIDTH", 640);
        for (int f = 0; f < reader.getFunctionCount(); ++f)
            reader.getLocalDecl(f, 0);
    }
    return 0;
}
