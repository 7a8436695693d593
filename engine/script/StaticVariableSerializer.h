// Saves the static variables of one system flag as record "Vars": the game
// one (flag 0) in the game context, the system one (flag 1) in the system
// context file. Only non-default values are written, by name, so a save
// survives variables being added, removed or renumbered.
#pragma once

#include "engine/script/ContextHolder.h"

#include <cstdint>

namespace qor {

class StaticVariableManager;
class XekReader;

class StaticVariableSerializer : public ContextHolder {
public:
    StaticVariableSerializer(std::uint8_t flag, StaticVariableManager& variables, const XekReader& reader);

    // The variables of this flag become 0, false or empty.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // Names the scenario no longer declares are read over; a named variable
    // is set whatever its flag.
    bool load(zolib2::InputStream& in) override;

    std::uint8_t getFlag() const { return flag_; }

private:
    bool matches(bool system) const { return system == (flag_ != 0); }

    std::uint8_t flag_;
    StaticVariableManager& variables_;
    const XekReader& reader_;
};

} // namespace qor
