// Writes the seed inputs of the wave fuzz target: seeds_wave FOLDER
#include "tools/assembler/ScenarioBuilder.h"
#include "tools/sound/ImaAdpcmEncoder.h"
#include "tools/sound/OggVorbisWriter.h"
#include "tools/sound/SoundSynth.h"
#include "tools/sound/WarWriter.h"

#include <cstdio>
#include <string>

using namespace velto::tools;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_wave FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    auto put = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (!writeBytes(folder + "/" + name, bytes))
            std::fprintf(stderr, "seeds_wave: cannot write %s\n", name.c_str());
    };
    // This one signal feeds pcm.wav, the ADPCM encoder and the first sound of the archive.
    SynthSound tone = testSignal(2, 11025, 600);
    put("pcm.wav", pcmWave(2, 11025, tone.samples));
    ImaAdpcm ima = encodeImaAdpcm(2, 11025, tone.samples, 256);
    put("ima.wav", imaAdpcmWave(ima));
    std::vector<std::uint8_t> ogg = encodeOggVorbis(1, 8000, testSignal(1, 8000, 800).samples, 0.0f);
    put("tone.ogg", ogg);

    WarWriter war;
    WarSound pcm;
    pcm.format = WaveFormat::pcm(2, 11025, 16);
    // The 200 values are 100 frames of two channels, so loop points 10 and 90 lie inside the data
    // whether they count values or frames.
    pcm.data = samplesToBytes(std::vector<std::int16_t>(tone.samples.begin(), tone.samples.begin() + 200));
    pcm.loopStart = 10;
    pcm.loopEnd = 90;
    pcm.loopCount = 2;
    war.add(pcm);
    WarSound adpcm;
    adpcm.type = WarSound::Compressed;
    // Format and data come straight from the encoder's result, the one that imaAdpcmWave() wrapped
    // for ima.wav, so the two must be taken from the same encoding.
    adpcm.format = ima.format;
    adpcm.data = ima.data;
    war.add(adpcm);
    WarSound vorbis;
    vorbis.type = WarSound::Ogg;
    // An Ogg sound carries the complete stream in its own field; format and data keep their
    // defaults.
    vorbis.ogg = ogg;
    vorbis.preferStreaming = true;
    war.add(vorbis);
    put("three.war", war.build());
    return 0;
}
