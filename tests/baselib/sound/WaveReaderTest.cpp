// The wave readers against the files our writers make and against
// independent decodes of the same files.
#include "baselib/sound/CompressedWavFileReader.h"
#include "baselib/sound/OggFileReader.h"
#include "baselib/sound/PlainWavFileReader.h"
#include "baselib/sound/WaveFiles.h"
#include "tests/baselib/sound/SoundTesting.h"
#include "tools/archives/ByteWriter.h"
#include "tools/sound/ImaAdpcmEncoder.h"
#include "tools/sound/OggVorbisWriter.h"
#include "tools/sound/SoundSynth.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using tools::RiffChunk;
using tools::WaveFile;
using tools::WaveFormat;

// Mono 8-bit silence, 0x80 being the midpoint of unsigned samples. One frame is one byte, so
// frames is the size of the data too.
std::vector<std::uint8_t> pcm8(std::uint32_t frames)
{
    WaveFile f;
    f.format = WaveFormat::pcm(1, 44100, 8);
    f.data.assign(frames, 0x80);
    return f.build();
}

// Writes a signal with WaveFile and expects the reader to give back the very bytes of the data
// chunk. For 16-bit files sox, when installed, decodes the same file, so an error shared by our
// writer and reader would show.
TEST(PlainWavFileReader, ReadsWhatWasWrittenAsSoxDecodesIt)
{
    TempDir dir;
    struct Case {
        std::uint16_t channels, bits;
        std::uint32_t rate;
    };
    for (Case c : {Case{2, 16, 44100}, Case{1, 16, 22050}, Case{1, 8, 11025}}) {
        tools::SynthSound s = tools::testSignal(c.channels, c.rate, 5000);
        WaveFile f;
        f.format = WaveFormat::pcm(c.channels, c.rate, c.bits);
        if (c.bits == 16) {
            f.data = tools::samplesToBytes(s.samples);
        } else {
            // Signed 16-bit samples become unsigned 8-bit: the high byte, -128 to 127, is moved up
            // by 128. So -32768 gives 0, 0 gives 128 and 32767 gives 255.
            for (std::int16_t v : s.samples)
                f.data.push_back(static_cast<std::uint8_t>((v >> 8) + 128));
        }
        std::string path = dir.write("plain.wav", f.build());
        zolib2::PlainWavFileReader reader;
        ASSERT_TRUE(reader.open(path.c_str()));
        EXPECT_EQ(reader.length(), 5000u);
        EXPECT_EQ(reader.getFormat().blockAlign, f.format.blockAlign);
        // A stereo 16-bit frame is 4 bytes and 1001 is 250 x 4 + 1, so the first read ends one
        // byte into a frame and the next must carry on from there.
        EXPECT_EQ(readAllBytes(reader, 1001), f.data) << "reads that split frames";
        EXPECT_TRUE(reader.isEnd());
        EXPECT_EQ(reader.tell(), 5000u);
        if (c.bits == 16 && haveTool("sox")) {
            // referenceDecode() gives nullopt when sox fails, and that never equals a vector, so a
            // failed run fails the test. The 8-bit case is left out because the reference is
            // always 16-bit.
            EXPECT_EQ(referenceDecode("sox", path, dir), s.samples);
        }
    }
}

TEST(PlainWavFileReader, SeeksBySampleFrame)
{
    TempDir dir;
    tools::SynthSound s = tools::testSignal(2, 22050, 300);
    std::string path = dir.write("s.wav", tools::pcmWave(2, 22050, s.samples));
    zolib2::PlainWavFileReader reader;
    ASSERT_TRUE(reader.open(path.c_str()));
    EXPECT_FALSE(reader.open(path.c_str())) << "already open";
    ASSERT_TRUE(reader.seek(100));
    EXPECT_EQ(reader.tell(), 100u);
    // Positions count frames while the vector holds single samples: frame 100 of a stereo sound
    // begins at element 200.
    EXPECT_EQ(readAll(reader), std::vector<std::int16_t>(s.samples.begin() + 200, s.samples.end()));
    EXPECT_TRUE(reader.isEnd());
    EXPECT_TRUE(reader.seek(300)) << "the end itself";
    EXPECT_FALSE(reader.seek(301));
    ASSERT_TRUE(reader.seek(0));
    EXPECT_FALSE(reader.isEnd());
}

