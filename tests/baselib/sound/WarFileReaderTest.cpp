/*
 * Builds small WAR archives in a temporary directory with WarWriter and opens their entries by
 * index with WarFileReader. Entries are added in index order, build() turns them into bytes, and
 * the decoded samples are compared with the ones put in. Damaged archives must be refused at open,
 * while a sample length that is merely too large is cut to the data present. A reader holds one
 * entry at a time, so a second open on it fails.
 */
#include "baselib/sound/WarFileReader.h"
#include "tests/baselib/sound/SoundTesting.h"
#include "tools/archives/ByteWriter.h"
#include "tools/sound/ImaAdpcmEncoder.h"
#include "tools/sound/OggVorbisWriter.h"
#include "tools/sound/SoundSynth.h"
#include "tools/sound/WarWriter.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using tools::WarSound;
using tools::WarWriter;

// Wraps mono samples at 22050 Hz as a PCM entry. Loop fields and flags keep WarSound's defaults,
// so a test sets just those it checks.
WarSound pcmSound(std::vector<std::int16_t> samples)
{
    WarSound s;
    s.type = WarSound::Pcm;
    s.format = tools::WaveFormat::pcm(1, 22050, 16);
    s.data = tools::samplesToBytes(samples);
    return s;
}

TEST(WarFileReader, OpensEachKindOfEntryWithItsLoopsAndHint)
{
    TempDir dir;
    tools::SynthSound tone = tools::testSignal(1, 22050, 2000);
    WarWriter w;
    WarSound pcm = pcmSound(tone.samples);
    pcm.loopStart = 100;
    pcm.loopEnd = 1500;
    pcm.loopCount = 2;
    w.add(pcm);
    tools::ImaAdpcm ima = tools::encodeImaAdpcm(1, 22050, tone.samples);
    WarSound adpcm;
    adpcm.type = WarSound::Compressed;
    adpcm.format = ima.format;
    adpcm.data = ima.data;
    adpcm.loopCount = -1;
    adpcm.preferStreaming = true;
    w.add(adpcm);
    WarSound ogg;
    ogg.type = WarSound::Ogg;
    ogg.ogg = tools::encodeOggVorbis(1, 22050, tone.samples);
    // Equal loop points make an empty range. The reader is expected to move the end to the length,
    // 2000, as checked below.
    ogg.loopStart = ogg.loopEnd = 700;
    w.add(ogg);
    // An Ogg file right behind the entry: a reader that looked past its
    // entry would take it for a chained stream.
    WarSound after = ogg;
    after.ogg = tools::encodeOggVorbis(1, 22050, tone.samples, 0.4f, 9);
    w.add(after);
    std::string path = dir.write("s.war", w.build());

    zolib2::WarFileReader r0, r1, r2;
    ASSERT_TRUE(r0.open(path.c_str(), 0));
    EXPECT_EQ(readAll(r0), tone.samples);
    EXPECT_EQ(r0.loopStart(), 100u);
    EXPECT_EQ(r0.loopEnd(), 1500u);
    EXPECT_EQ(r0.loopCount(), 2);
    EXPECT_FALSE(r0.preferStreaming()) << "only the entry's flag counts";

    ASSERT_TRUE(r1.open(path.c_str(), 1));
    EXPECT_EQ(r1.getFormat().bitsPerSample, 16);
    // ADPCM loses detail, so the check is a relative error and not equality as for the PCM entry.
    EXPECT_LT(relativeError(readAll(r1), tone.samples), 0.1);
    EXPECT_EQ(r1.loopCount(), -1);
    EXPECT_TRUE(r1.preferStreaming());

    ASSERT_TRUE(r2.open(path.c_str(), 2));
    // Chained Ogg streams count together, so reading on into the entry behind would give 4000
    // here.
    EXPECT_EQ(r2.length(), 2000u) << "the entry alone";
    EXPECT_EQ(r2.loopEnd(), 2000u) << "a loop end not behind its start is the whole sound";
    EXPECT_EQ(readAll(r2).size(), 2000u);
    EXPECT_FALSE(r2.open(path.c_str(), 0)) << "already open";
}

