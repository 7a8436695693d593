// Every script variable by number: bit 31 clear names a static variable of
// the requested type, bit 31 set a slot of the current automatic frame. Owns
// the static and automatic variables and the three holders that save them.
#pragma once

#include "engine/script/AutoVariableManager.h"
#include "engine/script/StaticVariableManager.h"
#include "engine/script/StaticVariableSerializer.h"

#include <cstdint>
#include <string>

namespace qor {

class XekReader;

class VariableManager {
public:
    static constexpr std::uint32_t AutoBit = 0x80000000u;

    explicit VariableManager(const XekReader& reader);
    VariableManager(const VariableManager&) = delete;
    VariableManager& operator=(const VariableManager&) = delete;

    int getInt(int number);
    bool getBool(int number);
    void getString(std::string& out, int number);
    void setInt(int number, int value);
    void setBool(int number, bool value);
    void setString(int number, const std::string& value);

    void pushFrame(int function, int localCount) { autoVariables_.pushFrame(function, localCount); }
    void popFrame(int function) { autoVariables_.popFrame(function); }
    std::uint64_t getCurrentFrameSerial() const { return autoVariables_.getCurrentFrameSerial(); }
    void selectFrame(std::uint64_t serial) { autoVariables_.selectFrame(serial); }
    void selectNewestFrame() { autoVariables_.selectNewestFrame(); }

    // Registered with the game context (flag 0 and the automatic variables)
    // and the system context (flag 1).
    StaticVariableSerializer& getGameSerializer() { return gameSerializer_; }
    StaticVariableSerializer& getSystemSerializer() { return systemSerializer_; }
    AutoVariableManager& getAutoVariables() { return autoVariables_; }
    StaticVariableManager& getStaticVariables() { return staticVariables_; }
    const XekReader& getScenarioReader() const { return reader_; }

private:
    static bool isAuto(int number) { return (static_cast<std::uint32_t>(number) & AutoBit) != 0; }
    static std::uint32_t slotOf(int number) { return static_cast<std::uint32_t>(number) & ~AutoBit; }

    const XekReader& reader_;
    StaticVariableManager staticVariables_;
    StaticVariableSerializer gameSerializer_;
    StaticVariableSerializer systemSerializer_;
    AutoVariableManager autoVariables_;
};

} // namespace qor