TEST(PlainWavFileReader, PrefersStreamingAboveThreeSecondsOfSamples)
{
    TempDir dir;
    zolib2::PlainWavFileReader shorter, longer;
    // 132300 is 3 x 44100, the last length that is still not streamed; one frame more tips it
    // over.
    ASSERT_TRUE(shorter.open(dir.write("a.wav", pcm8(132300)).c_str()));
    ASSERT_TRUE(longer.open(dir.write("b.wav", pcm8(132301)).c_str()));
    EXPECT_FALSE(shorter.preferStreaming());
    EXPECT_TRUE(longer.preferStreaming());
    EXPECT_EQ(shorter.loopCount(), 0);
    EXPECT_EQ(shorter.loopEnd(), 132300u);
}

TEST(PlainWavFileReader, WalksChunksToTheData)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<RiffChunk> before;
        // RIFF aligns chunks to even offsets with a pad byte that the size field does not count.
        // With pad false the next chunk starts right after the odd one, and the reader has to find
        // it there too.
        bool pad;
        bool opens;
    };
    const std::vector<std::uint8_t> even(10, 'x'), odd(7, 'y');
    const Case cases[] = {
        {"a list chunk", {{"LIST", even}}, true, true},
        {"an odd chunk with its pad byte", {{"LIST", odd}, {"junk", even}}, true, true},
        {"an odd chunk without one", {{"LIST", odd}}, false, true},
    };
    for (const Case& c : cases) {
        WaveFile f;
        f.format = WaveFormat::pcm(1, 8000, 8);
        f.data = {1, 2, 3, 4, 5};
        f.chunksBeforeData = c.before;
        f.padOddChunks = c.pad;
        zolib2::PlainWavFileReader reader;
        ASSERT_EQ(reader.open(dir.write("w.wav", f.build()).c_str()), c.opens) << c.name;
        EXPECT_EQ(readAllBytes(reader), f.data) << c.name;
    }
}

TEST(PlainWavFileReader, RefusesBrokenFilesAndCutsDataToTheFile)
{
    TempDir dir;
    auto opens = [&](const std::vector<std::uint8_t>& bytes) {
        zolib2::PlainWavFileReader reader;
        return reader.open(dir.write("bad.wav", bytes).c_str());
    };
    WaveFile good;
    good.format = WaveFormat::pcm(2, 44100, 16);
    good.data.assign(400, 7);
    ASSERT_TRUE(opens(good.build()));

    WaveFile floating = good;
    floating.format.formatTag = 3;
    floating.format.bitsPerSample = 32;
    EXPECT_FALSE(opens(floating.build())) << "format tag 3";
    WaveFile noAlign = good;
    noAlign.format.blockAlign = 0;
    EXPECT_FALSE(opens(noAlign.build())) << "block align 0";
    WaveFile shortFormat = good;
    shortFormat.formatSize = 12;
    EXPECT_FALSE(opens(shortFormat.build())) << "a format of 12 bytes";
    WaveFile hugeChunk = good;
    hugeChunk.chunksBeforeData = {{"LIST", std::vector<std::uint8_t>(4, 0)}};
    std::vector<std::uint8_t> bytes = hugeChunk.build();
    // With a 16-byte format the LIST chunk begins at 36 and its size field at 40. Its contents
    // start at 44, and 44 + 0xFFFFFFF0 wraps to 28 in 32 bits, an offset inside the file, so the
    // bound has to hold without wrapping.
    tools::setU32(bytes, 40, 0xFFFFFFF0);
    EXPECT_FALSE(opens(bytes)) << "a chunk size that runs past the file";
    std::vector<std::uint8_t> notRiff = good.build();
    notRiff[0] = 'X';
    EXPECT_FALSE(opens(notRiff));
    std::vector<std::uint8_t> noData = good.build();
    // Keeps the 12-byte RIFF header and the 24-byte format chunk, and cuts the file just before
    // the data chunk.
    noData.resize(36);
    EXPECT_FALSE(opens(noData)) << "no data chunk";

    WaveFile longData = good;
    // The header claims almost 2 GiB over 400 bytes of data. At 4 bytes a frame the reader must
    // report 400 / 4 = 100 frames.
    longData.dataSize = 0x7FFFFFF0;
    zolib2::PlainWavFileReader reader;
    ASSERT_TRUE(reader.open(dir.write("long.wav", longData.build()).c_str()));
    EXPECT_EQ(reader.length(), 100u) << "what the file holds";
    EXPECT_EQ(readAllBytes(reader).size(), 400u);
}

