#include "model/ExsFile.h"
#include "support/ExsBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
ExsBuilder exsInstrument(bool bigEndian)
{
    ExsBuilder b(bigEndian);
    b.header("Choir", 2, 2, 2);
    b.zone(0x01, 60, -7, -50, 20, 48, 72, 1, 100, 10, 9000, 500, 8000, 1, 1, 0);
    b.zone(0x02, 62, 5, 30, -3, 73, 90, 0, 127, 0, 100, 0, 0, 0, 0, 1);
    b.group(-6, 10, 0, 2, 3, 11, 5, 90, 20, 0);
    b.group(0, 0, 100, 1, 1, 36, 0, 0, 0, 100);
    b.sample("aah.wav", "Macintosh HD:Users:someone:Samples");
    b.sample("ooh.wav", "Macintosh HD:Users:someone:Samples");
    return b;
}
} // namespace

TEST(ExsFile, BothByteOrdersReadTheSameContent)
{
    for (bool big : { false, true })
    {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const auto bytes = exsInstrument(big).bytes;
        ExsFile exs;
        std::string error;
        ASSERT_TRUE(parseExsFile(bytes.data(), bytes.size(), exs, error)) << error;
        EXPECT_EQ(exs.bigEndian, big);
        EXPECT_EQ(exs.name, "Choir");
        ASSERT_EQ(exs.zones.size(), 2u);
        ASSERT_EQ(exs.groups.size(), 2u);
        ASSERT_EQ(exs.samples.size(), 2u);

        const ExsZone& z = exs.zones[0];
        EXPECT_EQ(z.sampleStart, 10u);
        EXPECT_EQ(z.sampleEnd, 9000u);
        EXPECT_EQ(z.loopStart, 500u);
        EXPECT_EQ(z.loopEnd, 8000u);
        EXPECT_EQ(z.groupIndex, 1);
        EXPECT_EQ(exs.zones[1].sampleIndex, 1u);

        EXPECT_EQ(exs.groups[0].name, "Choir #1");
        EXPECT_EQ(exs.groups[1].name, "Choir #2");
        EXPECT_EQ(exs.groups[0].attack, 2);
        EXPECT_EQ(exs.samples[1].name, "ooh.wav");
        EXPECT_EQ(exs.samples[1].folder, "Macintosh HD:Users:someone:Samples");
        EXPECT_TRUE(exs.hasForeignFolders());
    }
}

TEST(ExsFile, ZoneFieldsMapToSampleParams)
{
    const auto bytes = exsInstrument(false).bytes;
    ExsFile exs;
    std::string error;
    ASSERT_TRUE(parseExsFile(bytes.data(), bytes.size(), exs, error));

    SampleParams p {};
    exs.zones[0].applyMapping(p);
    exs.zones[0].applyRemaining(p);
    EXPECT_EQ(p.rootKey, 60);
    EXPECT_EQ(p.keyLow, 48);
    EXPECT_EQ(p.keyHigh, 72);
    EXPECT_EQ(p.velocityLow, 1);
    EXPECT_EQ(p.velocityHigh, 100);
    EXPECT_EQ(p.loopMode, 2);          // loop switch overrides the one-shot flag
    EXPECT_EQ(p.loopStart, 500u);
    EXPECT_EQ(p.loopEnd, 7999u);       // stored as the frame after the loop
    EXPECT_FLOAT_EQ(p.gain, 15.0f);    // 20 dB is capped
    EXPECT_FLOAT_EQ(p.pan, -0.5f);
    EXPECT_FLOAT_EQ(p.fineTune, -7.0f);
    EXPECT_EQ(p.staticPitch, 0);

    SampleParams q {};
    exs.zones[1].applyRemaining(q);
    EXPECT_EQ(q.loopMode, 0);
    EXPECT_EQ(q.staticPitch, 1);
    EXPECT_FLOAT_EQ(q.gain, -3.0f);
}

TEST(ExsFile, GroupFieldsMapToGroupParams)
{
    const auto bytes = exsInstrument(true).bytes;
    ExsFile exs;
    std::string error;
    ASSERT_TRUE(parseExsFile(bytes.data(), bytes.size(), exs, error));

    GroupParams a {};
    exs.groups[0].applyTo(a);
    EXPECT_FLOAT_EQ(a.gain, -6.0f);
    EXPECT_EQ(a.velocityLow, 10);
    EXPECT_EQ(a.velocityHigh, 127); // 0 reads as 127
    EXPECT_EQ(a.keyLow, 20);
    EXPECT_EQ(a.keyHigh, 127);      // 0 reads as 127
    EXPECT_FLOAT_EQ(a.attackFactor, 2.0f);
    EXPECT_EQ(a.releaseTrigger, 1);
    EXPECT_EQ(a.selectionMode, 3);
    EXPECT_EQ(a.selectController, 11);
    EXPECT_EQ(a.selectControllerLow, 5);
    EXPECT_EQ(a.selectControllerHigh, 90);

    GroupParams b {};
    exs.groups[1].applyTo(b);
    EXPECT_EQ(b.selectionMode, 2);
    EXPECT_EQ(b.selectKey, 36);
    EXPECT_EQ(b.keyHigh, 100);
}

