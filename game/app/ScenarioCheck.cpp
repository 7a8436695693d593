#include "game/app/ScenarioCheck.h"

#include "engine/script/XekReader.h"

namespace velto {

bool isScenarioForThisSystem(const qor::XekReader& reader)
{
    const std::string empty;
    const std::string* name = reader.getOptionString("CODE_CMD_SYSTEM_NAME", &empty);
    return *name == "velto_sys" && reader.getOptionInt("CODE_CMD_COMPATIBLE_VER", -1) == 1 &&
           reader.getOptionInt("CODE_CMD_EXTENSION_VER", -1) <= 1;
}

} // namespace velto
