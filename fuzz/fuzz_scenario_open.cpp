// Opens arbitrary bytes as a scenario file and touches every table.
#include "engine/script/XekReader.h"
#include "fuzz/ScratchFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One scratch object serves every run in the process; each input is written through it.
    static const velto::fuzz::ScratchFile scratch("fuzz_scenario_open");
    const std::string& path = scratch.write(data, size);
    qor::XekReader reader;
    if (reader.open(path.c_str())) {
        for (int i = 0; i < reader.getResourceCount(); ++i)
            reader.findResource(reader.getResource(i)->name);
        // Asks from one past the label, so a label at offset 10 is looked up from 11 and lies
        // before it.
        for (const auto& label : reader.getCodeLabels())
            reader.findCodeLabelBefore(label.offset + 1);
        reader.getOptionInt("WINDOW_WIDTH", 640);
        // Asks for entry 0 without checking that the function has one.
        for (int f = 0; f < reader.getFunctionCount(); ++f)
            reader.getLocalDecl(f, 0);
    }
    return 0;
}