TEST(WarFileReader, FindsEntriesByHeaderSizeAndStride)
{
    TempDir dir;
    WarWriter w;
    for (std::int16_t v : {1, 2, 3})
        w.add(pcmSound({v, v}));
    // H = 8, stride 24: entry 2 lies at 8 + 8 + 2 x 24 = 64.
    std::vector<std::uint8_t> bytes = w.build();
    zolib2::WarEntry third = zolib2::WarEntry::parse(bytes.data() + 64);
    // dataOffset is not the file position of the samples: they start 24 bytes after it. Samples
    // are little-endian, so the value 3 shows in the first byte.
    EXPECT_EQ(bytes[third.dataOffset + 8 + 16], 3) << "the third sound's first sample";
    std::string path = dir.write("a.war", bytes);
    zolib2::WarFileReader r;
    ASSERT_TRUE(r.open(path.c_str(), 2));
    EXPECT_EQ(readAll(r), (std::vector<std::int16_t>{3, 3}));
    for (int index : {3, -1}) {
        // A new reader for each index, since one already open would refuse for that reason alone.
        // With three entries, 3 is the first index past the end.
        zolib2::WarFileReader bad;
        EXPECT_FALSE(bad.open(path.c_str(), index)) << index;
    }

    WarWriter wide;
    // Both sizes differ from the first archive's 8 and 24, so a reader with either one fixed would
    // miss the second entry.
    wide.headerSize = 20;
    wide.stride = 40;
    for (std::int16_t v : {4, 5})
        wide.add(pcmSound({v}));
    zolib2::WarFileReader r1;
    ASSERT_TRUE(r1.open(dir.write("b.war", wide.build()).c_str(), 1));
    EXPECT_EQ(readAll(r1), (std::vector<std::int16_t>{5}));
}

TEST(WarFileReader, RefusesBrokenArchives)
{
    TempDir dir;
    struct Case {
        const char* name;
        // Takes the writer as well as the sound because some faults sit in the archive's header or
        // table and others in the entry.
        std::function<void(WarWriter&, WarSound&)> breakIt;
    };
    const Case cases[] = {
        {"wrong magic",
         [](WarWriter& w, WarSound&) {
             w.magic = {'w', 'a', 'v', ' '};
         }},
        {"a stride below 24", [](WarWriter& w, WarSound&) { w.stride = 20; }},
        {"an unknown type", [](WarWriter&, WarSound& s) { s.typeAndFlags = 7; }},
        {"data beyond the file", [](WarWriter&, WarSound& s) { s.dataOffset = 0x7FFFFFFF; }},
        {"a format size of 4 GiB", [](WarWriter&, WarSound& s) { s.formatSize = 0xFFFFFFFF; }},
        {"a format too short", [](WarWriter&, WarSound& s) { s.formatSize = 8; }},
        {"a block align of 0", [](WarWriter&, WarSound& s) { s.format.blockAlign = 0; }},
        {"an entry table beyond the file", [](WarWriter& w, WarSound&) { w.headerSizeField = 0xFFFFFF00; }},
    };
    for (const Case& c : cases) {
        WarWriter w;
        WarSound s = pcmSound({1, 2, 3});
        c.breakIt(w, s);
        w.add(s);
        zolib2::WarFileReader r;
        EXPECT_FALSE(r.open(dir.write("x.war", w.build()).c_str(), 0)) << c.name;
        EXPECT_FALSE(r.isOpen());
        EXPECT_TRUE(r.isEnd());
        EXPECT_EQ(r.length(), 0u);
    }
    // This reader fails twice and then opens long.war below, so a failed open must leave it
    // usable.
    zolib2::WarFileReader r;
    // The explicit length of 8 is needed: the literal holds zero bytes, and without it the string
    // would stop after 5 characters.
    EXPECT_FALSE(r.open(dir.write("short.war", std::string("war \x08\x00\x00\x00", 8)).c_str(), 0));
    EXPECT_FALSE(r.open(dir.file("missing.war").c_str(), 0));

    // A sample length beyond the archive plays what is there.
    WarWriter w;
    WarSound s = pcmSound({1, 2, 3});
    s.sampleLength = 0x40000000;
    w.add(s);
    ASSERT_TRUE(r.open(dir.write("long.war", w.build()).c_str(), 0));
    EXPECT_EQ(readAll(r), (std::vector<std::int16_t>{1, 2, 3}));
}

} // namespace
} // namespace velto::test
