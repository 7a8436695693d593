// The interface sounds of the game screens: sound ids of the audio manager
// that the scenario loads; a screen only plays them.
#pragma once

namespace qor {
class AudioManager;
} // namespace qor

namespace velto {

enum UiSound : int {
    UiSoundOpened = 100,
    UiSoundClosed = 101,
    // The pointer or the keyboard cursor moved onto another control.
    UiSoundRollover = 102,
    UiSoundPressed = 103,
};

// Nothing without an audio manager or without a sound of that id.
void playUiSound(qor::AudioManager* audio, int sound);

} // namespace velto
