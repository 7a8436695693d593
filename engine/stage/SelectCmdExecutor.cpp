/*
 * Runs a choice menu inside the text frame. Choices are first added one by one, each as a text
 * region with a target offset, an expression offset or both; the select command then listens for
 * mouse and keys until one is picked. Picking runs the expression, moves the script to the target
 * and empties the list. The highlighted region is shared by mouse and keyboard, and the state
 * decides whether input counts.
 */
#include "engine/stage/SelectCmdExecutor.h"

#include "baselib/platform/VirtualKeys.h"
#include "baselib/stream/StreamHelpers.h"
#include "baselib/ui/InputableComponent.h"
#include "engine/script/CommandParameters.h"
#include "engine/script/ExecSpeed.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextWaitMark.h"
#include "engine/stage/TextWaitMarkCommands.h"

#include <algorithm>

namespace qor {

const SelectCmdExecutor::Command SelectCmdExecutor::commandTable[] = {
    {88, false, &SelectCmdExecutor::selectCommand},
    {89, false, &SelectCmdExecutor::addChoiceCommand},
    {90, false, &SelectCmdExecutor::markFramesCommand},
    {91, false, &SelectCmdExecutor::markPositionCommand},
    {0, false, nullptr},
};

SelectCmdExecutor::SelectCmdExecutor(TextFrame* frame, zolib2::InputableComponent* screenArea,
                                     ExecSpeed* execSpeed, const XekReader* reader)
    : frame_(frame), screenArea_(screenArea), execSpeed_(execSpeed),
      waitMark_(std::make_unique<TextWaitMark>(reader))
{
}

SelectCmdExecutor::~SelectCmdExecutor()
{
    // An aborted selection leaves the listeners in place; the frame and the
    // plane outlive this executor and must not keep a pointer to it.
    stopListening();
    waitMark_->hide();
}

void SelectCmdExecutor::selectCommand()
{
    int unused = 0;
    bool push = false;
    CommandParameters().integer(0, &unused).boolean(1, &push).read(*reader_);
    // With nothing to pick the wait could never end, so the command finishes without touching
    // fast-forward or the listeners.
    if (choices_.empty()) {
        finishCommand(true);
        return;
    }
    // Fast-forward ends here, as the script has to wait for the player.
    execSpeed_->setFast(false);
    frame_->addMouseListener(this);
    screenArea_->addKeyListener(this);
    // The base keeps this command's reader and decoder until it finishes.
    highlighted_ = -1;
    pushTarget_ = push;
    state_ = Selecting;
    waitMark_->setOwner(frame_);
    waitMark_->show();
}

// Reads one choice and adds it to the frame and the list. It may add nothing, yet still change the
// remembered text and colour that later choices use.
void SelectCmdExecutor::addChoiceCommand()
{
    bool shown = true;
    std::string text;
    int target = -1;
    std::uint32_t expression = NoOffset;
    bool colorGiven = false;
    int color = 0;
    // The expression is kept as its code offset and run only when picked,
    // which CommandParameters cannot do: the list is walked by hand.
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            shown = reader_->readBool();
            break;
        case 1:
            reader_->readString(text);
            break;
        case 2:
            target = reader_->readInt();
            break;
        case 3:
            // The offset is taken before the skip, while the reader stands at the start of the
            // expression.
            expression = reader_->getPosition();
            reader_->skipParamValueUnevaluated();
            break;
        case 4:
            color = reader_->readInt();
            colorGiven = true;
            break;
        default:
            // An unknown parameter still has its value consumed, or the next id would be read from
            // the middle of it.
            reader_->skipParamValue();
            break;
        }
    }
    if (colorGiven) {
        // The colour holds for later choices too, until another is given. One out of range
        // switches it off: -1 becomes 0xFFFFFFFF, which is above MaxColor.
        colorSet_ = static_cast<std::uint32_t>(color) <= MaxColor;
        if (colorSet_)
            color_ = static_cast<std::uint32_t>(color);
    }
    // An offset outside the code could never be jumped to or run: none.
    const std::uint32_t codeSize = reader_->getCodeSize();
    auto targetOffset = static_cast<std::uint32_t>(target);
    // A target equal to the code size is kept, being the end of the code. An expression has to
    // start before the end, since there must be something to read.
    if (targetOffset > codeSize)
        targetOffset = NoOffset;
    if (expression >= codeSize)
        expression = NoOffset;

    // A choice without text repeats the last one given, even if that one was hidden or had nowhere
    // to go.
    if (!text.empty())
        repeatText_ = text;
    else
        text = repeatText_;
    // A choice is added only if it is shown, has text and would do something when picked.
    if ((targetOffset != NoOffset || expression != NoOffset) && shown && !text.empty()) {
        // Kept and put back below, so that the choice colour does not spill into the frame's other
        // text.
        std::uint32_t faceColor = frame_->getFaceColor();
        if (colorSet_)
            frame_->setFaceColor(color_);
        int regionId = frame_->addChoiceText(text);
        // The region id links what the frame reports under the mouse to this entry.
        choices_.push_back({regionId, expression, targetOffset});
        if (colorSet_)
            frame_->setFaceColor(faceColor);
    }
    finishCommand(true);
}

void SelectCmdExecutor::markFramesCommand()
{
    readWaitMarkFrames(*reader_, *waitMark_);
    finishCommand(true);
}

void SelectCmdExecutor::markPositionCommand()
{
    readWaitMarkPosition(*reader_, *waitMark_);
    finishCommand(true);
}

void SelectCmdExecutor::pause()
{
    // The listeners stay registered while paused; the handlers ignore input because the state is
    // not Selecting.
    if (state_ == Selecting)
        state_ = PausedSelecting;
}