TEST(ExsFile, SelectionKindsMapToModes)
{
    struct Case { uint8_t kind; int32_t mode; };
    // The numbers do not run in parallel, so a plain cast would be wrong: 1 becomes 2, 3 stays 3
    // and 5 becomes 1. Kinds 2 and 9 are not known and leave the 4 set beforehand.
    for (const Case c : { Case { 0, 0 }, Case { 1, 2 }, Case { 3, 3 }, Case { 5, 1 }, Case { 2, 4 }, Case { 9, 4 } })
    {
        ExsGroup g;
        g.selectionKind = c.kind;
        g.selectionValues[0] = 7;
        GroupParams p {};
        p.selectionMode = 4; // stands for "the new group's default": untouched by unknown kinds
        g.applyTo(p);
        EXPECT_EQ(p.selectionMode, c.mode) << "kind " << int(c.kind);
    }
}

TEST(ExsFile, WalksChunksByDeclaredSize)
{
    // Newer files carry 600-byte sample chunks and further chunk kinds after
    // the samples; an oversized zone chunk must not spill into the next one.
    ExsBuilder b(false);
    b.header("Kit");
    b.zone(0, 36, 0, 0, 0, 36, 36, 0, 127, 0, 10, 0, 0, 0, 0, 1, 400);
    b.group(0, 0, 127, 1, 0, 0, 0, 0, 0, 127, 500);
    b.sample("kick.wav", "/Users/me/kit", 600);
    b.sample("snare.wav", "/Users/me/kit", 600);
    b.rawChunk(0x04, 120);
    b.rawChunk(0x0a, 33);
    // A chunk without a body still has a header to step over, and here it is the last thing in the
    // file.
    b.rawChunk(0x0b, 0);
    ExsFile exs;
    std::string error;
    ASSERT_TRUE(parseExsFile(b.bytes.data(), b.bytes.size(), exs, error)) << error;
    ASSERT_EQ(exs.samples.size(), 2u);
    EXPECT_EQ(exs.samples[0].name, "kick.wav");
    EXPECT_EQ(exs.samples[1].name, "snare.wav");
    EXPECT_EQ(exs.samples[1].folder, "/Users/me/kit");
    EXPECT_FALSE(exs.hasForeignFolders());
    EXPECT_EQ(exs.zones.size(), 1u);
    EXPECT_EQ(exs.groups.size(), 1u);
}

