/*
 * Switches fast-forward through a shared ExecSpeed and keeps the enabled flags of three commands
 * matched to it. Each constructor works out the flag from the current state and then registers as
 * a listener; from then on the callbacks recompute it from the event. The on and off commands need
 * opposite speeds, so one state does not enable both.
 */
#include "engine/script/UserCmdSpeed.h"

#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"

namespace qor {

// The commands register with the execution speed, which must outlive its
// listeners' use of it; the environment destroys the speed first and the
// commands never call it from their destructors.

UserCmdFastSpeed::UserCmdFastSpeed(Decoder* decoder, ExecSpeed* speed) : decoder_(decoder), speed_(speed)
{
    setEnabled(speed_->isAllowed() && !speed_->isFast());
    speed_->addListener(this);
}

const char* UserCmdFastSpeed::displayName() const
{
    return "\x91\x81\x91\x97\x82\xe8\x4f\x4e"; // "早送りON"
}

void UserCmdFastSpeed::run()
{
    // The speed is set before the cut, so a skippable wait that the decoder reaches next can
    // already find fast-forward on and end at once.
    speed_->setFast(true);
    decoder_->skipCommand();
    finish(Done);
}

void UserCmdFastSpeed::fastChanged(const ExecSpeedEvent& event)
{
    setEnabled(event.allowed && !event.fast);
}

void UserCmdFastSpeed::allowedChanged(const ExecSpeedEvent& event)
{
    setEnabled(event.allowed && !event.fast);
}

UserCmdNormalSpeed::UserCmdNormalSpeed(ExecSpeed* speed) : speed_(speed)
{
    setEnabled(speed_->isAllowed() && speed_->isFast());
    speed_->addListener(this);
}

const char* UserCmdNormalSpeed::displayName() const
{
    return "\x91\x81\x91\x97\x82\xe8\x4f\x46\x46"; // "早送りOFF"
}

void UserCmdNormalSpeed::run()
{
    speed_->setFast(false);
    finish(Done);
}

void UserCmdNormalSpeed::fastChanged(const ExecSpeedEvent& event)
{
    // Allowed and fast gives true here and false in the fast command; not allowed gives false in
    // both.
    setEnabled(event.allowed && event.fast);
}

void UserCmdNormalSpeed::allowedChanged(const ExecSpeedEvent& event)
{
    setEnabled(event.allowed && event.fast);
}

UserCmdToggleSpeed::UserCmdToggleSpeed(Decoder* decoder, ExecSpeed* speed) : decoder_(decoder), speed_(speed)
{
    setEnabled(speed_->isAllowed());
    speed_->addListener(this);
}

const char* UserCmdToggleSpeed::displayName() const
{
    return "\x91\x81\x91\x97\x82\xe8\x90\xd8\x82\xe8\x91\xd6\x82\xa6"; // "早送り切り替え"
}

void UserCmdToggleSpeed::run()
{
    // Permission is checked again at the moment of running; without it nothing changes, yet the
    // command still finishes as Done.
    if (speed_->isAllowed()) {
        if (speed_->isFast()) {
            speed_->setFast(false);
        } else {
            speed_->setFast(true);
            decoder_->skipCommand();
        }
    }
    finish(Done);
}

void UserCmdToggleSpeed::allowedChanged(const ExecSpeedEvent& event)
{
    // The speed itself does not matter here, because the toggle has something to do in either
    // state.
    setEnabled(event.allowed);
}

} // namespace qor
