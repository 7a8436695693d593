// A scenario assembled in memory and opened by the real reader, for tests and
// fuzz targets that need a qor::XekReader over code of their own.
#pragma once

#include "engine/script/XekReader.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <string>

namespace velto::tools {

class LoadedScenario {
public:
    // Throws std::runtime_error when the scenario cannot be written or opened.
    explicit LoadedScenario(const ScenarioBuilder& builder);
    // Written into `folder` (which must exist) and kept there, so that the
    // archives its resources name are found beside it.
    LoadedScenario(const ScenarioBuilder& builder, const std::string& folder);
    LoadedScenario(const LoadedScenario&) = delete;
    LoadedScenario& operator=(const LoadedScenario&) = delete;

    qor::XekReader& reader() { return reader_; }
    // Null when the scenario has no code.
    const qor::CodeImage* code() const { return reader_.getCodeImage(); }

private:
    qor::XekReader reader_;
};

} // namespace velto::tools
