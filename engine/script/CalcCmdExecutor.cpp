/*
 * Carries out the script commands for conditions, local-variable frames, random numbers, the clock
 * and strings. Each handler reads parameter ids until -1 and must consume the value behind every
 * id, known or not, or the reader would lose its place. Most gather values first and act after the
 * loop, so parameters may come in any order. Results go to the variable a parameter names, and
 * finishCommand() closes each handler.
 */
#include "engine/script/CalcCmdExecutor.h"

#include "baselib/platform/Clock.h"
#include "engine/script/ExpressionEvaluator.h"
#include "engine/script/RandomGenerator.h"
#include "engine/script/VariableManager.h"

#include <ctime>
#include <string>

namespace qor {

// Pairs a command number with its handler; the row with a null handler ends the table.
const CalcCmdExecutor::Command CalcCmdExecutor::commandTable[] = {
    {16, false, &CalcCmdExecutor::evaluateIfCommand},
    {17, false, &CalcCmdExecutor::pushAutoFrameCommand},
    {18, false, &CalcCmdExecutor::popAutoFrameCommand},
    {19, false, &CalcCmdExecutor::seedCommand},
    {20, false, &CalcCmdExecutor::randomCommand},
    {21, false, &CalcCmdExecutor::localTimeCommand},
    {22, false, &CalcCmdExecutor::buildStringCommand},
    {23, false, &CalcCmdExecutor::stringLengthCommand},
    {0, false, nullptr},
};

CalcCmdExecutor::CalcCmdExecutor(VariableManager* variables, RandomGenerator* random)
    : variables_(variables), random_(random)
{
}

// Seven numbers in the order the field parameter counts them: year, month, weekday, day, hour,
// minute, second. The C library counts years from 1900 and months from 0, hence the additions;
// weekdays stay 0 for Sunday to 6.
CalcCmdExecutor::LocalTime CalcCmdExecutor::systemLocalTime()
{
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_wday, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

void CalcCmdExecutor::evaluateIfCommand()
{
    // Parameters after a false condition are passed over, so their side
    // effects do not happen.
    bool condition = true;
    // Id 0 is read even after a false condition, so the latest condition decides for the
    // parameters behind it.
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            condition = reader_->readBool();
        else if (condition)
            reader_->skipParamValue();
        else
            reader_->skipParamValueUnevaluated();
    }
    finishCommand(true);
}

void CalcCmdExecutor::pushAutoFrameCommand()
{
    // Without an id 0 the frame is pushed for function -1, and without an id 1 it asks for no
    // slots.
    int function = -1;
    int localCount = 0;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            function = reader_->readInt();
        else if (id == 1)
            localCount = reader_->readInt();
        else
            reader_->skipParamValue();
    }
    variables_->pushFrame(function, localCount);
    finishCommand(true);
}

void CalcCmdExecutor::popAutoFrameCommand()
{
    int function = -1;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            function = reader_->readInt();
        else
            reader_->skipParamValue();
    }
    // A missing id 0 passes -1 as the function to leave.
    variables_->popFrame(function);
    finishCommand(true);
}

void CalcCmdExecutor::seedCommand()
{
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0) {
            int seed = reader_->readInt();
            // -1 asks for a seed from the clock; any other number gives a repeatable sequence.
            // Without an id 0 the generator is left as it is.
            random_->seed(seed == -1 ? zolib2::platform::currentTimeMillis()
                                     : static_cast<std::uint32_t>(seed));
        } else {
            reader_->skipParamValue();
        }
    }
    finishCommand(true);
}

void CalcCmdExecutor::randomCommand()
{
    int target = 0;
    bool hasTarget = false;
    // With no bounds given the result lies in 0 to 100, both included.
    int low = 0;
    int high = 100;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            target = reader_->readInt();
            hasTarget = true;
            break;
        case 1:
            low = reader_->readInt();
            break;
        case 2:
            high = reader_->readInt();
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    // Without a target no number is drawn, so the generator's sequence does not move on.
    if (hasTarget) {
        // Maps the 32-bit output onto low..high through a 64-bit product;
        // the width is taken as an unsigned 32-bit number.
        std::uint32_t width = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low) + 1u;
        // For 1 to 6 the width is 6: an output of 0x80000000 scales to 3 and stores 4, and
        // 0xFFFFFFFF scales to 5 and stores 6. The cast must come before the multiplication, or
        // the product would wrap at 32 bits.
        std::uint64_t scaled = (static_cast<std::uint64_t>(random_->next()) * width) >> 32;
        variables_->setInt(
            target, static_cast<int>(static_cast<std::uint32_t>(low) + static_cast<std::uint32_t>(scaled)));
    }
    finishCommand(true);
}

void CalcCmdExecutor::localTimeCommand()
{
    int target = 0;
    bool hasTarget = false;
    int field = -1;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0) {
            target = reader_->readInt();
            hasTarget = true;
        } else if (id == 1) {
            field = reader_->readInt();
        } else {
            reader_->skipParamValue();
        }
    }
    // A field outside 0 to 6 leaves the target variable untouched; the check also guards the array
    // index.
    if (hasTarget && field >= 0 && field <= 6) {
        // A time source set in localTime_ takes the place of the system clock.
        LocalTime now = localTime_ ? localTime_() : systemLocalTime();
        variables_->setInt(target, now[static_cast<std::size_t>(field)]);
    }
    finishCommand(true);
}

void CalcCmdExecutor::buildStringCommand()
{
    int target = 0;
    bool hasTarget = false;
    std::string result;
    std::string piece;
    // Pieces are joined in the order they appear: the text "HP" followed by the number 12 gives
    // "HP12".
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            target = reader_->readInt();
            hasTarget = true;
            break;
        case 1:
            reader_->readString(piece);
            result += piece;
            break;
        case 2:
            result += std::to_string(reader_->readInt());
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    // A longer string could be saved but never loaded back: like a
    // concatenation past the bound, the command then stores nothing.
    if (hasTarget && result.size() <= ExpressionEvaluator::MaxStringBytes)
        variables_->setString(target, result);
    finishCommand(true);
}

void CalcCmdExecutor::stringLengthCommand()
{
    int target = 0;
    bool hasTarget = false;
    // Stays empty when no text is given, so the length stored is then 0.
    std::string text;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0) {
            target = reader_->readInt();
            hasTarget = true;
        } else if (id == 1) {
            reader_->readString(text);
        } else {
            reader_->skipParamValue();
        }
    }
    // The length is in bytes, so a two-byte character counts as 2.
    if (hasTarget)
        variables_->setInt(target, static_cast<int>(text.size()));
    finishCommand(true);
}

} // namespace qor
