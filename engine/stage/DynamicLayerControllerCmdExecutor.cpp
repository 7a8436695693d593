/*
 * Turns the parameters of commands 160 to 166 into calls on a DynamicLayerController. Parameters
 * come as number and value pairs, so a handler gathers what it needs in local variables, passes
 * over unknown numbers and then finishes the command. The wait is the exception: it can leave the
 * command open and listen to the animation manager. From then on taskFinished, skip or abort
 * closes it through endWait, which stops the listening and finishes the command.
 */
#include "engine/stage/DynamicLayerControllerCmdExecutor.h"

#include "engine/script/CommandParameters.h"
#include "engine/script/ExecSpeed.h"
#include "engine/stage/DynamicLayerController.h"
#include "engine/stage/LayerAttributes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace qor {
namespace {

// Highest attribute number that parameter 7 accepts. With 21 or -1 the attribute keeps its earlier
// state, and if it was never set no task is made.
constexpr int LastAttribute = 20;

// Image, visibility and the input flags take no values in between.
bool isDiscreteAttribute(int attribute)
{
    using namespace LayerAttribute;
    // Relies on the constants from Visible to KeyEnabled being consecutive; a number placed
    // between them becomes discrete too.
    return attribute == Image || (attribute >= Visible && attribute <= KeyEnabled);
}

} // namespace

// The array is declared without a bound, so the row with the null handler marks its end and must
// stay last.
const DynamicLayerControllerCmdExecutor::Command DynamicLayerControllerCmdExecutor::commandTable[] = {
    {160, false, &DynamicLayerControllerCmdExecutor::makeTaskCommand},
    {161, false, &DynamicLayerControllerCmdExecutor::removeTasksCommand},
    {162, false, &DynamicLayerControllerCmdExecutor::startTasksCommand},
    {163, false, &DynamicLayerControllerCmdExecutor::chainTaskCommand},
    {164, false, &DynamicLayerControllerCmdExecutor::waitTaskCommand},
    {165, false, &DynamicLayerControllerCmdExecutor::stopTaskCommand},
    {166, false, &DynamicLayerControllerCmdExecutor::stopTasksWithFinalValuesCommand},
    {0, false, nullptr},
};

DynamicLayerControllerCmdExecutor::DynamicLayerControllerCmdExecutor(DynamicLayerController* controller,
                                                                     ExecSpeed* speed)
    : controller_(controller), speed_(speed)
{
}

DynamicLayerControllerCmdExecutor::~DynamicLayerControllerCmdExecutor()
{
    // Needed when the executor goes while a wait is open, since the manager would keep a pointer
    // to a destroyed object. The controller must still exist here.
    controller_->getAnimationManager().removeListener(this);
}

