/*
 * Answers two start-up questions from the options and the file list of an opened scenario. It only
 * reads and reports; the caller decides whether to go on.
 */
#include "game/app/ScenarioCheck.h"

#include "baselib/platform/CodePage.h"
#include "baselib/platform/GameFiles.h"
#include "engine/script/XekReader.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace velto {

bool isScenarioForThisSystem(const qor::XekReader& reader)
{
    const std::string empty;
    const std::string* name = reader.getOptionString("CODE_CMD_SYSTEM_NAME", &empty);
    // The default of -1 works differently in the two tests: a missing compatible version fails, as
    // -1 is not 1, while a missing extension version passes, as -1 is at most 1.
    return *name == "velto_sys" && reader.getOptionInt("CODE_CMD_COMPATIBLE_VER", -1) == 1 &&
           reader.getOptionInt("CODE_CMD_EXTENSION_VER", -1) <= 1;
}

std::vector<std::string> missingRuntimeFiles(const qor::XekReader& reader)
{
    std::vector<std::string> missing;
    const std::string& folder = reader.getDirectory();
    for (int i = 0; i < reader.getRuntimeFileCount(); ++i) {
        const std::string* name = reader.getRuntimeFile(static_cast<std::uint32_t>(i));
        if (!name)
            continue;
        std::string shownName = zolib2::platform::cp932ToUtf8(*name);
        // A name that would lead out of the folder is never looked for.
        std::optional<std::string> path = zolib2::platform::resolveGameFile(folder, *name);
        std::error_code error;
        // The error_code form does not throw on a failed lookup. An unresolved name gets an empty
        // status and is listed as missing.
        auto status = path ? std::filesystem::status(*path, error) : std::filesystem::file_status();
        if (path && std::filesystem::exists(status) && !std::filesystem::is_directory(status))
            continue;
        missing.push_back(shownName + " (" + (path ? *path : folder + shownName) + ")");
    }
    return missing;
}

} // namespace velto
