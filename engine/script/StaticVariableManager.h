// The scenario's static variables: the integer, boolean and string tables
// declared by "VARS", indexed by variable number and alive for the whole game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor {

class XekReader;

class StaticVariableManager {
public:
    // Sized to the declarations: all 0, false and empty.
    explicit StaticVariableManager(const XekReader& reader);

    int getIntCount() const { return static_cast<int>(ints_.size()); }
    int getBoolCount() const { return static_cast<int>(bools_.size()); }
    int getStringCount() const { return static_cast<int>(strings_.size()); }

    // An index out of range reads as 0, false or empty and is ignored on write.
    int getInt(int index) const;
    bool getBool(int index) const;
    void getString(std::string& out, int index) const;
    // Null out of range; spares a copy where the text is only looked at.
    const std::string* findString(int index) const;
    void setInt(int index, int value);
    void setBool(int index, bool value);
    void setString(int index, const std::string& value);

private:
    std::vector<std::int32_t> ints_;
    std::vector<bool> bools_;
    std::vector<std::string> strings_;
};

} // namespace qor