TEST(ExsFile, EmptyChunksAreMarked)
{
    ExsBuilder b(false);
    b.header("X");
    // The final 0 is the body size, so this zone is a header with nothing behind it.
    b.zone(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    b.group(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ExsFile exs;
    std::string error;
    ASSERT_TRUE(parseExsFile(b.bytes.data(), b.bytes.size(), exs, error));
    // Empty entries stay in the list. Zones refer to groups and samples by index, so dropping one
    // would shift all that follow.
    ASSERT_EQ(exs.zones.size(), 1u);
    EXPECT_TRUE(exs.zones[0].empty);
    ASSERT_EQ(exs.groups.size(), 1u);
    EXPECT_TRUE(exs.groups[0].empty);
    EXPECT_EQ(exs.groups[0].name, "X #1");
}

TEST(ExsFile, UnknownMarkerIsRefused)
{
    auto bytes = exsInstrument(false).bytes;
    std::memcpy(bytes.data() + 16, "WXYZ", 4);
    ExsFile exs;
    std::string error;
    EXPECT_FALSE(parseExsFile(bytes.data(), bytes.size(), exs, error));
    EXPECT_FALSE(error.empty());
}

TEST(ExsFile, EveryTruncationIsRefused)
{
    const auto full = exsInstrument(false).bytes;
    for (size_t length = 0; length < full.size(); ++length)
    {
        // A copy of exactly `length` bytes, so ASan sees any read past it.
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(length));
        ExsFile exs;
        std::string error;
        EXPECT_FALSE(parseExsFile(cut.data(), cut.size(), exs, error)) << "length " << length;
    }
}

TEST(ExsFile, MissingChunksAreRefused)
{
    ExsBuilder b(false);
    // The file ends cleanly after a whole chunk, so only the counts in the header reveal that
    // zones are missing.
    b.header("Short", 3, 0, 0); // announces three zones, holds one
    b.zone(0, 60, 0, 0, 0, 0, 127, 0, 127, 0, 10, 0, 0, 0, 0, 0);
    ExsFile exs;
    std::string error;
    EXPECT_FALSE(parseExsFile(b.bytes.data(), b.bytes.size(), exs, error));
}

TEST(ExsFile, ChunkSizePastTheEndIsRefused)
{
    auto bytes = exsInstrument(false).bytes;
    // The first zone chunk's size field, set huge.
    const size_t zoneHeader = 84 + 40;
    bytes[zoneHeader + 4] = 0xFF;
    bytes[zoneHeader + 5] = 0xFF;
    bytes[zoneHeader + 6] = 0xFF;
    bytes[zoneHeader + 7] = 0x7F;
    ExsFile exs;
    std::string error;
    EXPECT_FALSE(parseExsFile(bytes.data(), bytes.size(), exs, error));
}

TEST(ExsFile, KindFlagBitIsIgnored)
{
    // Big-endian puts the byte with the flag first in the chunk, which is where the bit is set
    // below.
    ExsBuilder b(true);
    b.header("Old");
    b.group(0, 0, 127, 1, 0, 0, 0, 0, 0, 127);
    // Set the 0x80 flag in the group chunk's kind byte (first byte in big-endian).
    b.bytes[84 + 40] |= 0x80;
    ExsFile exs;
    std::string error;
    ASSERT_TRUE(parseExsFile(b.bytes.data(), b.bytes.size(), exs, error)) << error;
    EXPECT_EQ(exs.groups.size(), 1u);
}

// What real files hold where a value taken as it stands would silence or
// break the instrument.
TEST(ExsFile, RealFilesDefaultsImportAsNeutral)
{
    // A stored value outside the usable range becomes 1 and is not clamped to the nearest limit:
    // -4 and 50 both give 1. A 0 taken literally would multiply the stage down to nothing.
    struct FactorCase { int32_t stored; float factor; };
    for (const FactorCase c : { FactorCase { 0, 1.0f }, FactorCase { 1, 1.0f }, FactorCase { 2, 2.0f },
                                FactorCase { -4, 1.0f }, FactorCase { 50, 1.0f } })
    {
        ExsGroup g;
        g.attack = g.decay = g.sustain = g.release = c.stored;
        GroupParams p {};
        g.applyTo(p);
        EXPECT_FLOAT_EQ(p.attackFactor, c.factor) << c.stored;
        EXPECT_FLOAT_EQ(p.decayFactor, c.factor) << c.stored;
        EXPECT_FLOAT_EQ(p.sustainFactor, c.factor) << c.stored;
        EXPECT_FLOAT_EQ(p.releaseFactor, c.factor) << c.stored;
    }

    for (bool big : { false, true })
    {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        ExsBuilder b(big);
        b.header("Real", 3, 1, 1);
        // Three zones tell the loop cases apart: switched on with points, switched off with points
        // still stored, and without any points.
        b.realZone(60, 0, 127, 44100, 1000, 21000, 0, 0);
        // The loop switch off with the loop's tuning and crossfade shape set.
        b.zone(0, 60, 0, 0, 0, 0, 127, 0, 0, 0, 44100, 1000, 21000, false, 0, 0, 104, -12, 0x02);
        b.realZone(60, 0, 127, 44100, 0, 0, 0, 0);
        b.realGroup();
        b.sample("tone.wav", "/Users/someone/Samples");
        ExsFile exs;
        std::string error;
        ASSERT_TRUE(parseExsFile(b.bytes.data(), b.bytes.size(), exs, error)) << error;

        GroupParams group {};
        exs.groups[0].applyTo(group);
        EXPECT_FLOAT_EQ(group.sustainFactor, 1.0f);
        EXPECT_EQ(group.releaseTrigger, 0);
        EXPECT_EQ(group.velocityHigh, 127);
        EXPECT_EQ(group.keyHigh, 127);

        SampleParams looped {}, unlooped {}, plain {};
        exs.zones[0].applyMapping(looped);
        exs.zones[0].applyRemaining(looped);
        EXPECT_EQ(looped.loopMode, 2);
        EXPECT_EQ(looped.loopStart, 1000u);
        // The stored end 21000 is the frame after the loop, so the last one played is 20999, and
        // 1000 to 20999 makes 20000 frames.
        EXPECT_EQ(looped.loopEnd, 20999u); // exactly 20000 frames played
        exs.zones[1].applyMapping(unlooped);
        exs.zones[1].applyRemaining(unlooped);
        EXPECT_EQ(unlooped.loopMode, 0);
        EXPECT_EQ(unlooped.velocityHigh, 127); // 0: no limit
        exs.zones[2].applyRemaining(plain);
        EXPECT_EQ(plain.loopMode, 0);
        // An end of 0 is left alone. Taking one off, as for a real loop end, would wrap the
        // unsigned value to a huge position.
        EXPECT_EQ(plain.loopEnd, 0u); // no end given: the import takes the sample's
    }
}