// An IMA ADPCM file of our encoder and an MS ADPCM file of sox's.
std::string compressedFile(const TempDir& dir, const std::string& kind, std::vector<std::int16_t>* source)
{
    tools::SynthSound s = tools::testSignal(2, 22050, 30000);
    *source = s.samples;
    // Our own encoder makes this kind, so a test that asks for ima needs no outside tool; the
    // other branch needs sox.
    if (kind == "ima")
        return dir.write("ima.wav", tools::imaAdpcmWave(tools::encodeImaAdpcm(2, 22050, s.samples)));
    std::string pcm = dir.write("pcm.wav", tools::pcmWave(2, 22050, s.samples));
    std::string out = dir.file("ms.wav");
    if (std::system(("sox '" + pcm + "' -e ms-adpcm '" + out + "' 2>/dev/null").c_str()) != 0)
        return "";
    return out;
}

// Three yardsticks of falling strictness: ffmpeg's decode must match exactly, sox's within 0.01,
// and the source, which lost detail in the encoding, within 0.1.
TEST(CompressedWavFileReader, DecodesAdpcmAsFfmpegDoesAndCloseToSox)
{
    if (!haveTool("sox") || !haveTool("ffmpeg"))
        GTEST_SKIP() << "needs sox and ffmpeg";
    TempDir dir;
    for (const std::string kind : {"ima", "ms"}) {
        std::vector<std::int16_t> source;
        std::string path = compressedFile(dir, kind, &source);
        ASSERT_FALSE(path.empty());
        zolib2::PlainWavFileReader plain;
        EXPECT_FALSE(plain.open(path.c_str())) << "not PCM";
        zolib2::CompressedWavFileReader reader;
        ASSERT_TRUE(reader.open(path.c_str())) << kind;
        EXPECT_EQ(reader.getFormat().formatTag, 1);
        EXPECT_EQ(reader.getFormat().channels, 2);
        EXPECT_EQ(reader.getFormat().bitsPerSample, 16);
        // The tolerance is 600 frames, 2% of 30000: length() on a compressed file must not be
        // taken for the exact count of decoded frames.
        EXPECT_NEAR(reader.length(), 30000.0, 600.0) << "estimated from the data rate";
        std::vector<std::int16_t> got = readAll(reader, 3001 * 4);
        EXPECT_TRUE(reader.isEnd());
        // The same decoder library: the framing of blocks must match exactly.
        EXPECT_EQ(got, referenceDecode("ffmpeg", path, dir)) << kind;
        // Another decoder rounds differently: the same sound within -40 dB.
        std::vector<std::int16_t> sox = *referenceDecode("sox", path, dir);
        EXPECT_LT(relativeError(got, sox), 0.01) << kind;
        EXPECT_LT(relativeError(got, source), 0.1) << kind << " against the original";
    }
}

TEST(CompressedWavFileReader, SeeksToTheExactSample)
{
    TempDir dir;
    std::vector<std::int16_t> source;
    std::string path = compressedFile(dir, "ima", &source);
    zolib2::CompressedWavFileReader reader;
    ASSERT_TRUE(reader.open(path.c_str()));
    std::vector<std::int16_t> whole = readAll(reader);
    // Each readAll() leaves the reader at its end, so every one of these seeks goes back from
    // there, and what remains must match the tail of the one full decode.
    for (std::uint32_t sample : {0u, 504u, 505u, 12345u}) {
        ASSERT_TRUE(reader.seek(sample));
        EXPECT_EQ(reader.tell(), sample);
        EXPECT_FALSE(reader.isEnd());
        std::vector<std::int16_t> rest = readAll(reader);
        EXPECT_EQ(rest, std::vector<std::int16_t>(whole.begin() + 2 * sample, whole.end())) << sample;
    }
    EXPECT_FALSE(reader.seek(reader.length() + 1));
}

