// Commands 96-97: the whole stage fades in from black or white, or out to
// it. Fast-forward makes a fade instant; the visual-effect setting and the
// script's speed factor do not apply.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"
#include "engine/stage/PlaneTransitionTimer.h"

#include <cstdint>

namespace qor {

class ExecSpeed;
class ScreenArea;

class ScreenCmdExecutor : public PlaneTransitionTimer, public CodeCmdExecutorImpl<ScreenCmdExecutor> {
public:
    static const Command commandTable[];
    static constexpr std::uint32_t Black = 0x000000;
    static constexpr std::uint32_t White = 0xFFFFFF;

    // Neither is owned.
    ScreenCmdExecutor(ScreenArea* stage, ExecSpeed* execSpeed);

    void pause() override;
    void resume() override;
    // Ends a running fade at its final picture and finishes the command;
    // nothing while paused.
    void skip() override;
    void abort() override { skip(); }

private:
    void fadeInCommand();
    void fadeOutCommand();
    void startFade(bool fromColor);

    bool advancePlane(int position) override;
    void timerEnded() override;

    ScreenArea* stage_;
    ExecSpeed* execSpeed_;
};

} // namespace qor