void SelectCmdExecutor::resume()
{
    if (state_ == PausedSelecting)
        state_ = Selecting;
}

void SelectCmdExecutor::abort()
{
    // Keeps a command that is not waiting from being finished. Otherwise the wait ends with no
    // expression run and no jump.
    if (state_ == Idle)
        return;
    waitMark_->hide();
    state_ = Idle;
    finishCommand(true);
}

// The pointer is into the vector and holds only until the list changes.
const SelectCmdExecutor::Choice* SelectCmdExecutor::findChoice(int regionId) const
{
    auto it = std::find_if(choices_.begin(), choices_.end(),
                           [regionId](const Choice& c) { return c.regionId == regionId; });
    return it == choices_.end() ? nullptr : &*it;
}

// Moves the highlight, keeping at most one region lit. Passing -1 clears it.
void SelectCmdExecutor::highlight(int regionId)
{
    if (regionId == highlighted_)
        return;
    // Region ids start at 1: 0 and -1 name none.
    if (highlighted_ > 0)
        frame_->setRegionHighlight(highlighted_, false);
    highlighted_ = regionId;
    if (regionId > 0)
        frame_->setRegionHighlight(regionId, true);
}

void SelectCmdExecutor::step(bool forward)
{
    const int count = static_cast<int>(choices_.size());
    if (count == 0)
        return;
    auto it = std::find_if(choices_.begin(), choices_.end(),
                           [this](const Choice& c) { return c.regionId == highlighted_; });
    // With none highlighted, forward starts from the last and so takes the
    // first; backward the other way round.
    int index = it != choices_.end() ? static_cast<int>(it - choices_.begin()) : (forward ? count - 1 : 0);
    // Adding count - 1 instead of subtracting 1 keeps the index from going negative. With 3
    // choices, backward from 0 gives 2 and forward from 2 gives 0; with none highlighted, forward
    // gives 0 and backward 2.
    index = forward ? (index + 1) % count : (index + count - 1) % count;
    highlight(choices_[static_cast<std::size_t>(index)].regionId);
}

void SelectCmdExecutor::mouseMoved(const zolib2::MouseEvent& event)
{
    if (state_ != Selecting)
        return;
    int id = frame_->hitTestRegion(event.x, event.y);
    // Regions of earlier selections can still be on the page, so a hit counts only if it belongs
    // to the current list.
    highlight(findChoice(id) ? id : -1);
}

void SelectCmdExecutor::mouseExited(const zolib2::MouseEvent&)
{
    if (state_ == Selecting)
        highlight(-1);
}

void SelectCmdExecutor::mousePressed(const zolib2::MouseEvent& event)
{
    if (state_ != Selecting)
        return;
    int id = frame_->hitTestRegion(event.x, event.y);
    if (!findChoice(id))
        return;
    // pick works on the highlighted choice, so the pressed one has to be highlighted first. A
    // press elsewhere leaves the highlight alone.
    highlight(id);
    pick();
}

void SelectCmdExecutor::keyPressed(const zolib2::KeyEvent& event)
{
    using namespace zolib2::platform;
    if (state_ != Selecting)
        return;
    switch (static_cast<unsigned>(event.code)) {
    case VK_RETURN:
        // Does nothing while no choice is highlighted, as at the start of a selection.
        pick();
        break;
    case VK_LEFT:
    case VK_UP:
        step(false);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        step(true);
        break;
    default:
        break;
    }
}

void SelectCmdExecutor::pick()
{
    const Choice* found = highlighted_ == -1 ? nullptr : findChoice(highlighted_);
    if (!found)
        return;
    // Copied, because the list is cleared below and a pointer into it would not outlast that.
    const Choice choice = *found;
    // Runs before the target is applied, so its effects are in place when the script goes on
    // there.
    if (choice.expression != NoOffset)
        reader_->skipParamValueAt(nullptr, choice.expression, nullptr);
    // A choice with only an expression leaves the script to go on after the select command.
    if (choice.target != NoOffset) {
        if (pushTarget_)
            reader_->pushReturnAddress(choice.target);
        else
            reader_->jump(choice.target);
    }
    // The regions stay on the page, the picked one highlighted, until the
    // script clears it.
    choices_.clear();
    waitMark_->hide();
    state_ = Idle;
    finishCommand(true);
    stopListening();
}

void SelectCmdExecutor::stopListening()
{
    frame_->removeMouseListener(this);
    screenArea_->removeKeyListener(this);
}

// Clears the choices, the choice colour and the wait mark's settings.
bool SelectCmdExecutor::reset()
{
    choices_.clear();
    colorSet_ = false;
    color_ = 0;
    waitMark_->reset();
    return true;
}

// Stores the colour flag, the colour and the wait mark, in the order load reads them. The choices
// themselves are not part of the record.
void SelectCmdExecutor::save(zolib2::OutputStream& out)
{
    out.writeByte(colorSet_ ? 1 : 0);
    zolib2::writeInt32(out, color_);
    waitMark_->save(out);
}

bool SelectCmdExecutor::load(zolib2::InputStream& in)
{
    int colorSet = in.readByte();
    std::uint32_t color = 0;
    // A colour beyond 0xRRGGBB was never saved: the set one is always in range.
    if (colorSet < 0 || !zolib2::readInt32(in, &color) || color > MaxColor || !waitMark_->load(in))
        return false;
    // Set only after the wait mark has loaded too, so a failed load leaves the colour as it was.
    // Any flag other than 0 counts as set.
    colorSet_ = colorSet != 0;
    color_ = color;
    return true;
}

} // namespace qor