// Gathers everything first, because the parameters may come in any order. The values are then
// taken from the first source present: the list of parameter 8, from with to, from with by, by
// alone, to alone. A from alone makes no task, and neither does a missing task, layer or
// attribute, but the command finishes all the same.
void DynamicLayerControllerCmdExecutor::makeTaskCommand()
{
    std::optional<int> taskId, layerId, attribute, from, to, by;
    int delay = 0, duration = 0, functionType = zolib2::AnimationTaskParam::Linear;
    int endMode = 0, absolute = 1;
    bool preload = true;
    std::vector<int> values, times;
    std::array<std::vector<int>, 4> splineLists;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            taskId = reader_->readInt();
            break;
        case 1:
            layerId = reader_->readInt();
            break;
        case 2:
            delay = reader_->readInt();
            break;
        case 3:
            duration = reader_->readInt();
            break;
        case 4:
            // The script's flag is inverted: 0 selects EndReturnsToBase, and any other value gives
            // 0, the same as leaving the parameter out.
            endMode = reader_->readInt() != 0 ? 0 : zolib2::AnimationTaskParam::EndReturnsToBase;
            break;
        case 5:
            // Inverted as well: a nonzero parameter makes absolute 0, and leaving it out keeps 1.
            absolute = reader_->readInt() != 0 ? 0 : 1;
            break;
        case 6: {
            const int type = reader_->readInt();
            // An unknown type is read but ignored, so the earlier choice stands, Linear if there
            // was none.
            if (type >= zolib2::AnimationTaskParam::Discrete && type <= zolib2::AnimationTaskParam::Spline)
                functionType = type;
            break;
        }
        case 7: {
            const int number = reader_->readInt();
            if (number >= 0 && number <= LastAttribute)
                attribute = number;
            break;
        }
        case 8:
            // Each occurrence appends one entry, so the order in the script is the order of the
            // list. The times of parameter 9 build up the same way.
            values.push_back(reader_->readInt());
            break;
        case 9:
            times.push_back(reader_->readInt());
            break;
        case 10:
        case 11:
        case 12:
        case 13: {
            int thousandths = reader_->readInt();
            // The time fractions stay inside their interval.
            if (id == 10 || id == 12)
                thousandths = std::clamp(thousandths, 0, 1000);
            // Parameters 10 to 13 fill lists 0 to 3. A value beyond MaxSplineKeys is still read,
            // which keeps the reader in step, and then dropped. A 1200 is stored as 1000 in lists
            // 0 and 2 but unchanged in lists 1 and 3.
            std::vector<int>& list = splineLists[std::size_t(id - 10)];
            if (list.size() < MaxSplineKeys)
                list.push_back(thousandths);
            break;
        }
        case 14:
            from = reader_->readInt();
            break;
        case 15:
            to = reader_->readInt();
            break;
        case 16:
            by = reader_->readInt();
            break;
        case 17:
            preload = reader_->readBool();
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    if (!taskId || !layerId || !attribute) {
        finishCommand(true);
        return;
    }
    DynamicLayerController::TaskDescription description;
    description.layerId = *layerId;
    description.preloadImages = preload;
    // A negative span would end the task before it starts.
    zolib2::AnimationTaskParam& param = description.param;
    // Replaces the whole parameter object, so the settings below must follow it. The target is
    // null until addTask binds the task to the layer.
    param = zolib2::AnimationTaskParam(nullptr, *attribute, std::max(delay, 0), std::max(duration, 0));
    param.endMode = endMode;
    param.absolute = absolute;
    // A discrete attribute overrides the script's function type, which also keeps such a task out
    // of the spline step below.
    param.functionType =
        isDiscreteAttribute(*attribute) ? int(zolib2::AnimationTaskParam::Discrete) : functionType;
    if (!values.empty()) {
        param.values = values;
        if (times.empty())
            param.setUniformTimes();
        else
            param.times = times;
    } else if (from && to) {
        param.setFromTo(*from, *to);
    } else if (from && by) {
        // Wraps as the script's own arithmetic does.
        param.setFromTo(*from, int(std::uint32_t(*from) + std::uint32_t(*by)));
    } else if (by) {
        param.setBy(*by);
    } else if (to) {
        param.setTo(*to);
    } else {
        finishCommand(true);
        return;
    }
    if (param.functionType == zolib2::AnimationTaskParam::Spline) {
        // A key needs one number from each list, so the shortest list decides: lengths 3, 3, 2 and
        // 3 give two keys, and an empty list gives none. The thousandths become fractions, 250
        // turning into 0.25.
        std::size_t keys = splineLists[0].size();
        for (const std::vector<int>& list : splineLists)
            keys = std::min(keys, list.size());
        for (std::size_t i = 0; i < keys; ++i)
            param.keys.push_back({splineLists[0][i] * 0.001, splineLists[1][i] * 0.001,
                                  splineLists[2][i] * 0.001, splineLists[3][i] * 0.001});
    }
    // The result is not looked at: when the layer is absent no task is added and the script goes
    // on.
    controller_->addTask(*taskId, description);
    finishCommand(true);
}

void DynamicLayerControllerCmdExecutor::removeTasksCommand()
{
    readIdsAndRanges(
        *reader_, {0, 2, 3}, [this](int id) { controller_->removeTask(id); },
        [this](int first, int last) { controller_->removeTaskRange(first, last); },
        [this](std::int8_t id) {
            if (id == 1) {
                // The flag has to be read even when it is false, in which case nothing is cleared.
                if (reader_->readBool())
                    controller_->clearTasks();
            } else if (id == 4) {
                controller_->removeTasksOfLayer(reader_->readInt());
            } else {
                return false;
            }
            return true;
        });
    finishCommand(true);
}

void DynamicLayerControllerCmdExecutor::startTasksCommand()
{
    // Only ids that hold a task can start.
    readIdsAndRanges(
        *reader_, {0, 1, 2}, [this](int id) { controller_->startTask(id); },
        [this](int first, int last) {
            // taskIdsIn returns its own vector, so starting tasks does not disturb the loop.
            for (int id : controller_->taskIdsIn(first, last))
                controller_->startTask(id);
        });
    finishCommand(true);
}

