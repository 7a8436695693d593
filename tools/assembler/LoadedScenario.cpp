/*
 * Runs a builder's output through a file, because the reader opens a path; either constructor
 * throws when writing or opening fails.
 */
#include "tools/assembler/LoadedScenario.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace velto::tools {

LoadedScenario::LoadedScenario(const ScenarioBuilder& builder)
{
    std::string path = (std::filesystem::temp_directory_path() / "velto-scenario-XXXXXX").string();
    // Creates the file under a unique name and writes that name over the X characters in path.
    int fd = ::mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("cannot create a temporary scenario file");
    ::close(fd);
    bool opened = writeBytes(path, builder.build()) && reader_.open(path.c_str());
    // Runs before the check, so a scenario that fails to open leaves no file behind either.
    std::remove(path.c_str());
    if (!opened)
        throw std::runtime_error("cannot open the assembled scenario");
}

LoadedScenario::LoadedScenario(const ScenarioBuilder& builder, const std::string& folder)
{
    const std::string path = folder + "/scenario.xek5";
    if (!writeBytes(path, builder.build()) || !reader_.open(path.c_str()))
        throw std::runtime_error("cannot open the assembled scenario in " + folder);
}

} // namespace velto::tools