// MPEG audio whose data ends exactly where the reader's last chunk of whole
// blocks ends, so no short piece is left to end it. Where the file's rate
// differs from the frames' rate, the rate converter holds the last samples
// until the decoder is drained.
TEST(CompressedWavFileReader, DrainsMpegEndingOnAChunkBoundaryAsFfmpegDoes)
{
    if (!haveTool("ffmpeg"))
        GTEST_SKIP() << "needs ffmpeg";
    TempDir dir;
    struct Case {
        const char* codec;
        const char* bitRate;
        // Sample frames of input. For mp2, 15 x 1152 x 8 makes 120 MPEG frames of 1152 bytes,
        // 138240 bytes in all; for MP3, 89 frames and the added one make 90 x 384 = 34560.
        std::uint32_t frames;
        // The rate written to the rebuilt header. At 44100 it disagrees with the 48000 Hz MPEG
        // frames, which brings in the rate converter.
        std::uint32_t declaredRate;
    };
    // At 48 kHz a frame of 1152 samples is 1152 bytes at 384 kb/s and 384
    // bytes at 128 kb/s, without padding; the MP3 encoder adds a frame.
    for (Case c : {Case{"mp2", "384k", 15 * 1152 * 8, 48000}, Case{"mp2", "384k", 15 * 1152 * 8, 44100},
                   Case{"libmp3lame", "128k", 89 * 1152, 48000}}) {
        std::string name = std::string(c.codec) + " declared at " + std::to_string(c.declaredRate);
        tools::SynthSound s = tools::testSignal(2, 48000, c.frames);
        std::string pcm = dir.write("pcm.wav", tools::pcmWave(2, 48000, s.samples));
        std::string encoded = dir.file("encoded.wav");
        std::string encode = "ffmpeg -loglevel error -y -i '" + pcm + "' -c:a " + c.codec + " -b:a " +
                             c.bitRate + " '" + encoded + "' 2>/dev/null";
        // GTEST_SKIP returns from the whole test, so the cases after this one do not run either.
        if (std::system(encode.c_str()) != 0)
            GTEST_SKIP() << "ffmpeg cannot encode " << c.codec;
        zolib2::wave::RiffWave riff;
        std::unique_ptr<zolib2::File> file = zolib2::wave::openRiffWave(encoded.c_str(), &riff);
        ASSERT_TRUE(file) << name;
        zolib2::PcmWaveFormat source = zolib2::PcmWaveFormat::parse(riff.format.data());
        std::vector<std::uint8_t> data(riff.dataLength);
        ASSERT_TRUE(zolib2::wave::seekTo(*file, riff.dataOffset));
        ASSERT_TRUE(zolib2::wave::readWhole(*file, data.data(), riff.dataLength));
        // The smallest multiple of the block align that is at least 16384: for 1152 it is 14 + 1 =
        // 15 blocks, 17280 bytes, and the 138240 bytes of mp2 are exactly 8 of these. It has to
        // follow the reader's own chunk size, or the test no longer ends on a boundary.
        std::uint32_t chunk = (16383 / source.blockAlign + 1) * source.blockAlign;
        ASSERT_EQ(data.size() % chunk, 0u) << name << ": the fixture must end on a chunk";

        // The encoded data goes into a new file whose format fields are copied except for the
        // sample rate.
        WaveFile f;
        f.format.formatTag = source.formatTag;
        f.format.channels = source.channels;
        f.format.samplesPerSecond = c.declaredRate;
        f.format.averageBytesPerSecond = source.averageBytesPerSecond;
        f.format.blockAlign = source.blockAlign;
        f.format.bitsPerSample = source.bitsPerSample;
        // The first 18 bytes are the fixed fields with the size of the extra part; what follows is
        // codec data. min() keeps the start within a format of just 16 bytes, which then has no
        // extra part.
        f.format.extra.assign(riff.format.begin() + std::min<std::size_t>(18, riff.format.size()),
                              riff.format.end());
        f.data = data;
        std::string path = dir.write("mpeg.wav", f.build());

        std::optional<std::vector<std::int16_t>> reference =
            referenceDecode("ffmpeg", path, dir, c.declaredRate);
        ASSERT_TRUE(reference) << name;
        zolib2::CompressedWavFileReader reader;
        ASSERT_TRUE(reader.open(path.c_str())) << name;
        std::vector<std::int16_t> got = readAll(reader);
        EXPECT_TRUE(reader.isEnd()) << name;
        EXPECT_EQ(got.size(), reference->size()) << name;
        EXPECT_EQ(got, *reference) << name;
        // Played again from the start after the end, as a loop does.
        ASSERT_TRUE(reader.seek(0)) << name;
        // The first pass drained the decoder, so the seek must bring it back to a fresh state, or
        // the second pass would differ.
        EXPECT_EQ(readAll(reader), got) << name << " after a restart";
    }
}

