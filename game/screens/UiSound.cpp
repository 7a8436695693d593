/*
 * Passes an interface sound id on to the audio manager, if there is one.
 */
#include "game/screens/UiSound.h"

#include "engine/stage/AudioManager.h"

namespace velto {

void playUiSound(qor::AudioManager* audio, int sound)
{
    if (audio)
        audio->play(sound, false);
}

} // namespace velto
