// The mixer against SDL_MixAudioFormat on the same buffers, the mixer with a
// game's load of sixteen voices (four of them Ogg Vorbis streams refilled by
// their workers), and Vorbis decoding through our reader against oggdec on
// the same file.
#include "baselib/sound/OggFileReader.h"
#include "baselib/sound/SoundDevice.h"
#include "baselib/sound/StaticSoundBuffer.h"
#include "baselib/sound/StreamSoundBuffer.h"
#include "tools/assembler/ScenarioBuilder.h"
#include "tools/sound/OggVorbisWriter.h"
#include "tools/sound/SoundSynth.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zolib2;

namespace {

constexpr std::uint32_t Period = 1024;

// A sound held in memory, of any format, looping forever.
class MemoryReader : public WaveReader {
public:
    MemoryReader(PcmWaveFormat format, std::vector<std::uint8_t> bytes)
        : format_(format), bytes_(std::move(bytes))
    {
    }
    void close() override {}
    bool isOpen() const override { return true; }
    bool read(void* buffer, std::uint32_t bytes, std::uint32_t* got) override
    {
        std::uint32_t n = std::min<std::uint32_t>(bytes, static_cast<std::uint32_t>(bytes_.size() - at_));
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        *got = n;
        return true;
    }
    bool seek(std::uint32_t sample) override
    {
        return (at_ = std::size_t{sample} * format_.blockAlign) <= bytes_.size();
    }
    std::uint32_t tell() const override { return static_cast<std::uint32_t>(at_ / format_.blockAlign); }
    bool isEnd() const override { return at_ == bytes_.size(); }
    PcmWaveFormat getFormat() const override { return format_; }
    std::uint32_t length() const override
    {
        return static_cast<std::uint32_t>(bytes_.size() / format_.blockAlign);
    }
    int loopCount() const override { return -1; }

private:
    PcmWaveFormat format_;
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::vector<std::uint8_t> noiseBytes(std::size_t n, unsigned seed)
{
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

// Ten seconds of stereo music as an Ogg file in /tmp, made once.
const std::string& oggFile()
{
    static std::string path = [] {
        std::string p = "/tmp/bench_sound." + std::to_string(::getpid()) + ".ogg";
        velto::tools::SynthSound music = velto::tools::synthMusic();
        std::vector<std::int16_t> samples = music.samples;
        samples.insert(samples.end(), music.samples.begin(), music.samples.begin() + 2 * 44100 * 2);
        velto::tools::writeBytes(p, velto::tools::encodeOggVorbis(2, 44100, samples));
        std::atexit([] { std::remove(oggFile().c_str()); });
        return p;
    }();
    return path;
}

// Sixteen voices at the device's own format and full volume: the mix that
// SDL_MixAudioFormat can do too.
void BM_MixerSixteenVoicesAtDeviceFormat(benchmark::State& state)
{
    SoundDevice device;
    device.createManual(Period);
    std::vector<std::unique_ptr<StaticSoundBuffer>> voices;
    for (int i = 0; i < 16; ++i) {
        auto buffer = std::make_unique<StaticSoundBuffer>();
        buffer->create(device, std::make_shared<MemoryReader>(PcmWaveFormat::pcm(2, 44100, 16),
                                                              noiseBytes(4 * 44100, i + 1)));
        buffer->setVolume(-2000);
        buffer->play();
        voices.push_back(std::move(buffer));
    }
    std::vector<std::int16_t> out(2 * Period);
    for (auto _ : state) {
        device.mix(out.data(), Period);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Period);
}
BENCHMARK(BM_MixerSixteenVoicesAtDeviceFormat);

void BM_SdlMixAudioFormatSixteenBuffers(benchmark::State& state)
{
    std::vector<std::vector<std::uint8_t>> sources;
    for (int i = 0; i < 16; ++i)
        sources.push_back(noiseBytes(4 * 44100, i + 1));
    std::vector<std::uint8_t> out(4 * Period);
    std::size_t at = 0;
    for (auto _ : state) {
        std::memset(out.data(), 0, out.size());
        // Volume 13 of 128 is about the -20 dB the mixer is given.
        for (const auto& source : sources)
            SDL_MixAudioFormat(out.data(), source.data() + at, AUDIO_S16SYS, static_cast<Uint32>(out.size()),
                               13);
        at = (at + out.size()) % (sources[0].size() - out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Period);
}
BENCHMARK(BM_SdlMixAudioFormatSixteenBuffers);

// What a scene asks of it: four streamed Ogg Vorbis voices (music and
// ambience, decoded by their refill workers when a segment is due) and
// twelve short static ones at other rates and formats, each resampled.
void BM_MixerSixteenVoicesFourStreamingVorbis(benchmark::State& state)
{
    SoundDevice device;
    device.createManual(Period);
    std::vector<std::unique_ptr<StreamSoundBuffer>> streams;
    for (int i = 0; i < 4; ++i) {
        auto reader = std::make_shared<OggFileReader>();
        reader->open(oggFile().c_str());
        auto buffer = std::make_unique<StreamSoundBuffer>();
        buffer->create(device, reader);
        buffer->setVolume(-1000);
        buffer->play();
        streams.push_back(std::move(buffer));
    }
    const PcmWaveFormat formats[] = {PcmWaveFormat::pcm(1, 22050, 16), PcmWaveFormat::pcm(2, 48000, 16),
                                     PcmWaveFormat::pcm(1, 11025, 8), PcmWaveFormat::pcm(2, 44100, 16)};
    std::vector<std::unique_ptr<StaticSoundBuffer>> statics;
    for (int i = 0; i < 12; ++i) {
        const PcmWaveFormat& f = formats[i % 4];
        auto buffer = std::make_unique<StaticSoundBuffer>();
        buffer->create(device, std::make_shared<MemoryReader>(f, noiseBytes(f.averageBytesPerSecond, i + 1)));
        buffer->setVolume(-1500);
        buffer->play();
        statics.push_back(std::move(buffer));
    }
    std::vector<std::int16_t> out(2 * Period);
    for (auto _ : state) {
        device.mix(out.data(), Period);
        // The period's decoding belongs to it.
        for (auto& s : streams)
            s->waitForRefills();
        for (auto& s : streams)
            if (!s->isPlaying())
                s->play();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Period);
}
BENCHMARK(BM_MixerSixteenVoicesFourStreamingVorbis);

void BM_VorbisDecodeOurReader(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer(1 << 16);
    std::int64_t frames = 0;
    for (auto _ : state) {
        OggFileReader reader;
        reader.open(oggFile().c_str());
        std::uint32_t got = 0;
        while (reader.read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &got) && got > 0)
            frames += got / 4;
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_VorbisDecodeOurReader)->Unit(benchmark::kMillisecond);

// oggdec decoding the same file to nothing, process start included.
void BM_VorbisDecodeOggdec(benchmark::State& state)
{
    std::string command = "oggdec -Q -R -o /dev/null '" + oggFile() + "'";
    if (std::system("command -v oggdec >/dev/null 2>&1") != 0) {
        state.SkipWithError("oggdec is not installed");
        return;
    }
    OggFileReader probe;
    probe.open(oggFile().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
    state.SetItemsProcessed(state.iterations() * probe.length());
}
BENCHMARK(BM_VorbisDecodeOggdec)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
