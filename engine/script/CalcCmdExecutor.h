// Commands 16-23: conditional evaluation, auto-variable frames, random
// numbers, the local clock, string building and string length.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

#include <array>
#include <functional>

namespace qor {

class RandomGenerator;
class VariableManager;

class CalcCmdExecutor : public CodeCmdExecutorImpl<CalcCmdExecutor> {
public:
    // Year, month (1-12), day of the week (0 = Sunday), day, hour, minute,
    // second: the fields command 21 numbers 0 to 6.
    using LocalTime = std::array<int, 7>;
    using LocalTimeSource = std::function<LocalTime()>;

    static const Command commandTable[];

    CalcCmdExecutor(VariableManager* variables, RandomGenerator* random);

    // Replaces the system's local clock (tests); empty restores it.
    void setLocalTimeSource(LocalTimeSource source) { localTime_ = std::move(source); }

    static LocalTime systemLocalTime();

private:
    void evaluateIfCommand();
    void pushAutoFrameCommand();
    void popAutoFrameCommand();
    void seedCommand();
    void randomCommand();
    void localTimeCommand();
    void buildStringCommand();
    void stringLengthCommand();

    VariableManager* variables_;
    RandomGenerator* random_;
    LocalTimeSource localTime_;
};

} // namespace qor
