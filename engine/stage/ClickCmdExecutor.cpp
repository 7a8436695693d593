/*
 * Runs three script commands through execute, which leaves the reader past the parameters
 * whichever command it gets. The wait command either finishes at once or parks its decoder in
 * decoder_, registers this object as a listener and tells the hooks. A click, Enter or skip then
 * leads to endWait, which hands the command back to the decoder. The frame and position commands
 * pass their parameters to waitMark_ and finish immediately. state_ decides which events may end a
 * wait.
 */
#include "engine/stage/ClickCmdExecutor.h"

#include "baselib/ui/InputableComponent.h"
#include "engine/script/CodeReader.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/stage/ClickCmdHook.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextWaitMark.h"

#include <algorithm>

namespace qor {

ClickCmdExecutor::ClickCmdExecutor(zolib2::InputableComponent* screenArea, TextFrame* textFrame,
                                   ExecSpeed* execSpeed, const XekReader* reader)
    : screenArea_(screenArea), textFrame_(textFrame), execSpeed_(execSpeed),
      waitMark_(std::make_unique<TextWaitMark>(reader))
{
}

ClickCmdExecutor::~ClickCmdExecutor()
{
    // The stage outlives the executor and must not keep pointing here.
    if (state_ != Idle)
        stopListening();
    waitMark_->hide();
}

void ClickCmdExecutor::addHook(ClickCmdHook* hook)
{
    if (hook && std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end())
        hooks_.push_back(hook);
}

void ClickCmdExecutor::removeHook(ClickCmdHook* hook)
{
    auto found = std::find(hooks_.begin(), hooks_.end(), hook);
    if (found != hooks_.end())
        hooks_.erase(found);
}

int ClickCmdExecutor::getCode(int index)
{
    static constexpr int codes[] = {WaitCode, FramesCode, PositionCode};
    return index >= 0 && index < 3 ? codes[index] : 0;
}

void ClickCmdExecutor::execute(int code, CodeReader* reader, Decoder* decoder)
{
    switch (code) {
    case WaitCode:
        // The wait uses no parameters, but they still have to be read past.
        reader->skipParams();
        if (execSpeed_ && execSpeed_->isFast())
            decoder->finishCommand(true);
        else
            beginWait(decoder);
        // Returns before the common finishCommand below: a wait that has begun is finished later,
        // by endWait.
        return;
    case FramesCode:
        setFrames(*reader);
        break;
    case PositionCode:
        setPosition(*reader);
        break;
    default:
        reader->skipParams();
        break;
    }
    decoder->finishCommand(true);
}

void ClickCmdExecutor::beginWait(Decoder* decoder)
{
    // Kept because the command stays open after execute returns; endWait needs it to finish the
    // command.
    decoder_ = decoder;
    state_ = Waiting;
    if (screenArea_) {
        screenArea_->addMouseListener(this);
        screenArea_->addKeyListener(this);
    }
    if (textFrame_)
        textFrame_->addMouseListener(this);
    waitMark_->setOwner(textFrame_);
    waitMark_->show();
    // A hook may end the wait or change the list while it is told.
    std::vector<ClickCmdHook*> hooks = hooks_;
    for (ClickCmdHook* hook : hooks)
        hook->clickWaitBegan();
}

void ClickCmdExecutor::endWait()
{
    waitMark_->hide();
    // The decoder is taken out and the state set to Idle before finishCommand, so a skip or click
    // arriving during that call finds no wait and cannot finish the command twice.
    Decoder* decoder = decoder_;
    decoder_ = nullptr;
    state_ = Idle;
    if (decoder)
        decoder->finishCommand(true);
    stopListening();
    std::vector<ClickCmdHook*> hooks = hooks_;
    for (ClickCmdHook* hook : hooks)
        hook->clickWaitEnded();
}

void ClickCmdExecutor::stopListening()
{
    if (screenArea_) {
        screenArea_->removeKeyListener(this);
        screenArea_->removeMouseListener(this);
    }
    if (textFrame_)
        textFrame_->removeMouseListener(this);
}

void ClickCmdExecutor::pause()
{
    if (state_ == Waiting)
        state_ = Paused;
}

void ClickCmdExecutor::resume()
{
    if (state_ == Paused)
        state_ = Waiting;
}

void ClickCmdExecutor::skip()
{
    // Unlike a click or Enter, this ends a paused wait as well.
    if (state_ == Waiting || state_ == Paused)
        endWait();
}

void ClickCmdExecutor::mousePressed(const zolib2::MouseEvent&)
{
    if (state_ == Waiting)
        endWait();
}

void ClickCmdExecutor::keyPressed(const zolib2::KeyEvent& event)
{
    if (state_ == Waiting && event.code == EnterKey)
        endWait();
}

void ClickCmdExecutor::setFrames(CodeReader& reader)
{
    // The command replaces the frame list rather than adding to it. Parameter order matters, since
    // a duration applies to the frames after it: frame 10, duration 200, frame 11 gives frame 10
    // the default 500 and frame 11 200.
    waitMark_->clearFrames();
    std::uint32_t duration = DefaultFrameDuration;
    for (int id = reader.readParamId(); id != CodeReader::EndOfParams; id = reader.readParamId()) {
        if (id == 0)
            duration = static_cast<std::uint32_t>(reader.readInt());
        else if (id == 1)
            waitMark_->addFrame(reader.readInt(), duration);
        else
            reader.skipParamValue();
    }
}

void ClickCmdExecutor::setPosition(CodeReader& reader)
{
    // These values stand for parameters the command leaves out. A mode that matches neither
    // placement below leaves the mark's position as it was.
    int mode = -1, x = 0, y = 0, anchor = 2, alignment = 0, across = 0, along = 0;
    for (int id = reader.readParamId(); id != CodeReader::EndOfParams; id = reader.readParamId()) {
        switch (id) {
        case 0:
            mode = reader.readInt();
            break;
        case 1:
            x = reader.readInt();
            break;
        case 2:
            y = reader.readInt();
            break;
        case 3:
            // The value is read even if it is then rejected, so the reader moves on. An anchor of
            // 5 is dropped and the earlier one, 2 by default, stays.
            if (int value = reader.readInt(); value >= 0 && value <= 4)
                anchor = value;
            break;
        case 4:
            if (int value = reader.readInt(); value >= 0 && value <= 3)
                alignment = value;
            break;
        case 5:
            across = reader.readInt();
            break;
        case 6:
            along = reader.readInt();
            break;
        default:
            reader.skipParamValue();
            break;
        }
    }
    if (mode == TextWaitMark::Absolute)
        waitMark_->setAbsolutePosition(x, y);
    else if (mode == TextWaitMark::RelativeToText)
        waitMark_->setRelativePosition(anchor, alignment, across, along);
}

bool ClickCmdExecutor::reset()
{
    waitMark_->reset();
    return true;
}

void ClickCmdExecutor::save(zolib2::OutputStream& out)
{
    waitMark_->save(out);
}

bool ClickCmdExecutor::load(zolib2::InputStream& in)
{
    return waitMark_->load(in);
}

} // namespace qor
