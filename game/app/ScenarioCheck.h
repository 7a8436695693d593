// Whether a scenario was compiled for this system.
#pragma once

namespace qor {
class XekReader;
}

namespace velto {

// "CODE_CMD_SYSTEM_NAME" must be "velto_sys", "CODE_CMD_COMPATIBLE_VER" 1 and
// "CODE_CMD_EXTENSION_VER" at most 1.
bool isScenarioForThisSystem(const qor::XekReader& reader);

} // namespace velto
