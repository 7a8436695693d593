// Writes the demo game's sounds into a folder: demo_sounds FOLDER
//   music.war  0: the music as Ogg Vorbis, looping after its first bar,
//                 streamed; 1: the chime as IMA ADPCM; 2: the voice as PCM
//   music.ogg  the music on its own
//   effect.wav the chime as PCM WAVE
//   voice.wav  the voice as IMA ADPCM WAVE
#include "tools/assembler/ScenarioBuilder.h"
#include "tools/sound/ImaAdpcmEncoder.h"
#include "tools/sound/OggVorbisWriter.h"
#include "tools/sound/SoundSynth.h"
#include "tools/sound/WarWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace velto::tools;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_sounds FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    auto put = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (!writeBytes(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "demo_sounds: cannot write %s\n", name.c_str());
            ok = false;
        }
    };

    SynthSound music = synthMusic();
    SynthSound chime = synthEffect();
    SynthSound voice = synthVoice();
    std::vector<std::uint8_t> musicOgg = encodeOggVorbis(music.channels, music.rate, music.samples);
    ImaAdpcm chimeAdpcm = encodeImaAdpcm(chime.channels, chime.rate, chime.samples);

    WarWriter war;
    WarSound bgm;
    bgm.type = WarSound::Ogg;
    bgm.ogg = musicOgg;
    bgm.loopStart = musicLoopStart(music.rate);
    bgm.loopEnd = music.frames();
    bgm.loopCount = -1;
    bgm.preferStreaming = true;
    war.add(bgm);
    WarSound se;
    se.type = WarSound::Compressed;
    se.format = chimeAdpcm.format;
    se.data = chimeAdpcm.data;
    war.add(se);
    WarSound line;
    line.type = WarSound::Pcm;
    line.format = WaveFormat::pcm(voice.channels, voice.rate, 16);
    line.data = samplesToBytes(voice.samples);
    war.add(line);

    put("music.war", war.build());
    put("music.ogg", musicOgg);
    put("effect.wav", pcmWave(chime.channels, chime.rate, chime.samples));
    put("voice.wav", imaAdpcmWave(encodeImaAdpcm(voice.channels, voice.rate, voice.samples)));
    return ok ? 0 : 1;
}
