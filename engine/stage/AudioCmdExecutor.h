// Commands 208-214: load and play a sound, load only, play, stop with an
// optional fade, erase, and set the volume with an optional fade. Every
// command finishes at once; fades and timed stops go on without the script.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

#include <memory>

namespace qor {

class AudioManager;

class AudioCmdExecutor : public CodeCmdExecutorImpl<AudioCmdExecutor> {
public:
    static const Command commandTable[];

    explicit AudioCmdExecutor(std::shared_ptr<AudioManager> audio);

private:
    void loadAndPlayCommand();
    void stopOrEraseCommand();
    void loadCommand();
    void eraseCommand();
    void playCommand();
    void stopCommand();
    void volumeCommand();

    std::shared_ptr<AudioManager> audio_;
};

} // namespace qor
