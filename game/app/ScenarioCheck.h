// Whether a scenario was compiled for this system, and whether the files
// it needs beside it are there.
#pragma once

#include <string>
#include <vector>

namespace qor {
class XekReader;
}

namespace velto {

// "CODE_CMD_SYSTEM_NAME" must be "velto_sys", "CODE_CMD_COMPATIBLE_VER" 1 and
// "CODE_CMD_EXTENSION_VER" at most 1.
bool isScenarioForThisSystem(const qor::XekReader& reader);

// One UTF-8 line "name (path)" for each runtime file the scenario lists
// that is not in its folder (a folder of that name does not count), in the
// scenario's order.
std::vector<std::string> missingRuntimeFiles(const qor::XekReader& reader);

} // namespace velto
