/*
 * Holds the variables in one table per type, sized once by the constructor and reached through
 * bounds-checked accessors, so callers may pass any index.
 */
#include "engine/script/StaticVariableManager.h"

#include "engine/script/XekReader.h"

namespace qor {

StaticVariableManager::StaticVariableManager(const XekReader& reader)
    : ints_(static_cast<std::size_t>(reader.getIntVariableCount()), 0),
      bools_(static_cast<std::size_t>(reader.getBoolVariableCount()), false),
      strings_(static_cast<std::size_t>(reader.getStringVariableCount()))
{
}

int StaticVariableManager::getInt(int index) const
{
    return index >= 0 && index < getIntCount() ? ints_[static_cast<std::size_t>(index)] : 0;
}

bool StaticVariableManager::getBool(int index) const
{
    // The range test short-circuits, so a negative index never reaches the cast, which would make
    // it huge.
    return index >= 0 && index < getBoolCount() && bools_[static_cast<std::size_t>(index)];
}

const std::string* StaticVariableManager::findString(int index) const
{
    // The tables never change size, so the pointer stays valid as long as the manager; a later
    // setString changes the text it points to.
    return index >= 0 && index < getStringCount() ? &strings_[static_cast<std::size_t>(index)] : nullptr;
}

void StaticVariableManager::getString(std::string& out, int index) const
{
    const std::string* text = findString(index);
    // Cleared rather than left alone, so a reused string does not keep the text of an earlier
    // call.
    if (text)
        out = *text;
    else
        out.clear();
}

void StaticVariableManager::setInt(int index, int value)
{
    if (index >= 0 && index < getIntCount())
        ints_[static_cast<std::size_t>(index)] = value;
}

void StaticVariableManager::setBool(int index, bool value)
{
    if (index >= 0 && index < getBoolCount())
        bools_[static_cast<std::size_t>(index)] = value;
}

void StaticVariableManager::setString(int index, const std::string& value)
{
    if (index >= 0 && index < getStringCount())
        strings_[static_cast<std::size_t>(index)] = value;
}

} // namespace qor
