/*
 * Carries script commands on sounds over to the shared audio manager. A table pairs command
 * numbers with handlers; a handler sets its locals to default values, reads the parameters into
 * them by position, makes its calls on the manager and finishes the command. Which sounds exist is
 * the manager's affair: handlers pass on ids without checking them.
 */
#include "engine/stage/AudioCmdExecutor.h"

#include "engine/script/CommandParameters.h"
#include "engine/stage/AudioManager.h"

namespace qor {

const AudioCmdExecutor::Command AudioCmdExecutor::commandTable[] = {
    {208, false, &AudioCmdExecutor::loadAndPlayCommand}, {209, false, &AudioCmdExecutor::stopOrEraseCommand},
    {210, false, &AudioCmdExecutor::loadCommand},        {211, false, &AudioCmdExecutor::eraseCommand},
    {212, false, &AudioCmdExecutor::playCommand},        {213, false, &AudioCmdExecutor::stopCommand},
    {214, false, &AudioCmdExecutor::volumeCommand},      {0, false, nullptr},
};

AudioCmdExecutor::AudioCmdExecutor(std::shared_ptr<AudioManager> audio) : audio_(std::move(audio)) {}

void AudioCmdExecutor::loadAndPlayCommand()
{
    int id = 0, resource = -1, volume = AudioManager::FullVolume, audioClass = 0;
    bool eraseWhenStopped = true;
    CommandParameters()
        .integer(0, &id)
        .integer(1, &resource)
        .boolean(2, &eraseWhenStopped)
        .integer(3, &volume)
        .integer(4, &audioClass)
        .read(*reader_);
    // With resource -1 neither call is made, so a sound already held under this id stays as it is;
    // load would have erased it first.
    if (resource != -1) {
        audio_->load(id, audioClass, resource, volume);
        audio_->play(id, eraseWhenStopped);
    }
    finishCommand(true);
}

void AudioCmdExecutor::stopOrEraseCommand()
{
    int id = 0, fade = 0;
    CommandParameters().integer(0, &id).integer(1, &fade).read(*reader_);
    // A zero fade drops the sound at once. Any other fade goes to stopWithFade, where being
    // dropped depends on the sound's eraseWhenStopped flag.
    if (fade != 0)
        audio_->stopWithFade(id, fade);
    else
        audio_->erase(id);
    finishCommand(true);
}

void AudioCmdExecutor::loadCommand()
{
    int id = 0, resource = -1, volume = AudioManager::FullVolume, audioClass = 0;
    CommandParameters()
        .integer(0, &id)
        .integer(1, &resource)
        .integer(2, &volume)
        .integer(3, &audioClass)
        .read(*reader_);
    if (resource != -1)
        audio_->load(id, audioClass, resource, volume);
    finishCommand(true);
}

void AudioCmdExecutor::eraseCommand()
{
    int id = 0;
    CommandParameters().integer(0, &id).read(*reader_);
    audio_->erase(id);
    finishCommand(true);
}

void AudioCmdExecutor::playCommand()
{
    int id = 0;
    CommandParameters().integer(0, &id).read(*reader_);
    // The false also clears a flag left by an earlier play, so the sound stays loaded after a stop
    // and can be played again.
    audio_->play(id, false);
    finishCommand(true);
}

void AudioCmdExecutor::stopCommand()
{
    int id = 0, fade = 0;
    CommandParameters().integer(0, &id).integer(1, &fade).read(*reader_);
    // A zero fade is passed on too, so a sound started by playCommand stops but stays loaded.
    audio_->stopWithFade(id, fade);
    finishCommand(true);
}

void AudioCmdExecutor::volumeCommand()
{
    int id = 0, volume = AudioManager::FullVolume, fade = 0;
    CommandParameters().integer(0, &id).integer(1, &volume).integer(2, &fade).read(*reader_);
    audio_->setVolume(id, volume, fade);
    finishCommand(true);
}

} // namespace qor