void DynamicLayerControllerCmdExecutor::chainTaskCommand()
{
    std::optional<int> taskId, nextId;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            taskId = reader_->readInt();
        else if (id == 1)
            nextId = reader_->readInt();
        else
            reader_->skipParamValue();
    }
    // A chain needs both ids; with one missing the command has no effect.
    if (taskId && nextId)
        controller_->chainTask(*taskId, *nextId);
    finishCommand(true);
}

// Either finishes at once or returns with the command open, to be finished later by endWait.
void DynamicLayerControllerCmdExecutor::waitTaskCommand()
{
    std::optional<int> taskId;
    int finishCount = 1;
    bool skippable = false;
    std::uint32_t skipTarget = NoSkipTarget;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            taskId = reader_->readInt();
            break;
        case 1:
            finishCount = reader_->readInt();
            break;
        case 2:
            // Naming a target also makes the wait skippable. A later parameter 3 can still turn
            // that off, so the order of the two matters.
            skipTarget = std::uint32_t(reader_->readInt());
            skippable = true;
            break;
        case 3:
            skippable = reader_->readBool();
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    // Tested before the task is looked at, so in fast mode the jump is taken even if the task is
    // absent or already done.
    if (skippable && speed_ && speed_->isFast()) {
        if (skipTarget != NoSkipTarget)
            reader_->jump(skipTarget);
        finishCommand(true);
        return;
    }
    // An absent task would never report a finish, and a count already reached needs no waiting:
    // asked for 2 with 2 finishes behind it, the script goes straight on.
    if (!taskId || !controller_->hasTask(*taskId) || controller_->getFinishCount(*taskId) >= finishCount) {
        finishCommand(true);
        return;
    }
    // The state is complete before the listener is added, so an event finds the right task and
    // count.
    waiting_ = true;
    waitedTaskId_ = *taskId;
    waitedFinishCount_ = finishCount;
    skippable_ = skippable;
    skipTarget_ = skipTarget;
    controller_->getAnimationManager().addListener(this);
}

void DynamicLayerControllerCmdExecutor::stopTaskCommand()
{
    std::optional<int> taskId;
    bool applyFinal = false, startChained = false;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            taskId = reader_->readInt();
        else if (id == 1)
            applyFinal = reader_->readBool();
        else if (id == 2)
            startChained = reader_->readBool();
        else
            reader_->skipParamValue();
    }
    if (taskId)
        controller_->stopTask(*taskId, applyFinal, startChained);
    finishCommand(true);
}

void DynamicLayerControllerCmdExecutor::stopTasksWithFinalValuesCommand()
{
    // Captured by reference: a stop made before parameter 0 is read uses false, a later one the
    // value read.
    bool startChained = false;
    readIdsAndRanges(
        *reader_, {1, 2, 3}, [&](int id) { controller_->stopTask(id, true, startChained); },
        [&](int first, int last) {
            // The ids are collected before the first stop, so chained tasks started on the way do
            // not alter the list.
            for (int id : controller_->taskIdsIn(first, last))
                controller_->stopTask(id, true, startChained);
        },
        [&](std::int8_t id) {
            if (id != 0)
                return false;
            startChained = reader_->readBool();
            return true;
        });
    finishCommand(true);
}

void DynamicLayerControllerCmdExecutor::skip()
{
    // A wait that is not skippable stays open here; abort ends it regardless, without the jump.
    if (waiting_ && skippable_)
        endWait(true);
}

void DynamicLayerControllerCmdExecutor::abort()
{
    if (waiting_)
        endWait(false);
}

void DynamicLayerControllerCmdExecutor::taskFinished(const zolib2::AnimationEvent& event)
{
    // The manager's events may concern other tasks, hence the test of the id. The count is
    // compared with >=, so a task already past the wanted number still ends the wait.
    if (event.id == zolib2::AnimationEvent::TaskFinished && waiting_ && event.taskId == waitedTaskId_ &&
        event.finishCount >= waitedFinishCount_)
        endWait(false);
}

void DynamicLayerControllerCmdExecutor::endWait(bool jumpToSkipTarget)
{
    // The listener and the flag are cleared before finishCommand, so that a wait begun as a result
    // of finishing would not be undone here. The jump also comes first, so the command finishes
    // with the reader at its target.
    controller_->getAnimationManager().removeListener(this);
    waiting_ = false;
    if (jumpToSkipTarget && skipTarget_ != NoSkipTarget)
        reader_->jump(skipTarget_);
    finishCommand(true);
}

} // namespace qor
