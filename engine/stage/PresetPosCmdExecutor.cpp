/*
 * Moves preset points between script parameters and the shared container. Both commands finish
 * within their own call, even when parameters are missing, so the script never waits on them.
 */
#include "engine/stage/PresetPosCmdExecutor.h"

#include "engine/script/CommandParameters.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/PresetPosContainer.h"

namespace qor {

const PresetPosCmdExecutor::Command PresetPosCmdExecutor::commandTable[] = {
    {104, false, &PresetPosCmdExecutor::defineCommand},
    {105, false, &PresetPosCmdExecutor::readCommand},
    {0, false, nullptr},
};

PresetPosCmdExecutor::PresetPosCmdExecutor(VariableManager* variables, PresetPosContainer* presets)
    : variables_(variables), presets_(presets)
{
}

void PresetPosCmdExecutor::defineCommand()
{
    // A coordinate left out stays 0. It does not keep the value of an earlier definition, since
    // the whole point is replaced.
    int resource = 0, preset = 0;
    PresetPosContainer::Point point;
    bool hasResource = false, hasPreset = false;
    CommandParameters()
        .integer(0, &resource, &hasResource)
        .integer(1, &preset, &hasPreset)
        .integer(2, &point.x)
        .integer(3, &point.y)
        .read(*reader_);
    // Without both halves of the key there is nothing to store under, and the command changes
    // nothing.
    if (hasResource && hasPreset)
        presets_->set(resource, preset, point);
    finishCommand(true);
}

void PresetPosCmdExecutor::readCommand()
{
    int resource = 0, preset = 0, xVariable = 0, yVariable = 0;
    bool hasResource = false, hasPreset = false, hasX = false, hasY = false;
    CommandParameters()
        .integer(0, &resource, &hasResource)
        .integer(1, &preset, &hasPreset)
        .integer(2, &xVariable, &hasX)
        .integer(3, &yVariable, &hasY)
        .read(*reader_);
    PresetPosContainer::Point point;
    // An incomplete key reads as (0, 0), the same as a key never set, and the variables are still
    // written.
    if (hasResource && hasPreset)
        point = presets_->get(resource, preset);
    if (hasX)
        variables_->setInt(xVariable, point.x);
    // Written after x, so y is what remains if both parameters name the same variable.
    if (hasY)
        variables_->setInt(yVariable, point.y);
    finishCommand(true);
}

} // namespace qor
