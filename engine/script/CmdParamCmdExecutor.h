// Commands 28-31: the parameter stack. A caller records argument
// expressions without evaluating them; the callee takes them into its own
// variables, each evaluated in the caller's auto-variable frame.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"
#include "engine/script/ContextHolder.h"

#include <cstdint>
#include <vector>

namespace qor {

class VariableManager;
class XekReader;

class CmdParamCmdExecutor : public CodeCmdExecutorImpl<CmdParamCmdExecutor>, public ContextHolder {
public:
    static constexpr std::uint32_t NoOffset = 0xFFFFFFFF;
    static constexpr std::uint32_t RecordVersion = 10000;
    // Room reserved by a capacity parameter. A frame may hold more, and a
    // save holds and loads back whatever the script added.
    static constexpr int MaxReserved = 100;

    struct Argument {
        std::int32_t index;
        std::uint32_t offset; // of the argument's expression
    };
    struct Preparation {
        enum Kind : std::int32_t { None = 0, Integer = 1, Boolean = 2, String = 3 };
        std::int32_t index = 0;
        std::uint32_t condition = NoOffset;
        bool counts = false;
        std::int32_t counter = -1;
        std::int32_t kind = None;
        std::int32_t target = -1;
        std::uint32_t continueOffset = NoOffset;
    };
    struct Frame {
        std::uint64_t callerFrame = 0; // serial of the caller's auto-variable frame
        std::vector<Argument> arguments;
        std::vector<Preparation> preparations;
        std::uint32_t cursor = 0; // next argument to take
    };

    static const Command commandTable[];

    CmdParamCmdExecutor(XekReader* scenario, VariableManager* variables);

    // Record "CPCE".
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

    // Oldest first; the newest is the current frame.
    const std::vector<Frame>& getFrames() const { return frames_; }

private:
    void pushFrameCommand();
    void prepareCommand();
    void takeCommand();
    void dropFrameCommand();

    // Shows the script error and stops the script.
    void fail(const char* text);
    bool readFrame(zolib2::InputStream& in, Frame& frame) const;
    // A saved offset must lie within the code, its end included (or be
    // NoOffset where allowed).
    bool validOffset(std::uint32_t offset, bool noneAllowed) const;

    XekReader* scenario_;
    VariableManager* variables_;
    std::vector<Frame> frames_;
};

} // namespace qor
