// The local variables of script functions: a stack of frames of typed slots,
// pushed and popped by the script, one frame current at a time. Saved in the
// game context as record "VarA", matched by function and local names.
#pragma once

#include "engine/script/ContextHolder.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace qor {

class XekReader;

class AutoVariableManager : public ContextHolder {
public:
    // A push that asks for more slots gets this many; no function needs more.
    static constexpr int MaxLocalCount = 0x1000;

    struct Slot {
        enum Tag : std::uint32_t { Empty = 0, Integer = 1, String = 2 };
        std::uint32_t tag = Empty;
        std::int32_t value = 0;
        std::string text;
    };
    struct Frame {
        std::uint64_t serial;
        std::int32_t function;
        std::vector<Slot> slots;
    };

    explicit AutoVariableManager(const XekReader& reader);

    // `slot` is the variable number without bit 31. A failed lookup (no
    // frame, or a slot out of range) is reported in a message box; reads then
    // give 0, false or empty and writes do nothing.
    int getInt(std::uint32_t slot);
    bool getBool(std::uint32_t slot);
    void getString(std::string& out, std::uint32_t slot);
    void setInt(std::uint32_t slot, int value);
    void setBool(std::uint32_t slot, bool value);
    void setString(std::uint32_t slot, const std::string& value);

    // A negative local count gives no slots, a huge one is clamped.
    void pushFrame(int function, int localCount);
    // Refuses (with a message box) when there is no frame or the newest frame
    // belongs to another function.
    void popFrame(int function);
    // 0 when no frame is current.
    std::uint64_t getCurrentFrameSerial() const;
    // No frame is current when none has the serial.
    void selectFrame(std::uint64_t serial);
    void selectNewestFrame();

    std::uint64_t getNextSerial() const { return nextSerial_; }
    const std::list<Frame>& getFrames() const { return frames_; }
    const Frame* getCurrentFrame() const { return current_; }

    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

private:
    Slot* lookup(std::uint32_t slot);
    static Frame makeFrame(std::uint64_t serial, int function, int localCount);
    void push(std::uint64_t serial, int function, int localCount);

    const XekReader& reader_;
    std::list<Frame> frames_;
    std::uint64_t nextSerial_ = 1;
    Frame* current_ = nullptr;
};

} // namespace qor