TEST(CompressedWavFileReader, RefusesFormatsItCannotDecode)
{
    TempDir dir;
    auto opens = [&](const WaveFile& f) {
        zolib2::CompressedWavFileReader reader;
        return reader.open(dir.write("c.wav", f.build()).c_str());
    };
    tools::ImaAdpcm ima = tools::encodeImaAdpcm(1, 8000, std::vector<std::int16_t>(3000, 5));
    WaveFile good;
    // A file that opens, from which each refused case below changes one field, so a refusal points
    // to that field.
    good.format = ima.format;
    good.data = ima.data;
    ASSERT_TRUE(opens(good));
    WaveFile unknown = good;
    unknown.format.formatTag = 0x7777;
    EXPECT_FALSE(opens(unknown));
    WaveFile noRate = good;
    // The length is estimated from the data rate, and a rate of 0 leaves nothing to divide by.
    noRate.format.averageBytesPerSecond = 0;
    EXPECT_FALSE(opens(noRate)) << "no length can be told";
    WaveFile noAlign = good;
    noAlign.format.blockAlign = 0;
    EXPECT_FALSE(opens(noAlign));
    WaveFile huge = good;
    huge.formatSize = 0x10000000;
    EXPECT_FALSE(opens(huge)) << "a format of 256 MiB";

    // PCM goes through the converter too.
    WaveFile pcm;
    pcm.format = WaveFormat::pcm(1, 8000, 16);
    pcm.data = tools::samplesToBytes({1, 2, 3});
    zolib2::CompressedWavFileReader reader;
    ASSERT_TRUE(reader.open(dir.write("p.wav", pcm.build()).c_str()));
    EXPECT_EQ(readAll(reader), (std::vector<std::int16_t>{1, 2, 3}));
}

TEST(OggFileReader, DecodesSampleForSampleAsOggdec)
{
    if (!haveTool("oggdec"))
        GTEST_SKIP() << "needs oggdec";
    TempDir dir;
    tools::SynthSound s = tools::testSignal(2, 44100, 20000);
    std::string path = dir.write("s.ogg", tools::encodeOggVorbis(2, 44100, s.samples));
    zolib2::OggFileReader reader;
    ASSERT_TRUE(reader.open(path.c_str()));
    EXPECT_EQ(reader.length(), 20000u);
    EXPECT_EQ(reader.getFormat().blockAlign, 4);
    EXPECT_EQ(reader.getFormat().averageBytesPerSecond, 176400u);
    std::vector<std::int16_t> got = readAll(reader, 10000);
    EXPECT_TRUE(reader.isEnd());
    EXPECT_EQ(got, referenceDecode("oggdec", path, dir));
    EXPECT_LT(relativeError(got, s.samples), 0.2) << "still the signal";

    ASSERT_TRUE(reader.seek(15000));
    EXPECT_FALSE(reader.isEnd());
    EXPECT_EQ(reader.tell(), 15000u);
    // got holds two values a frame, so frame 15000 starts at element 30000.
    EXPECT_EQ(readAll(reader), std::vector<std::int16_t>(got.begin() + 30000, got.end()));
}

TEST(OggFileReader, ChainedStreamsCountTogetherWithTheFirstStreamsFormat)
{
    TempDir dir;
    std::vector<std::uint8_t> file =
        tools::encodeOggVorbis(1, 22050, tools::testSignal(1, 22050, 3000).samples, 0.3f, 1);
    std::vector<std::uint8_t> second =
        tools::encodeOggVorbis(2, 44100, tools::testSignal(2, 44100, 5000).samples, 0.3f, 2);
    file.insert(file.end(), second.begin(), second.end());
    zolib2::OggFileReader reader;
    ASSERT_TRUE(reader.open(dir.write("chain.ogg", file).c_str()));
    // 3000 + 5000 frames, added as they are although the second stream has twice the rate and two
    // channels.
    EXPECT_EQ(reader.length(), 8000u);
    EXPECT_EQ(reader.getFormat().channels, 1);
    EXPECT_EQ(reader.getFormat().samplesPerSecond, 22050u);
}

TEST(OggFileReader, RefusesWhatIsNotVorbis)
{
    TempDir dir;
    zolib2::OggFileReader reader;
    // A good WAV file under an .ogg name: the content decides, not the ending.
    EXPECT_FALSE(reader.open(dir.write("x.ogg", pcm8(100)).c_str()));
    EXPECT_FALSE(reader.isOpen());
    std::vector<std::uint8_t> ogg = tools::encodeOggVorbis(1, 8000, std::vector<std::int16_t>(4000, 0));
    ogg.resize(ogg.size() / 4);
    // A stream cut short plays as far as it goes, then ends.
    zolib2::OggFileReader cut;
    // Refusing the cut file is accepted too; if it opens, reading must still come to an end.
    if (cut.open(dir.write("cut.ogg", ogg).c_str())) {
        readAll(cut);
        EXPECT_TRUE(cut.isEnd());
    }
}

} // namespace
} // namespace velto::test
