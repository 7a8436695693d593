// A script run by the harness over a context manager in a folder, with the
// core game holders in the environment's order and a command that begins a
// page (takes the snapshot a save writes), as the text commands do.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"
#include "engine/script/ContextManager.h"
#include "tests/support/ScriptHarness.h"

#include <string>

namespace velto::test {

class PageStart : public qor::CodeCmdExecutorImpl<PageStart> {
public:
    static constexpr int Code = 300;
    static const Command commandTable[];
    explicit PageStart(qor::ContextManager& manager) : manager_(manager) {}
    void begin()
    {
        manager_.takeSnapshot();
        finishCommand(true);
    }

private:
    qor::ContextManager& manager_;
};
inline const PageStart::Command PageStart::commandTable[] = {{Code, true, &PageStart::begin},
                                                             {0, false, nullptr}};

struct ScriptGame {
    ScriptGame(const tools::ScenarioBuilder& scenario, const std::string& folder)
        : harness(scenario), manager(folder, "script.xek5"), page(manager)
    {
        manager.configure(harness.scenario());
        qor::ContextCollector& game = manager.getGameContext();
        game.add(&harness.variables().getGameSerializer());
        game.add(&harness.variables().getAutoVariables());
        game.add(&harness.decoder());
        game.add(&harness.random());
        game.add(&harness.cmdParams());
        harness.decoder().registerExecutor(&page);
    }
    ScriptHarness harness;
    qor::ContextManager manager;
    PageStart page;
};

} // namespace velto::test
