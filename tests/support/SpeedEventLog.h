// Records the execution speed's events as "fast 10" / "allowed 01": the
// kind, then the fast and allowed flags after the change.
#pragma once

#include "engine/script/ExecSpeedListener.h"

#include <string>
#include <vector>

namespace velto::test {

class SpeedEventLog : public qor::ExecSpeedListener {
public:
    void fastChanged(const qor::ExecSpeedEvent& e) override { add("fast", e); }
    void allowedChanged(const qor::ExecSpeedEvent& e) override { add("allowed", e); }

    std::vector<std::string> seen;

private:
    void add(const char* what, const qor::ExecSpeedEvent& e)
    {
        seen.push_back(std::string(what) + " " + std::to_string(e.fast) + std::to_string(e.allowed));
    }
};

} // namespace velto::test
