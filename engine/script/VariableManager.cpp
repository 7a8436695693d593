/*
 * Sends each access to one of two stores and keeps no values itself. The same number can therefore
 * reach different variables, depending on its top bit and, for static ones, on the type of the
 * call.
 */
#include "engine/script/VariableManager.h"

namespace qor {

// The serializers are handed staticVariables_, so it must stay declared before them: members are
// built in declaration order. The reader is kept by reference and must outlive this object.
VariableManager::VariableManager(const XekReader& reader)
    : reader_(reader), staticVariables_(reader), gameSerializer_(0, staticVariables_, reader),
      systemSerializer_(1, staticVariables_, reader), autoVariables_(reader)
{
}

int VariableManager::getInt(int number)
{
    // 0x80000003, negative as an int, reads automatic slot 3; plain 3 reads static integer 3.
    return isAuto(number) ? autoVariables_.getInt(slotOf(number)) : staticVariables_.getInt(number);
}

bool VariableManager::getBool(int number)
{
    return isAuto(number) ? autoVariables_.getBool(slotOf(number)) : staticVariables_.getBool(number);
}

void VariableManager::getString(std::string& out, int number)
{
    if (isAuto(number))
        autoVariables_.getString(out, slotOf(number));
    else
        staticVariables_.getString(out, number);
}

void VariableManager::setInt(int number, int value)
{
    if (isAuto(number))
        autoVariables_.setInt(slotOf(number), value);
    else
        staticVariables_.setInt(number, value);
}

void VariableManager::setBool(int number, bool value)
{
    if (isAuto(number))
        autoVariables_.setBool(slotOf(number), value);
    else
        staticVariables_.setBool(number, value);
}

void VariableManager::setString(int number, const std::string& value)
{
    if (isAuto(number))
        autoVariables_.setString(slotOf(number), value);
    else
        staticVariables_.setString(number, value);
}

} // namespace qor
